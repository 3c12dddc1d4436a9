/*
 * Checks an editor of twenty codec registers, shown as hex fields in a grid, against the 40 bytes
 * it saves. A test fills a guarded section, opens the page on a view of it, finds a field by its
 * label and reads or types two hex digits. Each pair is a value followed by its register address;
 * the fields carry the values, while the addresses come from the page's own table. The section
 * changes on save and not on reset, except at level 0, where the constructor writes the defaults
 * at once.
 */
#include "guarded.h"
#include "tests/shell/formrow.h"

#include "kit/tpagekind.h"
#include "pages/audio/wdevcodecreg.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the spaces in the table below
// are harmless.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Value first, then address: "20 04" is the value 0x20 for register 0x04. The pairs follow the
// order of the fields and not of the addresses, as 0x65 and 0x66 come before 0x04.
const QByteArray Defaults = hex("00 00 80 01 00 02 00 65 00 66 20 04 1E 05 00 06 01 0B 91 03 0A "
                                "07 C0 08 40 09 50 0C E0 25 06 26 80 28 4A 2A 00 2B 00 2C");

// The defaults' addresses with the values 0x10 + i.
QByteArray sample()
{
    QByteArray bytes = Defaults;
    // Replaces the even bytes only. The values run from 0x10 to 0x23, all different, so a value
    // that lands in the wrong pair is noticed.
    for (int i = 0; i < WDevCodecReg::Pairs; ++i)
        bytes[2 * i] = char(0x10 + i);
    return bytes;
}

struct CodecReg
{
    CodecReg(int level, const QByteArray &stored)
        : section(40)
    {
        // The bytes must be in place before the page is built on the view, because it fills its
        // fields from there.
        section.setSection(stored);
        win.reset(new WDevCodecReg(nullptr, makePageId(PageCodecReg), section.view(), level));
    }

    // The field of a pair, found by its label.
    QLineEdit *field(const char *label) const
    {
        for (QLabel *text : win->findChildren<QLabel *>()) {
            // The whole text has to match: "PLL" is a label of its own and also the start of four
            // others.
            if (text->text() != QLatin1String(label))
                continue;
            auto *grid = qobject_cast<QGridLayout *>(text->parentWidget()->layout());
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(grid->indexOf(text), &row, &column, &rowSpan, &columnSpan);
            // The field stands two columns right of its label, in the same row. A label in column
            // 3 thus leads to the field in column 5. An unknown label gives null.
            return qobject_cast<QLineEdit *>(grid->itemAtPosition(row, column + 2)->widget());
        }
        return nullptr;
    }

    // Saves and checks that the page asks to be closed exactly once and wrote nothing outside its
    // section. The spy is made right before the click, so earlier signals do not count. A failed
    // check returns from this helper, not from the test that called it.
    void save()
    {
        QSignalSpy closed(win.get(), SIGNAL(sgClose(int)));
        clickButton(win.get(), "Сохранить");
        QCOMPARE(closed.count(), 1);
        QVERIFY(section.guardsIntact());
    }

    // Comes before the page so that it is destroyed after it; the page works on a view of this
    // buffer.
    Guarded section;
    std::unique_ptr<WDevCodecReg> win;
};

} // namespace

class TstCodecReg : public QObject
{
    Q_OBJECT

private slots:
    void levelZeroWritesDefaults();
    void layoutByPair();
    void editedValues_data();
    void editedValues();
    void addressesFromTheTable();
    void fixedPairs();
};

void TstCodecReg::levelZeroWritesDefaults()
{
    // The 0x33 filling must be gone completely, addresses included, and the page must not stay on
    // screen.
    CodecReg page(0, QByteArray(40, '\x33'));
    QVERIFY(!page.win->isVisible());
    QCOMPARE(page.section.section(), Defaults);
}

// Pair i in row i / 2, even pairs left; the values as two upper-case digits.
void TstCodecReg::layoutByPair()
{
    QByteArray stored = sample();
    // Pair 10 gets a value below 0x10 to show the leading zero, and pair 19 gets the largest byte.
    stored[2 * 10] = '\x0A';
    stored[2 * 19] = char(0xFF);
    CodecReg page(12, stored);
    const char *const labels[] = {"Page",   "Rst",    "Rate",  "Clk",  "Div",   "PLL J",   "PLL HD",
                                  "PLL LD", "PLL R",  "PLL",   "Path", "Srl A", "Srl B",   "Flt",
                                  "Power 1", "Power 2", "Power 3", "Power 4", "DAC L", "DAC R"};
    for (int i = 0; i < WDevCodecReg::Pairs; ++i) {
        QLineEdit *edit = page.field(labels[i]);
        QVERIFY2(edit, labels[i]);
        const QString expected = i == 10 ? QStringLiteral("0A")
            : i == 19                    ? QStringLiteral("FF")
                                         : QString::number(0x10 + i, 16).toUpper();
        QCOMPARE(edit->text(), expected);
        auto *grid = qobject_cast<QGridLayout *>(edit->parentWidget()->layout());
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(grid->indexOf(edit), &row, &column, &rowSpan, &columnSpan);
        // Pair 19, for example, belongs in row 9, and being odd in column 5.
        QCOMPARE(row, i / 2);
        QCOMPARE(column, i % 2 ? 5 : 2);
    }
}

void TstCodecReg::editedValues_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::newRow("upper case") << "C8" << 0xC8;
    QTest::newRow("lower case") << "c8" << 0xC8;
    QTest::newRow("mixed case") << "aF" << 0xAF;
    QTest::newRow("one digit") << "7" << 0x07;
    QTest::newRow("emptied") << "" << 0x00;
    QTest::newRow("not a digit") << "xz" << 0x00;
}

void TstCodecReg::editedValues()
{
    QFETCH(QString, typed);
    QFETCH(int, stored);
    CodecReg page(12, sample());
    QLineEdit *edit = page.field("PLL J");
    // Typing then replaces the two digits 15 that the sample puts into pair 5.
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    // Typing an empty string sends no keys, so the selected text is deleted with Backspace
    // instead. An empty field is saved as 0.
    if (typed.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    page.save();
    QByteArray expected = sample();
    // Pair 5 has its value at byte 10. All other bytes must come back as they were, so the
    // comparison covers the whole section.
    expected[2 * 5] = char(stored);
    QCOMPARE(page.section.section(), expected);
}

void TstCodecReg::addressesFromTheTable()
{
    // All addresses are 0 here. The save has to bring in the right ones from the table while it
    // keeps the loaded values.
    QByteArray stored(40, '\0');
    for (int i = 0; i < WDevCodecReg::Pairs; ++i)
        stored[2 * i] = char(0x10 + i);
    CodecReg page(12, stored);
    page.save();
    QCOMPARE(page.section.section(), sample());
}

// "Page" and "Rst" are shown, not edited: kept through a save, reset by "Сброс".
void TstCodecReg::fixedPairs()
{
    CodecReg page(12, sample());
    QLineEdit *pageReg = page.field("Page");
    QLineEdit *reset = page.field("Rst");
    QVERIFY(!pageReg->isEnabled() && !reset->isEnabled());
    QVERIFY(page.field("Rate")->isEnabled());
    QCOMPARE(pageReg->text(), QStringLiteral("10"));
    QCOMPARE(reset->text(), QStringLiteral("11"));
    clickButton(page.win.get(), "Сброс");
    QCOMPARE(pageReg->text(), QStringLiteral("00"));
    QCOMPARE(reset->text(), QStringLiteral("80"));
    // Reset fills the fields, the disabled ones too, but the section still holds the sample until
    // the save.
    QCOMPARE(page.section.section(), sample());
    page.save();
    QCOMPARE(page.section.section(), Defaults);

    // Without a reset, the two disabled fields must save the values they loaded, 0x10 and 0x11,
    // and not the defaults 0x00 and 0x80.
    CodecReg again(12, sample());
    again.save();
    QCOMPARE(again.section.section(), sample());
}

QTEST_MAIN(TstCodecReg)
#include "tst_wdevcodecreg.moc"
