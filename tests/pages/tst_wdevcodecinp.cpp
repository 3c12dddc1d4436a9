/*
 * Checks a two-page audio settings window through its real Qt controls and compares the bytes it
 * builds with expected ones. A test puts a record into a guarded buffer, opens the window on a
 * view of that buffer, moves dials, boxes or spin boxes by object name, and then reads the bytes
 * back. They are pairs of a value at an even offset and a register at the next odd one, so the
 * tests set and compare values at even offsets. Reading goes either through a build into a
 * separate array, which leaves the window open, or through the save button, which writes into the
 * guarded buffer. Level 0 takes another path: the constructor itself writes the defaults and
 * closes.
 */
#include "desktopfont.h"
#include "guarded.h"
#include "tests/shell/formrow.h"

#include "kit/tconfigimage.h"
#include "kit/tpagekind.h"
#include "pages/audio/wdevcodecinp.h"
#include "pages/audio/wdevcodecinpagc.h"
#include "pages/audio/wdevcodecinppga.h"

#include "kit/ttextfit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QDial>
#include <QDoubleSpinBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include <memory>

// The receive audio window's rules without a controller: the records it
// builds, what its controls show and how they follow each other.
namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The level-0 records (interface word 0x0707).
const char *const DefaultRecord[2] = {
    "7813FF11800F801BAA1C906790684422401A",
    "7816FF128010801EAA1F9069906A4423401D",
};

// Ties one window to the buffer it edits. Tests pass level 1 here, which leaves the controls
// available; level 0 is tested without this helper because that window finishes its work inside
// the constructor.
struct Window
{
    Window(int port, int level, const QByteArray &stored = QByteArray())
        : record(WDevCodecInp::RecordSize)
    {
        // With no stored bytes the buffer keeps what Guarded put there, so tests that omit them
        // set the control they check themselves and do not rely on loaded values.
        if (!stored.isEmpty())
            record.setSection(stored);
        // The record has to be in the buffer before this line, because the constructor gets the
        // view and loads the controls from it.
        win.reset(new WDevCodecInp(nullptr, makePageId(PageCodecInp, port), nullptr,
                                   record.view(), level));
    }

    // Looks a control up by object name and type. A wrong name or a wrong type both give null; the
    // warning then names the control before a caller dereferences the pointer.
    template<typename T>
    T *find(const char *name) const
    {
        T *child = win->findChild<T *>(QLatin1String(name));
        if (!child)
            qWarning("no control %s", name);
        return child;
    }
    QDial *dial(const char *name) const { return find<QDial>(name); }
    QDoubleSpinBox *spin(const char *name) const { return find<QDoubleSpinBox>(name); }
    QCheckBox *box(const char *name) const { return find<QCheckBox>(name); }

    // What a save would write, without closing.
    QByteArray built()
    {
        // A separate array, so the guarded buffer keeps its bytes and a test can go on changing
        // controls and build again.
        QByteArray bytes(WDevCodecInp::RecordSize, '\0');
        win->buildRecord(TSection(bytes));
        return bytes;
    }
    // Saves through the button and returns what reached the buffer. The window object outlives the
    // save, since the unique_ptr still owns it, and so tests may go on to query its controls.
    QByteArray saved()
    {
        clickButton(win.get(), "Сохранить");
        return record.section();
    }

    // Declared before the window on purpose: members are destroyed in reverse order, so the window
    // goes first and its view never outlasts the buffer.
    Guarded record;
    std::unique_ptr<WDevCodecInp> win;
};

} // namespace

// Qt Test runs the private slots in the order of declaration and calls a slot once for each row
// that its "_data" partner adds. Each run builds its own window, so no state passes from one row
// to the next.
class TstCodecInp : public QObject
{
    Q_OBJECT

private slots:
    void levelZeroRecords_data();
    void levelZeroRecords();
    void agcDialTexts_data();
    void agcDialTexts();
    void dialEndTextsAtItsEnds_data();
    void dialEndTextsAtItsEnds();
    void typedValuesSnap_data();
    void typedValuesSnap();
    void defaultsByInterfaceWord_data();
    void defaultsByInterfaceWord();
    void inputTwoByPort_data();
    void inputTwoByPort();
    void loadedRecords_data();
    void loadedRecords();
    void agcPageFollowsAmplifierAndMode();
    void thresholdBoxes();
    void savedWithThisPortsRegisters();
    void loadingWhatIsShownChangesNothing();
    void wideFontWidensTheWindow();
};

void TstCodecInp::levelZeroRecords_data()
{
    QTest::addColumn<int>("port");
    QTest::newRow("port 0") << 0;
    QTest::newRow("port 1") << 1;
}

void TstCodecInp::levelZeroRecords()
{
    QFETCH(int, port);
    // Filled with 0x33, a value found at no offset of either default record, so a byte that the
    // window failed to write would show in the comparison.
    Guarded record(WDevCodecInp::RecordSize, '\x33');
    WDevCodecInp win(nullptr, makePageId(PageCodecInp, port), nullptr, record.view(), 0);
    // Built and closed in the constructor: the close request came before a spy
    // could be set, so the section and the guards tell.
    QCOMPARE(record.section().toHex().toUpper(), QByteArray(DefaultRecord[port]));
    QVERIFY(record.guardsIntact());
}

void TstCodecInp::agcDialTexts_data()
{
    QTest::addColumn<QString>("dial");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    // The scales are not linear throughout, so the rows take both ends and the places where the
    // rule changes. The rise time doubles from 50 to 3200 at position 6, but position 7 is 4000
    // and not 6400. The signal scale has 0 first and then doubles from 0.5, giving 0.5 * 2^6 = 32
    // at position 7. The gate has a word for off at 0 and then falls by 2 for each position: -30 -
    // 2 * 20 = -70 at position 21.
    const struct
    {
        const char *dial;
        int value;
        const char *text;
    } rows[] = {
        {"agcRise", 0, "50"},   {"agcRise", 6, "3200"},   {"agcRise", 7, "4000"},
        {"agcFall", 0, "7"},    {"agcFall", 7, "896"},    {"agcSignal", 0, "0"},
        {"agcSignal", 1, "0.5"}, {"agcSignal", 2, "1"},   {"agcSignal", 7, "32"},
        {"agcNoise", 1, "0.5"}, {"agcNoise", 7, "32"},    {"agcNoise", 8, "64"},
        {"agcNoise", 31, "1536"}, {"agcGate", 0, "Откл."}, {"agcGate", 1, "-30"},
        {"agcGate", 21, "-70"}, {"agcGate", 31, "-90"},
    };
    for (const auto &r : rows)
        QTest::addRow("%s %d", r.dial, r.value)
            << QString::fromLatin1(r.dial) << r.value << QString::fromUtf8(r.text);
}

void TstCodecInp::agcDialTexts()
{
    QFETCH(QString, dial);
    QFETCH(int, value);
    QFETCH(QString, text);
    Window w(0, 1);
    QDial *d = w.dial(qPrintable(dial));
    // From the other end first, so that the value really changes.
    d->setValue(value == 0 ? d->maximum() : 0);
    d->setValue(value);
    QCOMPARE(w.find<QLineEdit>(qPrintable(dial + QStringLiteral("Text")))->text(), text);
}

void TstCodecInp::dialEndTextsAtItsEnds_data()
{
    addDesktopFontRows();
}

// Each dial's end texts stand under its two ends, apart from each other,
// not side by side under a dial that kept its size while the font grew: the
// dial grows with the font, and is 60 x 60 for a font of 12 pixels or less.
void TstCodecInp::dialEndTextsAtItsEnds()
{
    QFETCH(int, points);
    // Made before the window, so that the window is built and measured with this font size. It
    // stays in scope until the test function ends.
    const DesktopFont font(points);
    Window w(0, 1);
    w.win->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.win.get()));
    settleLayouts();
    const QList<QDial *> dials = w.win->findChildren<QDial *>();
    QVERIFY(!dials.isEmpty());
    for (QDial *dial : dials) {
        QWidget *column = dial->parentWidget();
        // Direct children only, so that labels nested deeper in the column would not be counted as
        // end texts.
        const QList<QLabel *> ends = column->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(ends.size(), 2);
        const int space = ends.at(0)->fontMetrics().horizontalAdvance(QLatin1Char(' '));
        // The free space between the two texts as drawn, not between the label boxes: the first
        // text is taken to start at its label's left edge, the second to end at its label's right
        // edge. For labels at x 0 and 40, each 40 wide with a hint of 15, the gap is 40 + 25 - 15
        // = 50.
        const int gap = ends.at(1)->x() + (ends.at(1)->width() - ends.at(1)->sizeHint().width())
            - (ends.at(0)->x() + ends.at(0)->sizeHint().width());
        QVERIFY2(gap >= 2 * space, qPrintable(dial->objectName() + QStringLiteral(": %1 px").arg(gap)));
        // The dial has to grow in proportion to the font's pixel size, 60 pixels for each 12. A 16
        // pixel font needs 60 * 16 / 12 - 1 = 79; the 1 leaves room for rounding.
        QVERIFY2(dial->width() >= 60 * QFontInfo(w.win->font()).pixelSize() / 12 - 1,
                 qPrintable(dial->objectName()));
    }
    if (QFontInfo(w.win->font()).pixelSize() <= 12)
        QCOMPARE(dials.first()->size(), QSize(60, 60));
}

void TstCodecInp::typedValuesSnap_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<double>("typed");
    QTest::addColumn<double>("shown");
    QTest::addColumn<int>("dial");
    QTest::addColumn<double>("step");
    // The result is not just the nearest stop. A typed -21 goes to -24 although the stop -20 is
    // closer, and -4 goes to -3 although -4.5 is closer at 1.5 per position. The output level has
    // uneven stops, so its single step changes with the position: 2.5 at -5.5, 2 at -8 and 4 at
    // -24. The two gains use 0.5 per position, so 59.5 is position 119.
    const struct
    {
        const char *control;
        double typed, shown;
        int dial;
        double step;
    } rows[] = {
        {"outLevel", -11, -12, 3, 2},   {"outLevel", -6, -5.5, 0, 2.5},
        {"outLevel", -5, -5.5, 0, 2.5}, {"outLevel", -7.9, -8, 1, 2},
        {"outLevel", -15, -17, 5, 3},   {"outLevel", -20, -20, 6, 3},
        {"outLevel", -21, -24, 7, 4},   {"outLevel", -24, -24, 7, 4},
        {"in1Level", -4, -3, 2, 1.5},   {"in2Level", -12, -12, 8, 1.5},
        {"gain", 10.3, 10, 20, 0.5},    {"maxGain", 59.5, 59.5, 119, 0.5},
    };
    for (const auto &r : rows)
        QTest::addRow("%s %g", r.control, r.typed)
            << QString::fromLatin1(r.control) << r.typed << r.shown << r.dial << r.step;
}

void TstCodecInp::typedValuesSnap()
{
    QFETCH(QString, control);
    QFETCH(double, typed);
    QFETCH(double, shown);
    QFETCH(int, dial);
    QFETCH(double, step);
    // Inputs and amplifier on, the AGC on but for the manual gain, so that
    // the control takes typing.
    QByteArray stored = hex(DefaultRecord[0]);
    // Bit 2 switches the amplifier on, and bits 3-6 at 0 mean input 1 is on at level 0; all four
    // set would mean off.
    stored[0] = char(0x04);
    // On port 0 the high nibble belongs to input 2. Here it is 0, so the input is on at level 0,
    // while the low nibble stays 15.
    stored[2] = char(0x0F);
    // Bit 7 is the AGC. The manual gain takes input only while it is clear, the output level and
    // the maximum gain only while it is set. Both values keep bits 4-6 at 4, the output level's
    // position.
    stored[16] = char(control == QLatin1String("gain") ? 0x40 : 0xC0);
    Window w(0, 1, stored);
    QDoubleSpinBox *spin = w.spin(qPrintable(control + QStringLiteral("Db")));
    QVERIFY(spin->isEnabled());
    // Typed in full and taken (Enter).
    spin->selectAll();
    // Formatted with the spin box's own locale, since a decimal point would not be accepted where
    // the locale uses a comma.
    QTest::keyClicks(spin, spin->locale().toString(typed, 'f', 1));
    QTest::keyClick(spin, Qt::Key_Return);
    QCOMPARE(spin->value(), shown);
    QCOMPARE(w.dial(qPrintable(control))->value(), dial);
    QCOMPARE(spin->singleStep(), step);
}

void TstCodecInp::defaultsByInterfaceWord_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<QByteArray>("bytes"); // bytes 0, 2 and 4 on port 0
    // clang-format off
    QTest::newRow("audio transit")          << 0x0000 << hex("84FF00");
    QTest::newRow("radio IO, CM series")    << 0x0101 << hex("1CFF00");
    QTest::newRow("radio IO, GM series")    << 0x0201 << hex("1CFF00");
    QTest::newRow("radio IO, GM350")        << 0x0301 << hex("04FF00");
    QTest::newRow("radio IO, DM1000")       << 0x0401 << hex("04FF05");
    QTest::newRow("radio IO, DM4000")       << 0x0601 << hex("84FF05");
    QTest::newRow("GM")                     << 0x0202 << hex("7C0F00");
    QTest::newRow("repeater, CM series")    << 0x0103 << hex("9CFF00");
    QTest::newRow("repeater, DM2600")       << 0x0503 << hex("84FF05");
    QTest::newRow("DM")                     << 0x0004 << hex("84FF05");
    QTest::newRow("APX")                    << 0x0305 << hex("78FF80");
    QTest::newRow("operator position")      << 0x0006 << hex("84FF1C");
    QTest::newRow("off")                    << 0x0707 << hex("78FF80");
    QTest::newRow("unknown type")           << 0x0009 << hex("78FF80");
    // clang-format on
}

void TstCodecInp::defaultsByInterfaceWord()
{
    QFETCH(int, word);
    QFETCH(QByteArray, bytes);
    Window w(0, 1, hex(DefaultRecord[0]));
    // The word alone changes nothing; "Сброс" applies it.
    w.win->setRadioType(quint16(word));
    // The new word must reach both pages at once, yet leave the values on screen alone until the
    // button is pressed.
    QCOMPARE(w.built(), hex(DefaultRecord[0]));
    QCOMPARE(w.win->inputPage()->radioType(), quint16(word));
    QCOMPARE(w.win->agcPage()->radioType(), quint16(word));
    clickButton(w.win.get(), "Сброс");
    const QByteArray record = w.saved();
    QCOMPARE(QByteArray() + record.at(0) + record.at(2) + record.at(4), bytes);
    // The same output level, maximum gain and AGC for every type: the AGC off.
    QCOMPARE(record.mid(6, 3), hex("801BAA"));
    QCOMPARE(record.mid(16, 1), hex("40"));
    QVERIFY(!w.box("agcOn")->isChecked());
    QVERIFY(!w.win->agcPage()->isEnabled());
}

void TstCodecInp::inputTwoByPort_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("byte");
    // Both ports share this byte, one nibble each: port 0 the high one, port 1 the low one. A
    // window writes 15 into the nibble that is not its own, so level 3 gives 0x3F or 0xF3, and off
    // gives 0xFF on either port.
    QTest::newRow("port 0, level 3") << 0 << true << 0x3F;
    QTest::newRow("port 1, level 3") << 1 << true << 0xF3;
    QTest::newRow("port 0, off") << 0 << false << 0xFF;
    QTest::newRow("port 1, off") << 1 << false << 0xFF;
}

void TstCodecInp::inputTwoByPort()
{
    QFETCH(int, port);
    QFETCH(bool, on);
    QFETCH(int, byte);
    Window w(port, 1, hex(DefaultRecord[port]));
    // Switched before the dial is moved. In the rows with the input off the dial is still set to
    // 3, which shows that an input that is off is saved as 15 whatever its dial says.
    w.box("in2On")->setChecked(on);
    w.dial("in2Level")->setValue(3);
    const QByteArray record = w.saved();
    QCOMPARE(quint8(record.at(2)), quint8(byte));

    // Read back by the same port, and by the other one (whose nibble is 15).
    Window same(port, 1, record);
    QCOMPARE(same.box("in2On")->isChecked(), on);
    // An input that is off loads with its dial at the end position 8, not at the stored nibble 15,
    // which lies beyond the dial.
    QCOMPARE(same.dial("in2Level")->value(), on ? 3 : 8);
    QCOMPARE(same.spin("in2LevelDb")->isEnabled(), on);
    Window other(1 - port, 1, record);
    QVERIFY(!other.box("in2On")->isChecked());
    QCOMPARE(other.dial("in2Level")->value(), 8);
}

void TstCodecInp::loadedRecords_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("states"); // control=value or control:enabled/disabled
    QTest::addColumn<int>("savedAs"); // the byte a save writes back
    // clang-format off
    QTest::newRow("input 1 all ones: off")    << 0 << 0x78 << "in1On=0 in1Level=8 in1Level:disabled in1Diff:disabled" << 0x78;
    QTest::newRow("input 1 level 2, diff")    << 0 << 0x94 << "in1On=1 in1Level=2 in1Diff=1 ampOn=1" << 0x94;
    // 0x50 has 10 in bits 3-6. That is not the off value 15, so the input is on, but the dial ends
    // at 8 and the save writes 8 << 3 = 0x40.
    QTest::newRow("input 1 above the dial")   << 0 << 0x50 << "in1On=1 in1Level=8" << 0x40;
    // The gain sits in bits 1-7: 0xFE is 127, held to 119, and 119 << 1 is 0xEE.
    QTest::newRow("maximum gain 127 is 119")  << 6 << 0xFE << "maxGain=119" << 0xEE;
    // Here the gain is in bits 0-6, so 127 becomes 119 = 0x77. The default byte 0 leaves the
    // amplifier off, and the save then sets bit 7 as well, giving 0xF7.
    QTest::newRow("gain 127 is 119")          << 4 << 0x7F << "gain=119 ampOn=0" << 0xF7;
    QTest::newRow("output level 7")           << 16 << 0x70 << "outLevel=7 agcOn=0" << 0x70;
    QTest::newRow("limiter")                  << 8 << 0xAB << "limiter=1 limiter:disabled" << 0xAB;
    // clang-format on
}

void TstCodecInp::loadedRecords()
{
    QFETCH(int, at);
    QFETCH(int, value);
    QFETCH(QString, states);
    QFETCH(int, savedAs);
    QByteArray stored = hex(DefaultRecord[0]);
    stored[at] = char(value);
    Window w(0, 1, stored);
    for (const QString &state : states.split(' ')) {
        const bool enabledRule = state.contains(':');
        // A state with a colon tests whether the control is enabled, one with an equals sign its
        // value. "in1Level:disabled" splits into the control's name and the expected word.
        const QStringList parts = state.split(enabledRule ? ':' : '=');
        const QByteArray name = parts.at(0).toLatin1();
        QWidget *control = w.win->findChild<QWidget *>(QLatin1String(name));
        QVERIFY2(control, name.constData());
        if (enabledRule)
            QCOMPARE(control->isEnabled(), parts.at(1) == QLatin1String("enabled"));
        else if (auto *box = qobject_cast<QCheckBox *>(control))
            QCOMPARE(int(box->isChecked()), parts.at(1).toInt());
        else
            QCOMPARE(qobject_cast<QDial *>(control)->value(), parts.at(1).toInt());
    }
    QCOMPARE(quint8(w.saved().at(at)), quint8(savedAs));
}

void TstCodecInp::agcPageFollowsAmplifierAndMode()
{
    // The AGC mode stored with the amplifier off: checked, but not in use.
    QByteArray stored = hex(DefaultRecord[0]);
    // Bit 7 asks for the AGC while the default byte 0, 0x78, has the amplifier's bit 2 clear. The
    // box has to show the stored wish, but the controls depend on both switches.
    stored[16] = char(0xC0);
    Window w(0, 1, stored);
    QCheckBox *amp = w.box("ampOn");
    QCheckBox *agc = w.box("agcOn");
    QVERIFY(agc->isChecked());
    QVERIFY(!agc->isEnabled());
    QVERIFY(!w.win->agcPage()->isEnabled());
    for (const char *name : {"gain", "outLevel", "maxGain", "limiter"})
        QVERIFY2(!w.win->findChild<QWidget *>(QLatin1String(name))->isEnabled(), name);

    // sgAgc reports whether the AGC is in use, that is amplifier and box together, so it must fire
    // with true when the amplifier alone is switched on. The last emission is read because it
    // holds the final state.
    QSignalSpy inUse(w.win->inputPage(), SIGNAL(sgAgc(bool)));
    amp->setChecked(true);
    QCOMPARE(inUse.takeLast().at(0).toBool(), true);
    QVERIFY(w.win->agcPage()->isEnabled());
    QVERIFY(!w.dial("gain")->isEnabled());
    QVERIFY(w.dial("outLevel")->isEnabled() && w.spin("maxGainDb")->isEnabled());
    QVERIFY(w.box("limiter")->isEnabled());

    agc->setChecked(false);
    QCOMPARE(inUse.takeLast().at(0).toBool(), false);
    QVERIFY(!w.win->agcPage()->isEnabled());
    QVERIFY(w.dial("gain")->isEnabled() && !w.dial("outLevel")->isEnabled());

    // A disabled page still stores its values.
    w.dial("agcRise")->setValue(7);
    // The rise time is in bits 2-4: 7 << 2 = 0x1C replaces the default's 0x10, and the upper bits
    // 0x80 stay, giving 0x9C.
    QCOMPARE(quint8(w.built().at(12)), quint8(0x9C));
}

void TstCodecInp::thresholdBoxes()
{
    Window w(0, 1, hex(DefaultRecord[0]));
    QCheckBox *box[4];
    for (int i = 0; i < 4; ++i)
        box[i] = w.box(qPrintable(QStringLiteral("agcThreshold%1").arg(i)));
    // The default byte 8 is 0xAA, and 0xAA >> 6 = 2. The boxes exclude each other, but unlike
    // radio buttons the checked one can also be cleared.
    QVERIFY(box[2]->isChecked());
    box[3]->setChecked(true);
    QVERIFY(!box[0]->isChecked() && !box[1]->isChecked() && !box[2]->isChecked());
    QCOMPARE(quint8(w.built().at(8)) >> 6, 3);

    // None checked: bits 6-7 written as 0, which loads as 1 dB.
    box[3]->setChecked(false);
    for (QCheckBox *b : box)
        QVERIFY(!b->isChecked());
    const QByteArray record = w.saved();
    QCOMPARE(quint8(record.at(8)), quint8(0x2A));
    Window again(0, 1, record);
    QVERIFY(again.box("agcThreshold0")->isChecked());
}

void TstCodecInp::savedWithThisPortsRegisters()
{
    // The other port's record: its values load, this port's registers are saved.
    Window w(0, 1, hex(DefaultRecord[1]));
    // The two default records differ only in the odd bytes, the registers, so equality with port
    // 0's record shows that the registers come from the window's port and not from what was
    // loaded.
    QCOMPARE(w.saved().toHex().toUpper(), QByteArray(DefaultRecord[0]));
}

void TstCodecInp::loadingWhatIsShownChangesNothing()
{
    Window w(1, 1, hex(DefaultRecord[1]));
    w.dial("gain")->setValue(33);
    w.box("agcThreshold0")->setChecked(true);
    const QByteArray shown = w.built();
    // The spies are set after the two edits, whose own change signals would otherwise be counted.
    QSignalSpy input(w.win->inputPage(), SIGNAL(sgChg(int)));
    QSignalSpy agc(w.win->agcPage(), SIGNAL(sgChg(int)));
    // The load works on a copy, so that the bytes compared at the end stay independent of the
    // section handed to the window.
    QByteArray copy = shown;
    w.win->loadRecord(TSection(copy));
    QCOMPARE(input.count() + agc.count(), 0);
    QCOMPARE(w.built(), shown);
}

void TstCodecInp::wideFontWidensTheWindow()
{
    // A desktop font wider than the 410 pixels were drawn for: the pages,
    // the tabs and the window grow, and every text stays whole and in sight.
    const QFont original = QApplication::font();
    // Changed before the window is built, so that its sizes are worked out from the wide font.
    QFont wide = original;
    wide.setPointSizeF(original.pointSizeF() * 1.4);
    QApplication::setFont(wide);
    {
        Window w(0, 1, hex(DefaultRecord[0]));
        w.win->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.win.get()));
        QVERIFY(w.win->width() > 410);
        for (QWidget *page : {static_cast<QWidget *>(w.win->inputPage()),
                              static_cast<QWidget *>(w.win->agcPage())}) {
            // A page behind another tab is not shown, so each one is brought to the front before
            // its controls are measured.
            w.win->tabs()->setCurrentWidget(page);
            // The page is laid out, and the window fitted to it again.
            settleLayouts();
            for (QWidget *control : page->findChildren<QWidget *>()) {
                // Hidden controls have no place to check, and only labels and buttons, check boxes
                // among them, carry the fixed texts that could be cut off.
                if (!control->isVisibleTo(page) || !(qobject_cast<QLabel *>(control)
                                                     || qobject_cast<QAbstractButton *>(control)))
                    continue;
                // Brought into the tab widget's coordinates: a control may be nested, and its own
                // position counts from its parent.
                const QRect at(control->mapTo(w.win->tabs(), QPoint()), control->size());
                const QString name = control->objectName()
                    + QStringLiteral(" \"%1\"").arg(control->property("text").toString());
                QVERIFY2(TTextFit::lack(control) == 0, qPrintable(name));
                QVERIFY2(w.win->tabs()->rect().contains(at),
                         qPrintable(name + QStringLiteral(" at %1,%2 %3x%4 in %5x%6")
                                               .arg(at.x()).arg(at.y()).arg(at.width())
                                               .arg(at.height()).arg(w.win->tabs()->width())
                                               .arg(w.win->tabs()->height())));
            }
        }
    }
    // Put back after the inner block, so the window is already destroyed and is not laid out again
    // by the change.
    QApplication::setFont(original);
}

QTEST_MAIN(TstCodecInp)
#include "tst_wdevcodecinp.moc"
