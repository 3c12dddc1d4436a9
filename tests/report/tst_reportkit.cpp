// The report kit: the page bases' row operations, the LED row, and every
// field kind of the row tables, read as a user reads them.

#include "reportprobe.h"

#include "monitor/report/treporttext.h"
#include "monitor/report/wdevreportgeneralpage.h"
#include "monitor/report/wdevreportpage.h"
#include "monitor/report/wgraphicsled.h"
#include "kit/ttexts.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QtEndian>
#include <QtTest>

using namespace ReportProbe;

namespace {

// Keys for rows that the page's own code fills: the number given to withKey() is the one label()
// takes to find the widget.
enum Key { KeyOwn = 1, KeyOwnBar, KeyHidden };

const double Cols[] = {0.7, 0.3};
const double Cols3[] = {0.7, 0.15, 0.15};

// A value outside the three listed shows the text at the end, so 3 and 65535 both read Error.
const TRepState StateItems[] = {{0, "Listen"}, {1, "SynSent"}, {2, "Connected"}};
const TRepStates States = {StateItems, 3, "Error"};

// One row of every field kind, at offsets of its own.
const TRepRow Rows[] = {
    repHeader("<b><bold>Страница</b>"),
    repLine(),
    repGroup(Cols),
    repTitle("<b><bold>Поля</b>"),
    repField("u32:", TRepKind::Number, 0),
    repField("u16:", TRepKind::Number, 4, 2),
    repField("u8:", TRepKind::Number, 6, 1),
    repField("big-endian u32:", TRepKind::Number, 8).bigEndian(),
    repField("hex:", TRepKind::Hex, 12),
    repField("ip:", TRepKind::Ip, 16),
    repIpPort("ip and port:", 20, 24),
    repIpPort("ip and u32 port:", 28, 32, 4),
    repField("mac:", TRepKind::Mac, 36),
    repField("16.16:", TRepKind::Fixed16, 44),
    repField("16.16 ms:", TRepKind::Fixed16Ms, 48),
    repField("volts:", TRepKind::Volt, 52),
    repField("temperature:", TRepKind::Temperature, 56),
    repField("timer ms:", TRepKind::TimerMs, 60),
    repField("timer s:", TRepKind::TimerSec, 64),
    repState("state:", 68, &States),
    repBar("bar:", 72, 70, 2),
    repLeds("leds:", 8, 76).numbered(),
    repLeds("leds from bit 2:", 3, 80, 2, 1),
    repLabel("own:").withKey(KeyOwn),
    repBar("own bar:").withKey(KeyOwnBar),
    repLabel("level 12 only:").withKey(KeyHidden).level12(),
    repLine(),
    repGroup(Cols3),
    repHeading("<b><bold>Пары</b>"),
    repField("pair:", TRepKind::Number, 84),
    repField(nullptr, TRepKind::Number, 88).inColumn(1),
};

// LEDs from bits of two bytes, and rows across the value columns.
const TRepBit SpreadBits[] = {{3, 7}, {1, 0}, {3, 1}};
// The spread row takes a byte and a bit for each LED: byte 3 bit 7, byte 1 bit 0, byte 3 bit 1.
// The bar reads its value at 4 and the size at 6, two bytes each.
const TRepRow SpreadRows[] = {
    repGroup(Cols3),
    repBitLeds("spread:", SpreadBits),
    repBar("spanning bar:", 4, 6, 2).spanning(),
    repLabel("a caption for a narrow font only:"),
};

// The smallest page over the row table: buildForm() makes the widgets from Rows and showRows()
// fills them from a record. The using lines let the tests reach bar() and label() by key.
class KitPage : public WDevReportPage
{
public:
    KitPage(QWidget *parent, int level)
        : WDevReportPage(parent, level)
    {
        buildForm(Rows);
    }
    void setData(const uchar *record) override { showRows(record); }
    using WDevReportBase::bar;
    using WDevReportBase::label;
};

// The digits are in record order, so a little-endian number reads backwards: 2c01 is 0x012C, 300.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

class TstReportKit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fieldKinds_data();
    void fieldKinds();
    void barsFromTheRecord_data();
    void barsFromTheRecord();
    void ledsFromBits();
    void rowsBeforeTheFirstRecord();
    void levelRules();
    void pairsAndHeadings();
    void texts_data();
    void texts();
    void rowOperations();
    void pageSizes();
    void ledRow();
    void bitLedsAndSpans();
    void captionsAreNotCut();

private:
    QWidget *parent = nullptr;
};

void TstReportKit::init()
{
    parent = new QWidget;
    parent->setFixedSize(380, 300);
}

void TstReportKit::cleanup()
{
    delete parent;
}

void TstReportKit::fieldKinds_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("at");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("u32 maximum, unsigned") << "u32:" << 0 << hex("ffffffff") << "4294967295";
    QTest::newRow("u16 maximum") << "u16:" << 4 << hex("ffff") << "65535";
    // The third byte falls on the u8 field at 6; 300 shows that it is not taken into the u16.
    QTest::newRow("u16 reads two bytes") << "u16:" << 4 << hex("2c01ff") << "300";
    QTest::newRow("u8") << "u8:" << 6 << hex("ff") << "255";
    QTest::newRow("big-endian") << "big-endian u32:" << 8 << hex("00000100") << "256";
    QTest::newRow("hex") << "hex:" << 12 << hex("cdab0000") << "0xabcd";
    QTest::newRow("hex 0") << "hex:" << 12 << hex("00000000") << "0x0";
    QTest::newRow("address, last number first") << "ip:" << 16 << hex("0a01a8c0") << "192.168.1.10";
    QTest::newRow("address 0") << "ip:" << 16 << hex("00000000") << "0.0.0.0";
    // The port follows its address directly: bytes 20 to 23 are the address, last number first,
    // and 9475 at 24 is 0x7594, 30100.
    QTest::newRow("address with u16 port")
        << "ip and port:" << 20 << hex("0500000a9475") << "10.0.0.5 [30100]";
    QTest::newRow("address with u32 port")
        << "ip and u32 port:" << 28 << hex("0102a8c010270000") << "192.168.2.1 [10000]";
    QTest::newRow("mac") << "mac:" << 36 << hex("001a2b3c4d5e") << "00:1A:2B:3C:4D:5E";
    QTest::newRow("16.16") << "16.16:" << 44 << hex("00800100") << "1.5000";
    // The value is the word divided by 65536. All bits set is 65535.99998, which four decimals
    // round up to 65536.0000.
    QTest::newRow("16.16 all bits") << "16.16:" << 44 << hex("ffffffff") << "65536.0000";
    QTest::newRow("16.16 in ms") << "16.16 ms:" << 48 << hex("00800000") << "500.00";
    QTest::newRow("16.16 one second in ms") << "16.16 ms:" << 48 << hex("00000100") << "1000.00";
    // Volts are the 16-bit value divided by 4096: 0x7800 is 30720, which gives 7.5.
    QTest::newRow("volts 1") << "volts:" << 52 << hex("0010") << "1.0000";
    QTest::newRow("volts maximum") << "volts:" << 52 << hex("ffff") << "15.9998";
    QTest::newRow("volts 7.5") << "volts:" << 52 << hex("0078") << "7.5000";
    // The word is signed and counts 1/256 degree: 0x2A80 is 10880, which is 42.50, and 0xFFFFFE80
    // is -384, which is -1.50.
    QTest::newRow("temperature") << "temperature:" << 56 << hex("802a0000") << "42.50";
    QTest::newRow("temperature below 0") << "temperature:" << 56 << hex("80feffff") << "-1.50";
    // The timers count 1/32 second: 3 ticks are 93.75 ms, 2 ticks 0.0625 s. The count is unsigned,
    // so all bits set is a large time and not a negative one.
    QTest::newRow("timer ms") << "timer ms:" << 60 << hex("03000000") << "93.75";
    QTest::newRow("timer ms 1 s") << "timer ms:" << 60 << hex("20000000") << "1000.00";
    QTest::newRow("timer s") << "timer s:" << 64 << hex("02000000") << "0.0625";
    QTest::newRow("timer s all bits") << "timer s:" << 64 << hex("ffffffff") << "134217727.9688";
    QTest::newRow("state 0") << "state:" << 68 << hex("0000") << "Listen";
    QTest::newRow("state 2") << "state:" << 68 << hex("0200") << "Connected";
    QTest::newRow("state other") << "state:" << 68 << hex("0300") << "Error";
    QTest::newRow("state 65535") << "state:" << 68 << hex("ffff") << "Error";
}

void TstReportKit::fieldKinds()
{
    QFETCH(QString, caption);
    QFETCH(int, at);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    KitPage page(parent, 1);
    QByteArray record(96, '\0');
    record.replace(at, bytes.size(), bytes);
    page.setData(reinterpret_cast<const uchar *>(record.constData()));
    QCOMPARE(reportText(&page, caption), text);
}

void TstReportKit::barsFromTheRecord_data()
{
    QTest::addColumn<int>("used");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("bar");
    QTest::newRow("a quarter") << 50 << 200 << 25;
    QTest::newRow("truncated") << 2 << 3 << 66;
    QTest::newRow("full") << 3 << 3 << 100;
    // A size of 0 sets the bar to 0 here, though percent() gives -1 for it, which setBar() would
    // ignore.
    QTest::newRow("size 0 shows 0") << 7 << 0 << 0;
    // 203 of 200 is 101 when cut to a whole number, just out of the bar's range. 201 would be cut
    // to 100 and still be shown.
    QTest::newRow("above the size keeps the bar") << 203 << 200 << 40;
    QTest::newRow("no 16-bit product") << 65535 << 65535 << 100;
}

void TstReportKit::barsFromTheRecord()
{
    QFETCH(int, used);
    QFETCH(int, size);
    QFETCH(int, bar);
    KitPage page(parent, 1);
    QByteArray record(96, '\0');
    // First 40 of 100, so that a kept bar differs from one at 0. The size comes before the value
    // in the record: 70, then 72.
    qToLittleEndian<quint16>(40, record.data() + 72);
    qToLittleEndian<quint16>(100, record.data() + 70);
    page.setData(reinterpret_cast<const uchar *>(record.constData()));
    QCOMPARE(reportBar(&page, "bar:"), 40);
    qToLittleEndian<quint16>(quint16(used), record.data() + 72);
    qToLittleEndian<quint16>(quint16(size), record.data() + 70);
    page.setData(reinterpret_cast<const uchar *>(record.constData()));
    QCOMPARE(reportBar(&page, "bar:"), bar);
}

void TstReportKit::ledsFromBits()
{
    KitPage page(parent, 1);
    QByteArray record(96, '\0');
    // Bits 0 and 7, and bits beyond the eight LEDs.
    qToLittleEndian<quint32>(0xFFFFFF81u, record.data() + 76);
    record[80] = char(0x14); // bits 2 and 4: LEDs 0 and 2 of the row from bit 2
    page.setData(reinterpret_cast<const uchar *>(record.constData()));
    QCOMPARE(reportLeds(&page, "leds:"),
             QList<bool>({true, false, false, false, false, false, false, true}));
    QCOMPARE(reportLeds(&page, "leds from bit 2:"), QList<bool>({true, false, true}));

    record.fill('\0');
    page.setData(reinterpret_cast<const uchar *>(record.constData()));
    QCOMPARE(reportLeds(&page, "leds:"), QVector<bool>(8, false).toList());
}

void TstReportKit::rowsBeforeTheFirstRecord()
{
    KitPage page(parent, 1);
    QCOMPARE(reportText(&page, "u32:"), QString("-"));
    QCOMPARE(reportText(&page, "own:"), QString("-"));
    QCOMPARE(reportBar(&page, "bar:"), 0);
    QCOMPARE(reportLeds(&page, "leds:"), QVector<bool>(8, false).toList());
    // The page's own rows are left to its code.
    QByteArray record(96, '\x01');
    page.setData(reinterpret_cast<const uchar *>(record.constData()));
    QCOMPARE(reportText(&page, "own:"), QString("-"));
    QCOMPARE(reportBar(&page, "own bar:"), 0);
    // A kit page reads nothing beyond the fields of its table.
    QCOMPARE(page.fieldExtent(), 92);
}

void TstReportKit::levelRules()
{
    for (int level : {1, 11, 12}) {
        KitPage page(parent, level);
        QCOMPARE(!reportText(&page, "level 12 only:").isNull(), level == 12);
        // The widget exists at every level and is written.
        QVERIFY(page.label(KeyHidden));
        // The page is never shown here, so isVisible() would be false at every level; isHidden()
        // tells only of an explicit hide. As the widget is there even when hidden, page code can
        // write to it without asking the level.
        QCOMPARE(page.label(KeyHidden)->isHidden(), level != 12);
        page.label(KeyHidden)->setText("x");
        QCOMPARE(page.label(KeyHidden)->text(), QString("x"));
    }
}

void TstReportKit::pairsAndHeadings()
{
    KitPage page(parent, 1);
    QByteArray record(96, '\0');
    record[84] = 5;
    record[88] = 6;
    page.setData(reinterpret_cast<const uchar *>(record.constData()));
    QList<QGridLayout *> groups = grids(&page);
    QCOMPARE(groups.size(), 2);
    QGridLayout *pairs = groups.at(1);
    // The heading stands in column 0 alone, the pair in one row.
    QCOMPARE(cellText(pairs, 0, 0), tr8("Пары"));
    QCOMPARE(pairs->itemAtPosition(0, 1), nullptr);
    QCOMPARE(cellText(pairs, 1, 0), QString("pair:"));
    QCOMPARE(cellText(pairs, 1, 1), QString("5"));
    // The row without a caption and with inColumn(1) adds its value to the row before it instead
    // of starting a new one.
    QCOMPARE(cellText(pairs, 1, 2), QString("6"));
    // The title of the first group spans the group.
    int row, column, rows, columns;
    groups.at(0)->getItemPosition(0, &row, &column, &rows, &columns);
    QCOMPARE(columns, groups.at(0)->columnCount());

    // Top to bottom: the header, a line, the first group, a line, the second.
    QLayout *box = page.layout();
    QCOMPARE(box->count(), 5);
    auto *header = qobject_cast<QLabel *>(box->itemAt(0)->widget());
    QVERIFY(header);
    QCOMPARE(shown(header), tr8("Страница"));
    QCOMPARE(header->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    for (int i : {1, 3}) {
        auto *line = qobject_cast<QFrame *>(box->itemAt(i)->widget());
        // A QLabel is a QFrame too, so the cast alone would take a header for a line.
        QVERIFY(line && !qobject_cast<QLabel *>(line));
        QCOMPARE(line->frameShape(), QFrame::HLine);
    }
    QCOMPARE(box->itemAt(2)->widget()->layout(), groups.at(0));
    QCOMPARE(box->itemAt(4)->widget()->layout(), pairs);
}

void TstReportKit::texts_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QString>("volt");
    QTest::newRow("0") << 0u << "0.0000";
    QTest::newRow("4096") << 4096u << "1.0000";
    QTest::newRow("65535") << 65535u << "15.9998";
}

void TstReportKit::texts()
{
    QFETCH(quint32, value);
    QFETCH(QString, volt);
    QCOMPARE(WDevReportPage::voltText(quint16(value)), volt);
    // percent() must work in 64 bits: 0xFFFFFFFF x 100 does not fit in 32. A size of 0 gives -1,
    // out of a bar's range, so the caller can tell it from 0 %.
    QCOMPARE(TReportText::percent(0xFFFFFFFFu, 0xFFFFFFFFu), qint64(100));
    QCOMPARE(TReportText::percent(1, 0), qint64(-1));
    // The 9 stands past the three copied bytes and must survive. The target comes first in
    // copyData().
    uchar to[4] = {0, 0, 0, 9};
    const uchar from[3] = {1, 2, 3};
    WDevReportPage::copyData(to, from, 3);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(to), 4), hex("01020309"));
}

void TstReportKit::rowOperations()
{
    KitPage page(parent, 1);
    QWidget *group = page.addGroup({0.5, 0.25, 0.25});
    QCOMPARE(group->minimumWidth(), page.contentsRect().width());
    QCOMPARE(group->maximumWidth(), page.contentsRect().width());
    auto *grid = qobject_cast<QGridLayout *>(group->layout());

    auto *onlyWidget = new QLabel("w", group);
    // Each addRow() takes the next grid row. An empty caption or a null widget leaves its cell
    // empty, but the row keeps its height of 20.
    page.addRow(group, QString(), onlyWidget);
    page.addRow(group, "only a label", nullptr);
    QCOMPARE(grid->itemAtPosition(0, 0), nullptr);
    QCOMPARE(grid->itemAtPosition(0, 1)->widget(), onlyWidget);
    QCOMPARE(cellText(grid, 1, 0), QString("only a label"));
    QCOMPARE(grid->itemAtPosition(1, 1), nullptr);
    QCOMPARE(grid->rowMinimumHeight(0), 20);
    QCOMPARE(grid->rowMinimumHeight(1), 20);

    auto *first = new QLabel("a", group);
    auto *second = new QLabel("b", group);
    auto *beyond = new QLabel("c", group);
    // Column 0 opens a new grid row, and a later column joins it: both labels land in row 2.
    page.addCell(group, 0, first, Qt::AlignLeft);
    page.addCell(group, 2, second, Qt::AlignLeft);
    // The group has columns 0 to 2, so a widget for column 3 is left out of the grid.
    page.addCell(group, 3, beyond, Qt::AlignLeft);
    QCOMPARE(grid->itemAtPosition(2, 0)->widget(), first);
    QCOMPARE(grid->itemAtPosition(2, 2)->widget(), second);
    QCOMPARE(grid->indexOf(beyond), -1);
    QCOMPARE(grid->rowMinimumHeight(2), 20);

    QProgressBar bar;
    // A fractional width is cut, not rounded: 112.7 gives 112.
    WDevReportBase::initBar(&bar, 112.7);
    QCOMPARE(bar.size(), QSize(112, 20));
    QCOMPARE(bar.value(), 0);
    WDevReportBase::setBar(&bar, 30);
    // Values outside 0 to 100 are ignored rather than clamped, so the 30 stays.
    WDevReportBase::setBar(&bar, 101);
    WDevReportBase::setBar(&bar, -1);
    QCOMPARE(bar.value(), 30);

    page.removeWidget(nullptr);
    page.addWidget(group);
    QVERIFY(page.layout()->indexOf(group) >= 0);
    // Removing takes the widget out of the layout and hides it but does not delete it; the last
    // check still uses it.
    page.removeWidget(group);
    QCOMPARE(page.layout()->indexOf(group), -1);
    QVERIFY(group->isHidden());
}

void TstReportKit::pageSizes()
{
    WDevReportPage page(parent, 1);
    // A plain page is fixed in width only and may grow in height, while a general page has the
    // parent's size fixed both ways.
    QCOMPARE(page.minimumSize(), QSize(380, 300));
    QCOMPARE(page.maximumWidth(), 380);
    QVERIFY(page.maximumHeight() > 300);
    WDevReportGeneralPage general(parent, 1);
    QCOMPARE(general.minimumSize(), QSize(380, 300));
    QCOMPARE(general.maximumSize(), QSize(380, 300));
}

void TstReportKit::ledRow()
{
    // With no LEDs the scene is empty, and index 0 is already out of range: both setters must do
    // nothing.
    WGraphicsLed none(parent, 20, 20, 0, true);
    QCOMPARE(none.width(), 0);
    QCOMPARE(none.count(), uchar(0));
    QVERIFY(none.scene()->items().isEmpty());
    none.setLed(0, true);
    none.setLabel(0, "x");
    QVERIFY(none.scene()->items().isEmpty());

    // The width is the cell times the count, cut only at the end: 15.5 x 8 is 124, where cutting
    // the cell first would give 120. The height 20.9 becomes 20.
    WGraphicsLed row(parent, 15.5, 20.9, 8, true);
    QCOMPARE(row.size(), QSize(124, 20));
    // Eight circles and their numbers 1..8.
    QStringList numbers;
    int circles = 0;
    // The default order of items() is topmost first; ascending gives the bottom item first, which
    // here lists the numbers from 1 up.
    for (QGraphicsItem *item : row.scene()->items(Qt::AscendingOrder)) {
        if (auto *text = dynamic_cast<QGraphicsSimpleTextItem *>(item))
            numbers << text->text();
        circles += dynamic_cast<QGraphicsEllipseItem *>(item) ? 1 : 0;
    }
    QCOMPARE(circles, 8);
    QCOMPARE(numbers, QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));

    row.setLed(7, true);
    row.setLed(8, true);
    QVERIFY(row.isOn(7));
    QVERIFY(!row.isOn(8));
    row.setLed(7, false);
    QVERIFY(!row.isOn(7));
    const int items = row.scene()->items().size();
    row.setLabel(8, "x");
    QCOMPARE(row.scene()->items().size(), items);
    row.setLabel(0, "3");
    row.setLabel(0, "16");
    // Labels add up: setLabel() on an LED puts a new text item in the scene and leaves earlier
    // ones there, so two calls add two.
    QCOMPARE(row.scene()->items().size(), items + 2);
    // An LED that is off has the background's brush.
    QCOMPARE(row.scene()->backgroundBrush(), parent->palette().brush(QPalette::Window));
}

namespace {
// Its one group makes grid row 0 the LEDs and row 1 the bar, which the test below relies on.
class SpreadPage : public WDevReportPage
{
public:
    SpreadPage(QWidget *parent)
        : WDevReportPage(parent, 1)
    {
        buildForm(SpreadRows);
    }
    void setData(const uchar *record) override { showRows(record); }
};
} // namespace

void TstReportKit::bitLedsAndSpans()
{
    SpreadPage page(parent);
    QCOMPARE(page.fieldExtent(), 8);
    // The first three cases light one LED each. In the second, byte 1 is fe, every bit but the one
    // that counts; the last has 7d in byte 3, which leaves out bits 7 and 1.
    const QList<QPair<QByteArray, QList<bool>>> cases = {
        {hex("0001000000000000"), {false, true, false}},
        {hex("00fe008000000000"), {true, false, false}},
        {hex("0000000200000000"), {false, false, true}},
        {hex("00fe7f7d00000000"), {false, false, false}},
    };
    for (const auto &c : cases) {
        page.setData(reinterpret_cast<const uchar *>(c.first.constData()));
        QCOMPARE(reportLeds(&page, "spread:"), c.second);
    }

    QGridLayout *grid = grids(&page).first();
    int row, column, rows, columns;
    // An item's span can only be read by its index, so the bar's cell is turned into one first.
    // The bar covers both value columns; the LED row above leaves column 2 empty.
    grid->getItemPosition(grid->indexOf(grid->itemAtPosition(1, 1)->widget()), &row, &column, &rows,
                          &columns);
    QCOMPARE(columns, 2);
    QCOMPARE(grid->itemAtPosition(0, 2), nullptr);

    // Two values take a column each.
    QWidget *group = page.addGroup({0.5, 0.25, 0.25});
    auto *first = new QLabel("1", group);
    auto *second = new QLabel("2", group);
    page.addPairRow(group, "pair:", first, second);
    auto *pairs = qobject_cast<QGridLayout *>(group->layout());
    QCOMPARE(cellText(pairs, 0, 0), QString("pair:"));
    QCOMPARE(pairs->itemAtPosition(0, 1)->widget(), first);
    QCOMPARE(pairs->itemAtPosition(0, 2)->widget(), second);
    QCOMPARE(pairs->rowMinimumHeight(0), 20);
}

void TstReportKit::captionsAreNotCut()
{
    for (int size : {6, 24}) {
        QFont font = parent->font();
        font.setPointSize(size);
        // The font goes to the parent before the page is made, since the page's width is checked
        // straight after construction, before it is shown.
        parent->setFont(font);
        SpreadPage page(parent);
        QLabel *caption = nullptr;
        for (QLabel *label : page.findChildren<QLabel *>()) {
            if (label->text().startsWith("a caption"))
                caption = label;
        }
        QVERIFY(caption);
        // A narrow font keeps the page's width; a wide one widens the page.
        QCOMPARE(page.width() > 380, size == 24);
        parent->show();
        // The layouts take effect only once the window is shown and its events are handled; before
        // that the caption's width is not final.
        QCoreApplication::processEvents();
        QVERIFY(caption->width() >= caption->sizeHint().width());
        parent->hide();
    }
}

QTEST_MAIN(TstReportKit)
#include "tst_reportkit.moc"
