/*
 * Drives modal question and warning boxes from inside the event loop they run, because the calls
 * that open them return only after an answer. A test queues a zero-delay step and then makes the
 * blocking call; the step finds the active modal box, inspects it and answers it. Whatever the
 * step records goes into locals captured by reference, which the test compares after the call,
 * together with the returned bool. The step has to be queued before the call.
 */
#include "kit/tprompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Runs a step on the next box that comes up.
void onNextBox(std::function<void(QMessageBox *)> step)
{
    QTimer::singleShot(0, [step] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        step(box);
    });
}

// Escape, then the close button; a box that is still up after both is
// answered with its first button. Reports what the box did.
void tryToLeave(QMessageBox *box, QString *outcome)
{
    // The box can be destroyed while it handles an event, so the guard is tested before the raw
    // pointer is used again.
    const QPointer<QMessageBox> guard(box);
    QTest::keyClick(box, Qt::Key_Escape);
    if (!guard || !box->isVisible()) {
        *outcome = "escape";
        return;
    }
    QCloseEvent close;
    QCoreApplication::sendEvent(box, &close);
    if (!guard || !box->isVisible()) {
        *outcome = "close";
        return;
    }
    *outcome = "stayed";
    // Without this click the blocking call would not return. It is also why a "stayed" row expects
    // true: the first button is the yes button.
    box->buttons().constFirst()->click();
}

} // namespace

class TstPrompter : public QObject
{
    Q_OBJECT

private slots:
    void questionEscape_data();
    void questionEscape();
    void questionLooks();
    void confirm();
};

void TstPrompter::questionEscape_data()
{
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<bool>("answer");
    QTest::newRow("&Да / &Нет") << u("&Да") << u("&Нет") << "escape" << false;
    QTest::newRow("Да / Отмена") << u("Да") << u("Отмена") << "stayed" << true;
    // Looks like the row above, but the second letter of the first button is a Latin "a", so the
    // two strings are different.
    QTest::newRow("Дa / Отмена") << u("Дa") << u("Отмена") << "stayed" << true;
}

void TstPrompter::questionEscape()
{
    QFETCH(QString, yes);
    QFETCH(QString, no);
    QFETCH(QString, outcome);
    QFETCH(bool, answer);
    QWidget parent;
    parent.setWindowTitle("owner");
    TPrompter prompter;
    QString seen;
    onNextBox([&seen](QMessageBox *box) { tryToLeave(box, &seen); });
    // The call returns after the queued step has run, so seen is filled by the next line.
    QCOMPARE(prompter.question(&parent, "text", yes, no), answer);
    QCOMPARE(seen, outcome);
}

void TstPrompter::questionLooks()
{
    QWidget parent;
    parent.setWindowTitle("owner");
    TPrompter prompter;
    QStringList texts;
    // Collects title, text, both button texts and the default button's text, five entries in the
    // order of the list compared below.
    onNextBox([&texts](QMessageBox *box) {
        texts << box->windowTitle() << box->text();
        for (QAbstractButton *b : box->buttons())
            texts << b->text();
        texts << box->defaultButton()->text();
        QTest::keyClick(box, Qt::Key_Return); // the default button
    });
    QVERIFY(prompter.question(&parent, "Replace?", u("&Да"), u("&Нет")));
    QCOMPARE(texts, QStringList({"owner", "Replace?", u("&Да"), u("&Нет"), u("&Да")}));

    // Only the first button goes on.
    onNextBox([](QMessageBox *box) { box->buttons().constLast()->click(); });
    QVERIFY(!prompter.question(&parent, "Replace?", u("Да"), u("Отмена")));
}

void TstPrompter::confirm()
{
    QWidget parent;
    parent.setWindowTitle("owner");
    TPrompter prompter;
    QString seen;
    onNextBox([&seen](QMessageBox *box) {
        // The properties are read first, since tryToLeave ends the box.
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QCOMPARE(box->windowTitle(), QString("owner"));
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Ok));
        QVERIFY(box->button(QMessageBox::Cancel));
        tryToLeave(box, &seen);
    });
    QVERIFY(!prompter.confirm(&parent, "Reset?"));
    QCOMPARE(seen, QString("escape"));
    // Return presses the default button, Ok, and gives true, where Escape gave false above.
    onNextBox([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });
    QVERIFY(prompter.confirm(&parent, "Reset?"));
}

QTEST_MAIN(TstPrompter)
#include "tst_prompter.moc"
