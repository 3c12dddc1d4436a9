/*
 * Checks WInfo twice: built alone, for its size, its texts and the page id its button sends with
 * sgClose, and reached through the menu action of PX920, where openPage must return the window
 * while it is open and null after its button is clicked.
 */
#include "shell/px920.h"
#include "shell/winfo.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TstInfo : public QObject
{
    Q_OBJECT

private slots:
    void showsVersionAndCloses();
    void openedFromTheHelpMenu();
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

void TstInfo::openedFromTheHelpMenu()
{
    PX920 w;
    for (QAction *action : w.findChildren<QAction *>()) {
        if (action->text() == QString::fromUtf8("&О программе PX920"))
            action->trigger();
    }
    // A null here means either that no window is open under that id or that it is of another type.
    auto *info = qobject_cast<WInfo *>(w.openPage(makePageId(34)));
    QVERIFY(info);
    info->findChild<QPushButton *>()->click();
    QVERIFY(!w.openPage(makePageId(34)));
}

QTEST_MAIN(TstInfo)
#include "tst_winfo.moc"
