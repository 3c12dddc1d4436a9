/*
 * Tests how a typed service code becomes a level, first with the dialog alone and then through the
 * main window. Alone, the dialog needs no event loop: a code is set, a button is clicked and
 * result and level are read at once. Through the window, the answer is queued first, because
 * slService() blocks in the dialog's own loop. Codes can also come from QSettings under the
 * program's own names, so cleanup() removes them before they can affect the next test.
 */
#include "testpage.h"

#include "link/tdevlink.h"
#include "link/tsecurity.h"
#include "shell/cdevtree.h"
#include "kit/tpagekind.h"
#include "shell/wservice.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QtTest>

#include <memory>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

QPushButton *button(QWidget *dialog, const char *text)
{
    // Gives the first button with this exact text, or null when there is none; enter() checks for
    // that before clicking.
    for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
        if (b->text() == u(text))
            return b;
    }
    return nullptr;
}

// Types a code into the dialog and presses a button.
void enter(WService *dialog, const QString &code, const char *press = "Ввод")
{
    QLineEdit *edit = dialog->findChild<QLineEdit *>();
    QVERIFY(edit);
    edit->setText(code);
    QVERIFY(button(dialog, press));
    // click() runs the connected slots before it returns, so the callers can read the dialog's
    // result and level right after enter().
    button(dialog, press)->click();
}

// Answers the next service dialog from the event loop it runs.
void answerNextDialog(const QString &code, const char *press = "Ввод")
{
    // The code is copied into the lambda, as the caller's temporary string is gone when the timer
    // fires. The button text is captured as a bare pointer, so it must be a literal or otherwise
    // live that long.
    QTimer::singleShot(0, [code, press] {
        auto *dialog = qobject_cast<WService *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        enter(dialog, code, press);
    });
}

bool treeHas(PX920 *w, const QString &text)
{
    // Searches nested items too, and the whole text must match, so a longer name that contains the
    // text does not count.
    return !w->devTree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
}

} // namespace

class TstService : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void codes_data();
    void codes();
    void codesAreSettings();
    void dialogWindow();
    void levelFromTheDialog();
};

void TstService::cleanup()
{
    // Runs after each test function and each data row, and drops the whole group, including the
    // codes stored by codesAreSettings().
    QSettings(TSecurity::OrgName, TSecurity::AppName).remove("security");
}

void TstService::codes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("level"); // 0: rejected
    QTest::newRow("level 11") << "Batuskel_Plimtax" << 11;
    QTest::newRow("level 1") << "Kobu_Plimtax" << 1;
    QTest::newRow("level 12") << "Zorp_Plimtax" << 12;
    // Codes are compared as typed, without trimming or case folding: "Kobu_Plimtax" gives level 1,
    // the same with a leading blank gives 0.
    QTest::newRow("trailing blank") << "Batuskel_Plimtax " << 0;
    QTest::newRow("leading blank") << " Kobu_Plimtax" << 0;
    QTest::newRow("other letter case") << "batuskel_plimtax" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TstService::codes()
{
    QFETCH(QString, code);
    QFETCH(int, level);
    WService dialog(nullptr);
    enter(&dialog, code);
    QCOMPARE(dialog.result(), level ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(dialog.level, level);

    // A valid code counts only with the enter button; closing the dialog leaves the level at 0.
    WService closed(nullptr);
    enter(&closed, QStringLiteral("Zorp_Plimtax"), "Закрыть");
    QCOMPARE(closed.result(), int(QDialog::Rejected));
    QCOMPARE(closed.level, 0);
}

void TstService::codesAreSettings()
{
    QSettings store(TSecurity::OrgName, TSecurity::AppName);
    // A stored value takes the place of a built-in code: "own-three" gives level 3, while the
    // built-in code tried after it is refused.
    store.setValue("security/serviceCode3", "own-three");
    store.setValue("security/serviceCode4", "");
    store.sync();

    WService own(nullptr);
    enter(&own, QStringLiteral("own-three"));
    QCOMPARE(own.level, 3);
    WService builtIn(nullptr);
    enter(&builtIn, QStringLiteral("Wubex_Plimtax"));
    QCOMPARE(builtIn.result(), int(QDialog::Rejected));
    // A code set to nothing lets no empty field in.
    WService empty(nullptr);
    enter(&empty, QString());
    QCOMPARE(empty.result(), int(QDialog::Rejected));
}

void TstService::dialogWindow()
{
    WService dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), u("PX-920, Cервис"));
    QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
    // The level is read from the dialog after it has closed, so closing must not delete it.
    QVERIFY(!dialog.testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(!dialog.windowIcon().isNull());
    QCOMPARE(dialog.findChild<QLineEdit *>()->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog.findChild<QLineEdit *>()->size(), QSize(150, 20));
    // Minimum and maximum both equal the size hint, which fixes the dialog's size.
    QCOMPARE(dialog.minimumSize(), dialog.sizeHint());
    QCOMPARE(dialog.maximumSize(), dialog.sizeHint());
}

void TstService::levelFromTheDialog()
{
    std::unique_ptr<PX920> w(new PX920);
    int built = 0;
    addTestPages(w.get(), {PageNetMux, PageInfo}, &built);
    auto image = std::make_unique<TConfigImage>();
    w->installConfig(std::move(image));
    // The two pages react differently to a new level: this one belongs to the tree and closes, the
    // other stays open.
    w->slWinOpen(makePageId(PageNetMux));
    w->slWinOpen(makePageId(PageInfo)); // opened from the menu, not the tree
    QAction *user = nullptr;
    for (QAction *a : w->findChildren<QAction *>()) {
        if (a->text() == u("&Пользовательский"))
            user = a;
    }

    // 1 -> 12: the pages of the tree close, the tree and the link follow. The
    // dialog is read after exec() returns (a sanitizer catches a freed one).
    answerNextDialog(QStringLiteral("Zorp_Plimtax"));
    // Blocks until the answer queued just before has been given, so the checks below see the new
    // level.
    w->slService();
    QCOMPARE(w->serviceLevel(), 12);
    QCOMPARE(w->devLink()->level(), 12);
    // Serves as a lookup here: null means that the page is not open.
    QVERIFY(!w->openPage(makePageId(PageNetMux)));
    QVERIFY(w->openPage(makePageId(PageInfo)));
    QVERIFY(treeHas(w.get(), QStringLiteral("ARP")) && treeHas(w.get(), QStringLiteral("MAC"))
            && treeHas(w.get(), u("Кодек")) && treeHas(w.get(), u("Трассировка")));
    QVERIFY(!user->isChecked());

    // The same level again does nothing: the page opened now stays.
    w->slWinOpen(makePageId(PageNetMux));
    answerNextDialog(QStringLiteral("Zorp_Plimtax"));
    w->slService();
    QVERIFY(w->openPage(makePageId(PageNetMux)));

    // A wrong code and "Закрыть" change nothing.
    answerNextDialog(QStringLiteral("Zorp_Plimtax "));
    // The trailing blank makes the code wrong. No second answer is queued, so the refusal itself
    // has to end the dialog for this call to return.
    w->slService();
    answerNextDialog(QStringLiteral("Kobu_Plimtax"), "Закрыть");
    w->slService();
    QCOMPARE(w->serviceLevel(), 12);
    QVERIFY(w->openPage(makePageId(PageNetMux)));

    // The code of level 1 acts like "Пользовательский".
    answerNextDialog(QStringLiteral("Kobu_Plimtax"));
    w->slService();
    QCOMPARE(w->serviceLevel(), 1);
    QCOMPARE(w->devLink()->level(), 1);
    QVERIFY(user->isChecked());
    // Going from 12 down to 1 closes the tree's page, just as going up from 1 to 12 did.
    QVERIFY(!w->openPage(makePageId(PageNetMux)));
    QVERIFY(!treeHas(w.get(), QStringLiteral("ARP")));

    // Several dialogs have been run by now; none may be left among the window's children.
    QVERIFY(w->findChildren<WService *>().isEmpty());
}

QTEST_MAIN(TstService)
#include "tst_service.moc"
