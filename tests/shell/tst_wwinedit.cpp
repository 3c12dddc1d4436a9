/*
 * Runs WWinEdit through a subclass whose overrides only count calls, so each test reads from the
 * counters what start() and the buttons set off. Level 0 must apply defaults and store without
 * showing the window; level 1 must apply defaults and load, leaving the storing to the save
 * button.
 */
#include "formrow.h"

#include "kit/wwinedit.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

// An editor window whose store accepts or refuses as told, counting calls.
class EditWin : public WWinEdit
{
public:
    EditWin(int level, bool valid)
        : WWinEdit(nullptr, makePageId(10))
        , valid(valid)
    {
        auto *form = new QLabel(QStringLiteral("form"));
        form->setFixedHeight(100);
        setForm(form);
        // Runs in the constructor's body, when the counters are already zero and virtual calls
        // reach the overrides here; from the base constructor they would not.
        start(level);
    }

    void slDefault() override { ++defaults; }
    void load() override { ++loads; }
    bool store() override
    {
        ++stores;
        return valid;
    }
    void warnInvalid() override { ++warnings; }

    bool valid;
    int defaults = 0;
    int loads = 0;
    int stores = 0;
    int warnings = 0;
};

} // namespace

class TstWinEdit : public QObject
{
    Q_OBJECT

private slots:
    void levelDecidesLoadOrStore();
    void buttons();
    void refusedSaveStaysOpen();
};

void TstWinEdit::levelDecidesLoadOrStore()
{
    EditWin zero(0, true);
    QCOMPARE(QVector<int>({zero.defaults, zero.loads, zero.stores}), QVector<int>({1, 0, 1}));
    QVERIFY(!zero.isVisible());
    EditWin one(1, true);
    QCOMPARE(QVector<int>({one.defaults, one.loads, one.stores}), QVector<int>({1, 1, 0}));
    QCOMPARE(one.size(), QSize(410, 385));
}

void TstWinEdit::buttons()
{
    EditWin win(1, true);
    QSignalSpy closed(&win, SIGNAL(sgClose(int)));
    clickButton(&win, "Сброс");
    // One call came from start(1), the second from the reset button.
    QCOMPARE(win.defaults, 2);
    QCOMPARE(closed.count(), 0);
    clickButton(&win, "Закрыть");
    QCOMPARE(win.stores, 0);
    clickButton(&win, "Сохранить");
    QCOMPARE(win.stores, 1);
    // One signal from the close button, one from the accepted save; the window is on the stack and
    // outlives both, so the save's is at index 1.
    QCOMPARE(closed.count(), 2);
    QCOMPARE(closed.at(1).at(0).toInt(), makePageId(10));

    // The content is brought to 345 pixels with the form and the buttons in it.
    QWidget *content = win.widget();
    content->adjustSize();
    QCOMPARE(content->sizeHint().height(), 345);
}

void TstWinEdit::refusedSaveStaysOpen()
{
    EditWin win(1, false);
    QSignalSpy closed(&win, SIGNAL(sgClose(int)));
    clickButton(&win, "Сохранить");
    QCOMPARE(win.warnings, 1);
    QCOMPARE(closed.count(), 0);
}

QTEST_MAIN(TstWinEdit)
#include "tst_wwinedit.moc"
