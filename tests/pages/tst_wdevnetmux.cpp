/*
 * Tests a page that routes eight channels to Радио 1, Радио 2 or neither, one stored byte per
 * channel. Each test puts bytes in a Guarded table, builds a Page over it, works the check boxes
 * and buttons as a user would, then compares the boxes as an eight-letter code and the table as
 * raw bytes. As the expected tables show, 0 stands for Радио 1, 1 for Радио 2 and 2 for neither.
 */
#include "desktopfont.h"
#include "guarded.h"
#include "tests/shell/formrow.h"

#include "pages/network/wdevnetmux.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// The explicit length is needed: the first byte is zero, so a plain C string would end before it.
const QByteArray Defaults("\x00\x02\x02\x02\x02\x02\x02\x02", 8);

// The eight check boxes of the grid row labelled text, by channel.
QList<QCheckBox *> rowBoxes(QWidget *root, const QString &text)
{
    // Stays empty when no label has this text, so callers check the size before indexing.
    QList<QCheckBox *> boxes;
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (label->text() != text)
            continue;
        auto *grid = qobject_cast<QGridLayout *>(label->parentWidget()->layout());
        int row, column, rowSpan, columnSpan;
        // The label's own cell gives the row; channel 0 then sits in grid column 1, channel 7 in
        // column 8.
        grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);
        for (int channel = 0; channel < 8; ++channel)
            boxes << qobject_cast<QCheckBox *>(grid->itemAtPosition(row, channel + 1)->widget());
    }
    return boxes;
}

// A channel's boxes as one code: 'a' Радио 1, 'b' Радио 2, '-' none, 'X' both.
QString checkedCodes(const QList<QCheckBox *> &rad1, const QList<QCheckBox *> &rad2)
{
    QString codes;
    for (int i = 0; i < 8; ++i) {
        const bool a = rad1.at(i)->isChecked();
        const bool b = rad2.at(i)->isChecked();
        codes += a && b ? 'X' : a ? 'a' : b ? 'b' : '-';
    }
    return codes;
}

struct Page
{
    Page(Guarded &table, int level)
        : win(new WDevNetMux(nullptr, makePageId(13), table.view(), level))
        , rad1(rowBoxes(win.get(), QString::fromUtf8("Радио 1")))
        , rad2(rowBoxes(win.get(), QString::fromUtf8("Радио 2")))
    {
    }

    QString codes() const { return checkedCodes(rad1, rad2); }
    void click(const char *text) { clickButton(win.get(), text); }

    // Must stay declared before rad1 and rad2: members are initialised in declaration order, and
    // both lists are looked up in this window.
    std::unique_ptr<WDevNetMux> win;
    QList<QCheckBox *> rad1;
    QList<QCheckBox *> rad2;
};

} // namespace

class TstNetMux : public QObject
{
    Q_OBJECT

private slots:
    void levelZeroWritesDefaults();
    void loadAndStore_data();
    void loadAndStore();
    void atMostOneRadioPerChannel();
    void resetAndClose();
    void channelsSpacedAlike();
};

void TstNetMux::levelZeroWritesDefaults()
{
    // The fill differs from every default byte, so a match below proves that constructing the page
    // at level 0 wrote all eight.
    Guarded table(8, '\x33');
    Page page(table, 0);
    QVERIFY(!page.win->isVisible());
    QCOMPARE(table.section(), Defaults);
    QVERIFY(table.guardsIntact());
}

void TstNetMux::loadAndStore_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("defaults") << Defaults << "a-------" << Defaults;
    // Bytes other than 0 and 1 show no box, and saving turns them into 2: 05, FF and 03 all come
    // back as 02.
    QTest::newRow("every value")
        << QByteArray("\x00\x01\x02\x05\xFF\x03\x01\x00", 8) << "ab----ba"
        << QByteArray("\x00\x01\x02\x02\x02\x02\x01\x00", 8);
    QTest::newRow("all to Радио 1") << QByteArray(8, '\0') << "aaaaaaaa" << QByteArray(8, '\0');
    QTest::newRow("all to Радио 2") << QByteArray(8, '\1') << "bbbbbbbb" << QByteArray(8, '\1');
}

void TstNetMux::loadAndStore()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    QFETCH(QByteArray, saved);
    Guarded table(8);
    table.setSection(stored);
    Page page(table, 1);
    // Checked before codes(), which indexes eight boxes in each row.
    QCOMPARE(page.rad1.size(), 8);
    QCOMPARE(page.rad2.size(), 8);
    QCOMPARE(page.codes(), shown);
    QSignalSpy closed(page.win.get(), SIGNAL(sgClose(int)));
    page.click("Сохранить");
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(0).toInt(), makePageId(13));
    QCOMPARE(table.section(), saved);
    QVERIFY(table.guardsIntact());
}

void TstNetMux::atMostOneRadioPerChannel()
{
    Guarded table(8);
    table.setSection(Defaults);
    Page page(table, 1);
    // Channel 0 starts on Радио 1, so this click must also clear that box; otherwise the code
    // would begin with X.
    page.rad2.at(0)->click();
    QCOMPARE(page.codes(), QStringLiteral("b-------"));
    page.rad1.at(0)->click();
    QCOMPARE(page.codes(), QStringLiteral("a-------"));
    page.rad2.at(7)->click();
    page.rad1.at(3)->click();
    QCOMPARE(page.codes(), QStringLiteral("a--a---b"));
    // Clearing the only checked box leaves the channel not routed.
    page.rad1.at(0)->click();
    page.rad2.at(7)->click();
    QCOMPARE(page.codes(), QStringLiteral("---a----"));
    page.click("Сохранить");
    // Only channel 3 is still routed, hence the single 00 at index 3.
    QCOMPARE(table.section(), QByteArray("\x02\x02\x02\x00\x02\x02\x02\x02", 8));
}

void TstNetMux::resetAndClose()
{
    // Differs from the defaults in every byte, so the table comparisons would reveal a reset or
    // close that wrote to it.
    const QByteArray routed(8, '\1');
    Guarded table(8);
    table.setSection(routed);
    Page page(table, 12);
    page.click("Сброс");
    QCOMPARE(page.codes(), QStringLiteral("a-------"));
    QCOMPARE(table.section(), routed);
    QSignalSpy closed(page.win.get(), SIGNAL(sgClose(int)));
    page.click("Закрыть");
    QCOMPARE(closed.count(), 1);
    QCOMPARE(table.section(), routed);
}

// On a larger font the interface column takes its room from the channels'
// alike: no channel's boxes are packed against their neighbours while
// others keep their spacing.
void TstNetMux::channelsSpacedAlike()
{
    const DesktopFont font(14);
    Guarded table(8);
    Page page(table, 1);
    // Box positions are measured below, so the window must be exposed and its layouts settled
    // first.
    page.win->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.win.get()));
    settleLayouts();
    QList<int> steps;
    // Distances between the centres of neighbouring boxes: seven steps for eight channels.
    for (int i = 1; i < page.rad1.size(); ++i)
        steps << page.rad1.at(i)->geometry().center().x() - page.rad1.at(i - 1)->geometry().center().x();
    const auto [least, most] = std::minmax_element(steps.cbegin(), steps.cend());
    // Steps of 40 and 42 pixels pass, 40 and 43 fail.
    QVERIFY2(*most - *least <= 2, qPrintable(QStringLiteral("steps %1 to %2").arg(*least).arg(*most)));
    // Centres further apart than a box is wide leave a gap between neighbours of equal width.
    QVERIFY(*least > page.rad1.first()->width());
}

QTEST_MAIN(TstNetMux)
#include "tst_wdevnetmux.moc"
