#include "shell/winfo.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TstInfo : public QObject
{
    Q_OBJECT

private slots:
    void showsVersionAndCloses();
};

void TstInfo::showsVersionAndCloses()
{
    WInfo info(nullptr, makePageId(34));
    QCOMPARE(info.size(), QSize(350, 150));
    QStringList texts;
    for (QLabel *label : info.findChildren<QLabel *>())
        texts << label->text();
    QVERIFY(texts.contains(QString::fromUtf8("Версия: 3.4.2")));
    QVERIFY(texts.contains(QString::fromUtf8("'Терминал R-740'")));
    QVERIFY(texts.contains(QString::fromUtf8("Программное обеспечение")));

    QSignalSpy closed(&info, SIGNAL(sgClose(int)));
    info.findChild<QPushButton *>()->click();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(0).toInt(), makePageId(34));
}

QTEST_MAIN(TstInfo)
#include "tst_winfo.moc"
