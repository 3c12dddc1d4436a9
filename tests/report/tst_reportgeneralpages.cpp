// The pages of the general statistics window, fed with tiny records and read
// by row caption.

#include "reportprobe.h"

#include "monitor/report/general/wdevreportgeneraleth.h"
#include "monitor/report/general/wdevreportgeneralext.h"
#include "monitor/report/general/wdevreportgeneralsys.h"
#include "kit/ttexts.h"

#include <QtEndian>
#include <QtTest>

using namespace ReportProbe;

namespace {

// A record of little-endian words, as the pages get it.
QByteArray words(int count, const QMap<int, quint32> &set)
{
    // The map's keys are byte offsets, not word numbers, and words that are not named stay 0. The
    // write is unchecked, so a key may be at most 4 * count - 4: 56 for 15 words.
    QByteArray out(4 * count, '\0');
    for (auto it = set.begin(); it != set.end(); ++it)
        qToLittleEndian<quint32>(it.value(), out.data() + it.key());
    return out;
}

// The pointer borrows the record's bytes. Where the record is a temporary, as in
// setDsp(bytes(words(...))), it is gone at the end of the statement, so the pointer serves for
// that one call only.
const uchar *bytes(const QByteArray &record)
{
    return reinterpret_cast<const uchar *>(record.constData());
}

// The uptime and load captions stand in both processor blocks, so these two headings go to the
// probe as a third argument to say which block is meant.
const QString Dsp = tr8("Процессор DSP");
const QString Mcu = tr8("Процессор MCU");
const QString Load = tr8("Загрузка процессора, %:");
const QString Computed = tr8("Расчетная загрузка процессора, %:");
const QString RamText = tr8("Размер / Загрузка RAM, байт:");
const QString RamBar = tr8("Загрузка RAM, %:");
const QString CcmText = tr8("Размер / Загрузка CCM, байт:");
const QString CcmBar = tr8("Загрузка CCM, %:");

} // namespace

// Qt Test runs init() and cleanup() around every data row as well, so no page or parent carries
// values from one row to the next.
class TstReportGeneralPages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowsAtEachLevel_data();
    void rowsAtEachLevel();
    void dspLoad_data();
    void dspLoad();
    void mcuRecord_data();
    void mcuRecord();
    void memoryLeds();
    void ethernetState_data();
    void ethernetState();
    void countersByCaption();
    void pagesReadOnlyTheirRecords();

private:
    QWidget *parent = nullptr;
};

void TstReportGeneralPages::init()
{
    parent = new QWidget;
    parent->setFixedSize(380, 300);
}

void TstReportGeneralPages::cleanup()
{
    delete parent;
}

void TstReportGeneralPages::rowsAtEachLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("rows");
    QTest::newRow("level 1") << 1 << 10;
    // Levels 11 and 12 stand on either side of the limit: three more rows appear at 12, the RAM
    // text and the computed load among them.
    QTest::newRow("level 11") << 11 << 10;
    QTest::newRow("level 12") << 12 << 13;
}

void TstReportGeneralPages::rowsAtEachLevel()
{
    QFETCH(int, level);
    QFETCH(int, rows);
    WDevReportGeneralSys sys(parent, level);
    QCOMPARE(sys.objectName(), tr8("Система"));
    QCOMPARE(reportRows(&sys).size(), rows);
    QCOMPARE(reportRows(&sys).contains(RamText), level == 12);
    QCOMPARE(reportRows(&sys).contains(Computed), level == 12);
    QCOMPARE(reportRows(&sys).last(), tr8("Статус памяти, RAM | CCM:"));

    WDevReportGeneralEth eth(parent, level);
    QCOMPARE(eth.objectName(), QString("Ethernet"));
    QCOMPARE(reportRows(&eth).size(), 12);
    WDevReportGeneralExt ext(parent, level);
    QCOMPARE(ext.objectName(), tr8("Ошибки"));
    QCOMPARE(reportRows(&ext).size(), 10);
}

void TstReportGeneralPages::dspLoad_data()
{
    // The load is the busy share of the reference, cut to a whole number: (reference - idle) x 100
    // / reference. An idle of 171798692 against 0xFFFFFFFF is 95.99..., shown as 95; taking a cut
    // idle share of 4 from 100 would show 96. With a reference of 0, or idle above it, the bar
    // keeps its value.
    QTest::addColumn<quint32>("uptime");
    QTest::addColumn<quint32>("idle");
    QTest::addColumn<quint32>("reference");
    QTest::addColumn<int>("load"); // 40: kept from the record before
    // The computed load takes 25 x idle as a share of 96,000,000 and ignores the reference: idle
    // 960000 gives 24,000,000, a quarter, so 75. An idle of 3880000 gives 97,000,000, more than
    // the whole, and the bar is kept. An uptime of 0 shows 0 instead.
    QTest::addColumn<int>("computed");
    QTest::newRow("idle 0") << 5u << 0u << 1000u << 100 << 100;
    QTest::newRow("no load") << 5u << 1000u << 1000u << 0 << 99;
    QTest::newRow("idle above the reference") << 5u << 1001u << 1000u << 40 << 99;
    QTest::newRow("reference 0") << 5u << 10u << 0u << 40 << 99;
    QTest::newRow("computed 75 %") << 5u << 960000u << 3840000u << 75 << 75;
    QTest::newRow("uptime 0: computed 0") << 0u << 960000u << 3840000u << 75 << 0;
    QTest::newRow("computed below 0") << 5u << 3880000u << 4000000u << 3 << 40;
    // 25 x idle wraps at 32 bits to 4: a 32-bit product would show 99 %.
    QTest::newRow("no 32-bit product") << 5u << 171798692u << 0xFFFFFFFFu << 95 << 40;
    QTest::newRow("large counts") << 5u << 0x7FFFFFFFu << 0xFFFFFFFFu << 50 << 40;
}

void TstReportGeneralPages::dspLoad()
{
    QFETCH(quint32, uptime);
    QFETCH(quint32, idle);
    QFETCH(quint32, reference);
    QFETCH(int, load);
    QFETCH(int, computed);
    WDevReportGeneralSys sys(parent, 12);
    // Both bars at 40 first: 60 of 100 idle; 25 x 2,304,000 of 96,000,000.
    sys.setDsp(bytes(words(5, {{0, 1}, {4, 2304000}, {8, 3840000}})));
    QCOMPARE(reportBar(&sys, Load, Dsp), 40);
    QCOMPARE(reportBar(&sys, Computed, Dsp), 40);

    // The second record goes to the same page, since a bar that keeps its value can only be told
    // from one set to 0 when it held something before.
    sys.setDsp(bytes(words(5, {{0, uptime}, {4, idle}, {8, reference}})));
    QCOMPARE(reportText(&sys, tr8("Время работы, сек.:"), Dsp), QString::number(uptime));
    QCOMPARE(reportBar(&sys, Load, Dsp), load);
    QCOMPARE(reportBar(&sys, Computed, Dsp), computed);
}

void TstReportGeneralPages::mcuRecord_data()
{
    // Offsets in the record: idle 4, reference 8, temperature 12 in 1/256 degree and signed (10880
    // is 42.50, -384 is -1.50), RAM in use 16 and size 20, CCM in use 24 and size 28. The texts
    // give the size first. A memory bar keeps its 40 where the size is 0 or less than what is in
    // use, while the text still shows both numbers.
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("temperature");
    QTest::addColumn<int>("load");
    QTest::addColumn<QString>("ram");
    QTest::addColumn<int>("ramBar"); // 40: kept
    QTest::addColumn<QString>("ccm");
    QTest::addColumn<int>("ccmBar");
    QTest::newRow("a quarter of the RAM")
        << words(15, {{4, 500}, {8, 1000}, {12, 10880}, {16, 32768}, {20, 131072}, {24, 1},
                      {28, 3}})
        << "42.50" << 50 << "131072 / 32768" << 25 << "3 / 1" << 33;
    QTest::newRow("below 0 degrees, sizes 0")
        << words(15, {{8, 1000}, {12, quint32(-384)}, {16, 5}, {24, 7}}) << "-1.50" << 100
        << "0 / 5" << 40 << "0 / 7" << 40;
    QTest::newRow("more in use than there is")
        << words(15, {{4, 2000}, {8, 1000}, {16, 11}, {20, 10}, {24, 10}, {28, 10}}) << "0.00"
        << 40 << "10 / 11" << 40 << "10 / 10" << 100;
    // used x 100 wraps at 32 bits: 50,000,000 x 100 would give 7 %.
    QTest::newRow("no 32-bit product")
        << words(15, {{8, 0}, {16, 50000000}, {20, 100000000}, {24, 0xFFFFFFFFu},
                      {28, 0xFFFFFFFFu}})
        << "0.00" << 40 << "100000000 / 50000000" << 50 << "4294967295 / 4294967295" << 100;
}

void TstReportGeneralPages::mcuRecord()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, temperature);
    QFETCH(int, load);
    QFETCH(QString, ram);
    QFETCH(int, ramBar);
    QFETCH(QString, ccm);
    QFETCH(int, ccmBar);
    WDevReportGeneralSys sys(parent, 12);
    // Idle 60 of 100 and 40 of 100 bytes in use put all three MCU bars at 40, the value the
    // table's kept cases expect.
    sys.setMcu(bytes(words(15, {{4, 60}, {8, 100}, {16, 40}, {20, 100}, {24, 40}, {28, 100}})));
    QCOMPARE(reportBar(&sys, Load, Mcu), 40);

    // The uptime is word 0, which the table rows leave out. Writing through data() detaches the
    // fetched copy, so the table's own record stays as it was.
    qToLittleEndian<quint32>(77, record.data());
    sys.setMcu(bytes(record));
    QCOMPARE(reportText(&sys, tr8("Время работы, сек.:"), Mcu), QString("77"));
    QCOMPARE(reportText(&sys, tr8("Время работы, сек.:"), Dsp), QString("-"));
    QCOMPARE(reportText(&sys, tr8("Температура процессора, гр. С:")), temperature);
    QCOMPARE(reportBar(&sys, Load, Mcu), load);
    QCOMPARE(reportText(&sys, RamText), ram);
    QCOMPARE(reportBar(&sys, RamBar), ramBar);
    QCOMPARE(reportText(&sys, CcmText), ccm);
    QCOMPARE(reportBar(&sys, CcmBar), ccmBar);
}

void TstReportGeneralPages::memoryLeds()
{
    WDevReportGeneralSys sys(parent, 1);
    const QString caption = tr8("Статус памяти, RAM | CCM:");
    // Bit 0 of the word at 32 lights the RAM LED and bit 1 the CCM LED; 0xFFFFFFFC shows that
    // higher bits count for nothing. All cases go to one page, so the 0 after the 3 also proves
    // that lit LEDs go out.
    const QList<QPair<quint32, QList<bool>>> cases = {
        {2, {false, true}}, {3, {true, true}}, {0, {false, false}}, {0xFFFFFFFC, {false, false}}};
    for (const auto &c : cases) {
        sys.setMcu(bytes(words(15, {{32, c.first}})));
        QCOMPARE(reportLeds(&sys, caption), c.second);
    }
    // Below level 12 the RAM text has no row.
    QVERIFY(reportText(&sys, RamText).isNull());
}

void TstReportGeneralPages::ethernetState_data()
{
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("duplex");
    // Bit 0 is the link. Without it, speed and mode are dashes whatever the other bits say, as 6
    // shows. 0x0100 sets a bit in byte 1 only, so the link reads as off.
    QTest::newRow("7") << 7u << tr8("Включен") << "100BASE-TX" << "Full duplex";
    QTest::newRow("1") << 1u << tr8("Включен") << "10BASE-T" << "Half duplex";
    QTest::newRow("6") << 6u << tr8("Отключен") << "-" << "-";
    QTest::newRow("only byte 0") << 0x0100u << tr8("Отключен") << "-" << "-";
}

void TstReportGeneralPages::ethernetState()
{
    QFETCH(quint32, flags);
    QFETCH(QString, link);
    QFETCH(QString, speed);
    QFETCH(QString, duplex);
    WDevReportGeneralEth eth(parent, 1);
    // A first record with everything on fills all three texts, so that a link that goes down has
    // old values to replace with dashes.
    eth.setEth(bytes(words(7, {{0, 7}})));
    eth.setEth(bytes(words(7, {{0, flags}})));
    QCOMPARE(reportText(&eth, tr8("Состояние:")), link);
    QCOMPARE(reportText(&eth, tr8("Скорость передачи:")), speed);
    QCOMPARE(reportText(&eth, tr8("Режим работы:")), duplex);
}

void TstReportGeneralPages::countersByCaption()
{
    // Each word its own value, so a row showing another word's shows.
    QMap<int, quint32> set;
    // The value is 1000 plus the offset, so an expected text names its word: 1012 is the word at
    // 12.
    for (int at = 0; at < 60; at += 4)
        set.insert(at, 1000u + quint32(at));
    set[24] = 0xFFFFFFFFu;
    const QByteArray record = words(15, set);

    WDevReportGeneralEth eth(parent, 12);
    eth.setEth(bytes(record.left(28)));
    const QList<QPair<const char *, QString>> ethRows = {
        {"Количество кадров:", "1012"},
        {"Количество единичных коллизии:", "1004"},
        {"Количество множественных коллизий:", "1008"},
        {"Количество кадров, без ошибок:", "4294967295"},
        {"Количество ошибок CRC:", "1016"},
        {"Количество ошибок выравнивания:", "1020"},
    };
    for (const auto &row : ethRows)
        QCOMPARE(reportText(&eth, tr8(row.first)), row.second);

    WDevReportGeneralExt ext(parent, 12);
    ext.setMcu(bytes(record));
    ext.setDsp(bytes(record.left(20)));
    const QList<QPair<const char *, QString>> extRows = {
        {"Количество перегрузок TX FIFO:", "1056"},
        {"Количество ошибок RX:", "1048"},
        {"Количество перегрузок RX FIFO:", "1052"},
        {"Количество перегрузок MCU TX FIFO:", "1044"},
        {"Количество ошибок MCU RX:", "1036"},
        {"Количество перегрузок MCU RX FIFO:", "1040"},
        {"Количество ошибок DSP RX:", "1012"},
        {"Количество перегрузок DSP->MCU:", "1016"},
    };
    for (const auto &row : extRows)
        QCOMPARE(reportText(&ext, tr8(row.first)), row.second);
}

void TstReportGeneralPages::pagesReadOnlyTheirRecords()
{
    WDevReportGeneralSys sys(parent, 12);
    // The extent is the end of the furthest field in the page's row table. For the DSP record that
    // is the uptime alone; the idle and reference words at 4 and 8 feed the load bars outside that
    // table and are not counted.
    QCOMPARE(sys.fieldExtent(WDevReportGeneralSys::Dsp), 4);
    QCOMPARE(sys.fieldExtent(WDevReportGeneralSys::Mcu), 36);
    WDevReportGeneralEth eth(parent, 12);
    QVERIFY(eth.fieldExtent() <= 28);
    WDevReportGeneralExt ext(parent, 12);
    QCOMPARE(ext.fieldExtent(WDevReportGeneralExt::Dsp), 20);
    QCOMPARE(ext.fieldExtent(WDevReportGeneralExt::Mcu), 60);
}

QTEST_MAIN(TstReportGeneralPages)
#include "tst_reportgeneralpages.moc"
