// The port pages of the radio port window, fed with tiny port records (most
// bytes 0, a few set) and read as a user reads them: by row caption.

#include "reportprobe.h"

#include "monitor/report/port/tportpages.h"
#include "monitor/report/port/wdevreportportapx.h"
#include "monitor/report/port/wdevreportportaud.h"
#include "monitor/report/port/wdevreportportdm.h"
#include "monitor/report/port/wdevreportportgm.h"
#include "monitor/report/port/wdevreportportrep.h"
#include "monitor/report/port/wdevreportportsm.h"
#include "monitor/report/port/wdevreportporttm.h"
#include "kit/tpinlabels.h"
#include "kit/ttexts.h"

#include <QtTest>

#include <cstring>
#include <memory>

using namespace ReportProbe;

namespace {

// The numbers are the contract: they go as a quint8 straight to makePortPage(), which picks the
// page class by them. The tables below store them as int and the tests narrow them back.
enum Type : quint8 { Aud = 0, Sm = 1, Gm = 2, Rep = 3, Dm = 4, Apx = 5, Tm = 6 };

// Captions as the pages write them ("C" Latin where it begins a word so).
const char *const IpChannels = "Подключение к IP каналам:";
const char *const Terminals = "Подключение терминалов управления:";
const char *const TerminalPtt = "Состояние РТТ терминалов управления:";
const char *const CommandBuffer = "Загрузка буфера команд:";
const char *const IpBuffer = "Загрузка буфера IP каналов:";
const char *const Resets = "Счетчик сброса синхронизации IP каналов:";
const char *const Timer = "Таймер синхронизации IP каналов, мсек:";
// Rows are found by comparing caption text, so a Latin letter and its Cyrillic twin are different
// here. A caption retyped with the other letter finds no row, and read() then gives "(no row)".
const char *const Radio = "Cоединение с радиостанцией:";
const char *const CsqVoxDet = "Cигналы, CSQ|VOX|DET:";
const char *const MotorolaSignals = "Cигналы, SPKR|CALL|CSQ|VOX|DET:";
const char *const Bat = "Контакт BAT, напряжение В:";
const char *const Rssi = "Контакт RSSI, напряжение В:";
const char *const Contacts = "Активный уровень контактов:";
const char *const TmRadios = "Подключение к радиостанциям:";
const char *const TmCsq = "Состояние CSQ радиостанций:";
const char *const TmStatus = "Статус порта:";
const char *const TmSignals = "Cигналы PTT|VOX|DET:";
const char *const TmHook = "Сигнал HOOK:";
const char *const RepTimer = "Таймер сброса РТТ, сек.:";
// GmLink, GmBat and GmVdd name rows with two values, an LED and a text, so their expected strings
// hold a "|", as in "0|-".
const char *const GmLink = "Cоединение с радиостанцией[Состояние]:";
const char *const GmPtt = "Состояние РТТ радиостанции:";
const char *const GmSignals = "Cигналы, VOX|DET:";
const char *const GmTxd = "Загрузка буфера TXD:";
const char *const GmRxd = "Загрузка буфера RXD:";
const char *const GmErrors = "Количество ошибок при приеме:";
const char *const GmRetries = "Количество повторных передач:";
const char *const GmBat = "Состояние линии BAT [напряжение, В]:";
const char *const GmVdd = "Состояние линии VDD [напряжение, В]:";
const char *const AudPort = "Подключение аудио порта:";
const char *const AudVox = "Статус детектора сигнала (VOX):";
// This row is on the audio page from level 12 on. The page tests that build their pages at the
// default level 1 do not expect it.
const char *const AudBuffer = "Загрузка буфера терминалов:";

using Bytes = std::initializer_list<QPair<int, const char *>>;

// A port record as the window hands it: the whole buffer, zero but for the
// bytes given (offset, hex as they lie in the record).
QByteArray record(Bytes set)
{
    // The buffer has the full PortRecordMax length whatever the page type, so one helper serves
    // pages with shorter records too.
    QByteArray out(PortRecordMax, '\0');
    for (const auto &s : set) {
        const QByteArray bytes = QByteArray::fromHex(s.second);
        // Replacing as many bytes as are written keeps the length and the later offsets in place,
        // as long as offset plus bytes stays inside the buffer. Numbers are written low byte
        // first: {4, "00e1f505"} puts 0x05F5E100, 100,000,000, at bytes 4-7.
        out.replace(s.first, bytes.size(), bytes);
    }
    return out;
}

// The pointer goes into the array's own storage, so it is good while that array lives unchanged. A
// temporary lasts to the end of the full expression, which covers a setData() call.
const uchar *data(const QByteArray &bytes)
{
    return reinterpret_cast<const uchar *>(bytes.constData());
}

// Every bar at 40 (2 of 5), so a case shows whether a bar kept its value.
const QByteArray BarsAt40 = record({{4, "05"}, {8, "02"}, {54, "0500"}, {56, "0200"}});

// The page has two owners, the pointer and its Qt parent. That works because a child deleted first
// takes itself off its parent's list, so the page has to go before cleanup() deletes the parent.
// The result is null for a type that has no page.
std::unique_ptr<WDevReportPage> makePage(quint8 type, QWidget *parent, int level = 1)
{
    return std::unique_ptr<WDevReportPage>(makePortPage(type, parent, level));
}

// What the row shows: a label's text, a bar's value, LEDs as 1 and 0; the
// values of a row with two of them joined by "|".
QString read(QWidget *page, const QString &caption)
{
    QStringList values;
    for (QWidget *w : valuesFor(page, caption)) {
        if (auto *label = qobject_cast<QLabel *>(w))
            values << label->text();
        else if (auto *bar = qobject_cast<QProgressBar *>(w))
            values << QString::number(bar->value());
        else if (auto *leds = dynamic_cast<WGraphicsLed *>(w)) {
            // LED 0 comes first in the string, so the text runs in the order of the LED indexes:
            // with only LED 2 of 3 lit it is "001".
            QString on;
            for (int i = 0; i < leds->count(); ++i)
                on += leds->isOn(uchar(i)) ? '1' : '0';
            values << on;
        }
    }
    // A missing row gives a text that no real value equals, so a wrong caption fails the
    // comparison with a readable message instead of looking like an empty value.
    return values.isEmpty() ? QStringLiteral("(no row)") : values.join(QLatin1Char('|'));
}

// Everything the page shows, row by row.
QStringList snapshot(QWidget *page)
{
    // Two snapshots are equal only if the captions, their order and the values agree, so a row
    // that appears or vanishes shows up as well as a changed value.
    QStringList out;
    for (const QString &caption : reportRows(page))
        out << caption + QStringLiteral(" = ") + read(page, caption);
    return out;
}

QString header(QWidget *page)
{
    // Item 0 of the page's layout is taken to be the title. If it is no QLabel the result is
    // empty, and the comparison with the expected title fails.
    auto *label = qobject_cast<QLabel *>(page->layout()->itemAt(0)->widget());
    return label ? shown(label) : QString();
}

QStringList texts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *t : list)
        out << tr8(t);
    return out;
}

void caseColumns()
{
    // The columns must exist before the first row is added, and their order is the order in which
    // addCase() streams its values. runCase() fetches them by these names.
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
}

void addCase(const char *name, Bytes set, const char *caption, const QString &shown)
{
    QTest::newRow(name) << record(set) << tr8(caption) << shown;
}

// The buffer bar cases every contact page shares (bytes 4-11).
void bufferCases(const char *caption)
{
    // The percentage is cut, not rounded: 1 x 100 / 3 gives 33, and 2 of 3 further down gives 66.
    addCase("buffer 1 of 3", {{4, "03"}, {8, "01"}}, caption, "33");
    // An empty buffer size must not be divided by. It counts as 0 percent and is drawn, unlike the
    // next case: the bar leaves the 40 it had.
    addCase("buffer size 0 shows 0", {{8, "07"}}, caption, "0");
    // 7 of 5 would be 140 percent. The page skips such a value, so the bar stays at the 40 that
    // runCase() drew with BarsAt40.
    addCase("buffer above its size keeps the bar", {{4, "05"}, {8, "07"}}, caption, "40");
    // 50,000,000 x 100 wraps at 32 bits and would show 7.
    addCase("buffer percentage in 64 bits", {{4, "00e1f505"}, {8, "80f0fa02"}}, caption, "50");
    // The largest values of both words: a signed read would make them -1, and the product with 100
    // needs more than 32 bits.
    addCase("buffer all bits", {{4, "ffffffff"}, {8, "ffffffff"}}, caption, "100");
}

void headCases()
{
    // The counter is unsigned over its whole range; read as a signed number it would show -1.
    addCase("resets all bits", {{12, "ffffffff"}}, Resets, "4294967295");
    addCase("timer 0", {}, Timer, "0.00");
    // One timer unit is 31.25 ms: 3 units make 93.75 and 32 make 1000.00.
    addCase("timer 3", {{16, "03"}}, Timer, "93.75");
    addCase("timer 32", {{16, "20"}}, Timer, "1000.00");
}

void voltCases()
{
    // The voltage is a 16-bit word in steps of 1/4096 V. Bytes 00 10 are 0x1000 = 4096, so 1.0000;
    // 0xFFFF gives 65535 / 4096 = 15.9998; 0x7800 = 30720 gives 7.5000.
    addCase("BAT 1 V", {{28, "0010"}}, Bat, "1.0000");
    addCase("BAT maximum", {{28, "ffff"}}, Bat, "15.9998");
    // The two bytes after the voltage are set while the voltage is 0. A page that read 32 bits
    // here would show something other than 0.0000.
    addCase("BAT leaves its reserved word", {{30, "ffff"}}, Bat, "0.0000");
    addCase("RSSI 7.5 V", {{32, "0078"}}, Rssi, "7.5000");
    addCase("RSSI leaves its reserved word", {{34, "ffff"}}, Rssi, "0.0000");
}

} // namespace

class TstReportPort : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each data row, not just each function, so every
    // row starts with a fresh parent.
    void init();
    void cleanup();

    void everyPage_data();
    void everyPage();
    void readsOnlyItsRecord_data();
    void readsOnlyItsRecord();
    void bitRowsInLabelOrder_data();
    void bitRowsInLabelOrder();
    void radioIo_data();
    void radioIo();
    void motorola_data();
    void motorola();
    void terminal_data();
    void terminal();
    void repeater_data();
    void repeater();
    void gm_data();
    void gm();
    void gmPairRows();
    void audio_data();
    void audio();
    void audioBufferAtLevel12();
    void noTypeWithoutPage();

private:
    void runCase(quint8 type, int level = 1);

    QWidget *parent = nullptr;
};

void TstReportPort::init()
{
    parent = new QWidget;
    // The fixed width makes the page geometry the same on every desktop; gmPairRows() computes the
    // expected bar width from it.
    parent->setFixedSize(380, 300);
}

void TstReportPort::cleanup()
{
    // The tests hold their pages in local smart pointers, so these are already gone here, also
    // after a comparison that failed and returned early.
    delete parent;
}

void TstReportPort::runCase(quint8 type, int level)
{
    // Inside this function record and shown are the fetched values and hide the helper functions
    // of the same names.
    QFETCH(QByteArray, record);
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    auto page = makePage(type, parent, level);
    // Two records go into the same page. The first puts the bars at 40, so a bar that the second
    // record must leave alone can be told from one set to 0. It also shows that the other values
    // follow the newer record.
    page->setData(data(BarsAt40));
    page->setData(data(record));
    // QCOMPARE returns from this function only, not from the caller, so it stays the last step,
    // and callers do nothing after runCase().
    QCOMPARE(read(page.get(), caption), shown);
}

void TstReportPort::everyPage_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("rows");
    // The rows are listed from top to bottom, and the order is part of the check. At level 1 the
    // audio page ends with the VOX row.
    QTest::newRow("audio transit") << int(Aud) << tr8("Режим интерфейса - ТРАНЗИТ АУДИО")
                                   << texts({IpChannels, Terminals, Resets, AudPort, AudVox});
    QTest::newRow("radio IO") << int(Sm) << tr8("Режим интерфейса - RADIO IO")
                              << texts({IpChannels, Terminals, TerminalPtt, CommandBuffer, Resets,
                                        Timer, Radio, CsqVoxDet, Bat, Rssi, Contacts});
    QTest::newRow("GM") << int(Gm) << tr8("Режим интерфейса MOTOROLA GM")
                        << texts({IpChannels, Terminals, TerminalPtt, Resets, Timer, GmLink, GmPtt,
                                  GmSignals, GmTxd, GmRxd, GmErrors, GmRetries, GmBat, GmVdd});
    QTest::newRow("repeater") << int(Rep) << tr8("Режим интерфейса РЕТРАНСЛЯТОР")
                              << texts({IpChannels, Terminals, TerminalPtt, CommandBuffer, Resets,
                                        Timer, Radio, RepTimer, CsqVoxDet, Bat, Rssi, Contacts});
    // Both pages must have the same rows in the same order; just the last word of the title
    // differs.
    const QList<QPair<Type, const char *>> motorola = {{Dm, "DM"}, {Apx, "APX"}};
    for (const auto &m : motorola)
        QTest::newRow(m.second) << int(m.first) << tr8("Режим интерфейса MOTOROLA ") + m.second
                                << texts({IpChannels, Terminals, TerminalPtt, IpBuffer, Resets,
                                          Timer, Radio, MotorolaSignals, Bat, Rssi, Contacts});
    QTest::newRow("terminal") << int(Tm) << tr8("Режим интерфейса ТЕРМИНАЛ IO")
                              << texts({IpChannels, TmRadios, TmCsq, CommandBuffer, Resets, Timer,
                                        TmStatus, TmSignals, TmHook, Contacts});
}

void TstReportPort::everyPage()
{
    QFETCH(int, type);
    QFETCH(QString, header);
    QFETCH(QStringList, rows);
    auto page = makePage(quint8(type), parent);
    QCOMPARE(page->objectName(), tr8("Общая"));
    // The leading :: is needed because the fetched variable header hides the function of that
    // name.
    QCOMPARE(::header(page.get()), header);
    QCOMPARE(reportRows(page.get()), rows);

    // Before the first record: "-", bars at 0, LEDs off.
    for (const QString &caption : rows) {
        const QString value = read(page.get(), caption);
        // The accepted forms are a text "-", a bar "0", a row of LEDs such as "00000000", and the
        // LED with text of the GM page, "0|-". A caption without a row gives "(no row)" and fails.
        QVERIFY2(value == "-" || value == "0" || value.count('0') == value.size() || value == "0|-",
                 qPrintable(caption + " = " + value));
    }

    // No text is cut where the desktop's font is wider than the layout, also
    // with the widest values: every word full, the longest link state.
    parent->show();
    page->show();
    // All bits set gives the longest numbers, such as 4294967295 for the resets. The link state
    // needs its own value: 0xFFFF would show the short "-", while 5 shows one of the longest state
    // texts.
    QByteArray widest(PortRecordMax, '\xff');
    widest[50] = 5;
    widest[51] = 0;
    // The empty array stands for the page before its first record, so the widths are checked once
    // with the initial texts and once with the widest.
    for (const QByteArray &shownRecord : {QByteArray(), widest}) {
        if (!shownRecord.isEmpty())
            page->setData(data(shownRecord));
        // Layouts are applied when events are handled. Without this step the labels could still
        // have the widths from before the new texts.
        QCoreApplication::processEvents();
        for (QLabel *label : page->findChildren<QLabel *>()) {
            // Hidden labels take no part in the layout, so their width says nothing.
            if (label->isVisibleTo(page.get()) && !label->text().isEmpty())
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        }
    }
}

void TstReportPort::readsOnlyItsRecord_data()
{
    QTest::addColumn<int>("type");
    // The column named type holds an index into PortPageKinds, not a record type; the row is named
    // by the type found there. A kind added to that table is tested without a change here.
    for (int i = 0; i < PortPageKindCount; ++i)
        QTest::newRow(qPrintable(QString::number(PortPageKinds[i].type))) << i;
}

void TstReportPort::readsOnlyItsRecord()
{
    QFETCH(int, type);
    const TPortPageKind &kind = PortPageKinds[type];
    // Level 12 adds the buffer row to the audio page, so both levels are needed to cover what a
    // page reads.
    for (int level : {1, 12}) {
        auto page = makePage(kind.type, parent, level);
        // This checks the extent the page declares for its fields; the exact buffer below checks
        // what it really reads.
        QVERIFY(page->fieldExtent() <= kind.recordBytes);
        // A buffer of exactly the record's bytes: a read beyond it fails the
        // test under AddressSanitizer, the page's own code included.
        std::unique_ptr<uchar[]> exact(new uchar[size_t(kind.recordBytes)]);
        std::memset(exact.get(), 0xFF, size_t(kind.recordBytes));
        page->setData(exact.get());

        // A zero record then shows what it shows on a fresh page: nothing of
        // the record before stays.
        const QByteArray zero(PortRecordMax, '\0');
        // Zero is a good second record because a buffer size of 0 draws the bar at 0. A size
        // smaller than the fill would keep the old bar by design, and the snapshots would differ.
        page->setData(data(zero));
        auto fresh = makePage(kind.type, parent, level);
        fresh->setData(data(zero));
        QCOMPARE(snapshot(page.get()), snapshot(fresh.get()));
    }
}

void TstReportPort::bitRowsInLabelOrder_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("pins"); // labelled with the pins, else numbered 1-8
    // Each row gives the first byte and the width of the word behind an LED row. The same caption
    // can lie elsewhere on another page: the terminals' PTT word is 4 bytes at 40 on Sm, 2 bytes
    // at 38 on Rep and 2 bytes at 44 on Gm.
    const struct
    {
        Type type;
        const char *caption;
        int at, width;
        bool pins;
    } rows[] = {
        {Sm, IpChannels, 20, 4, false},   {Sm, Terminals, 24, 4, false},
        {Sm, TerminalPtt, 40, 4, false},  {Sm, Contacts, 44, 4, true},
        {Dm, TerminalPtt, 40, 4, false},  {Dm, Contacts, 44, 4, true},
        {Apx, TerminalPtt, 40, 4, false}, {Apx, Contacts, 44, 4, true},
        {Tm, IpChannels, 20, 4, false},   {Tm, TmRadios, 24, 4, false},
        {Tm, TmCsq, 40, 4, false},        {Tm, Contacts, 38, 2, true},
        {Rep, Terminals, 24, 4, false},   {Rep, TerminalPtt, 38, 2, false},
        {Rep, Contacts, 42, 2, true},     {Gm, IpChannels, 20, 4, false},
        {Gm, Terminals, 24, 4, false},    {Gm, TerminalPtt, 44, 2, false},
        {Aud, IpChannels, 20, 4, false},  {Aud, Terminals, 24, 4, false},
    };
    for (const auto &r : rows) {
        // The type number leads the name because captions repeat between pages, and row names
        // should tell them apart.
        QTest::newRow(qPrintable(QString("%1 %2").arg(int(r.type)).arg(tr8(r.caption))))
            << int(r.type) << tr8(r.caption) << r.at << r.width << r.pins;
    }
}

void TstReportPort::bitRowsInLabelOrder()
{
    QFETCH(int, type);
    QFETCH(QString, caption);
    QFETCH(int, at);
    QFETCH(int, width);
    QFETCH(bool, pins);
    auto page = makePage(quint8(type), parent);
    QStringList labels;
    for (int n = 0; n < 8; ++n)
        labels << (pins ? tr8(pinLabel(n)) : QString::number(n + 1));
    // The labels are checked before the bits, as the loop below relies on LED n standing under
    // label n.
    QCOMPARE(reportLedLabels(page.get(), caption), labels);

    // Bit n lights the LED labelled n: "3" .. "19", or 1 .. 8.
    for (int n = 0; n < 8; ++n) {
        QByteArray bytes = record({});
        // One bit at a time: for n = 3 the byte is 0x08 and the row must read "00010000". Two
        // swapped LEDs would fail, which a record with all bits set would not show.
        bytes[at + n / 8] = char(1 << (n % 8));
        page->setData(data(bytes));
        QString expected(8, '0');
        expected[n] = '1';
        QCOMPARE(read(page.get(), caption), expected);
    }
    // The bits above 7 of the word light nothing; the bytes after it are
    // another field's.
    QByteArray high = record({});
    // The word lies low byte first, so the bytes from at + 1 hold bits 8 and up: 8-31 for a width
    // of 4, 8-15 for a width of 2.
    for (int i = 1; i < width; ++i)
        high[at + i] = char(0xFF);
    page->setData(data(high));
    QCOMPARE(read(page.get(), caption), QString(8, '0'));
    QByteArray after = record({});
    // The first byte behind the word is set. For the PTT row on Rep, at 38 with a width of 2, that
    // is byte 40, the low byte of the reset timer, so a 4-byte read would reach it.
    after[at + width] = char(0xFF);
    page->setData(data(after));
    QCOMPARE(read(page.get(), caption), QString(8, '0'));
}

void TstReportPort::radioIo_data()
{
    caseColumns();
    bufferCases(CommandBuffer);
    headCases();
    voltCases();
    // Byte 2 carries two flags for two rows: bit 1 is the radio and bit 2 is DET. 0xF9 is the
    // complement of 0x06, so it shows that no other bit lights them.
    addCase("byte 2 0x06: radio", {{2, "06"}}, Radio, "1");
    addCase("byte 2 0x06: DET", {{2, "06"}}, CsqVoxDet, "001");
    addCase("byte 2 other bits: no radio", {{2, "f9"}}, Radio, "0");
    addCase("byte 2 other bits: no DET", {{2, "f9"}}, CsqVoxDet, "000");
    // CSQ and VOX come from byte 36 but DET from byte 2, so the third LED stays off here though
    // the three share a row.
    addCase("byte 36 0x06: CSQ and VOX", {{36, "06"}}, CsqVoxDet, "110");
    addCase("byte 36 other bits", {{36, "f9"}}, CsqVoxDet, "000");
}

void TstReportPort::radioIo()
{
    runCase(Sm);
}

void TstReportPort::motorola_data()
{
    // The type goes in front of the common columns, so the rows below must stream it first.
    // runCase() does not see it; motorola() fetches it and passes it on.
    QTest::addColumn<int>("type");
    caseColumns();
    // The DM and APX pages decode alike: every case on both.
    const QList<QPair<Type, const char *>> pages = {{Dm, " DM"}, {Apx, " APX"}};
    for (const auto &m : pages) {
        const auto add
            = [&m](const char *name, Bytes set, const char *caption, const QString &shown) {
                  QTest::newRow(qPrintable(QString(name) + m.second))
                      << int(m.first) << record(set) << tr8(caption) << shown;
              };
        // 0x1E is bits 1 to 4, one for each of the first four LEDs. Bits 0 and 5 on either side
        // light nothing, as the next two cases show.
        add("SPKR, CALL, CSQ, VOX", {{36, "1e"}}, MotorolaSignals, "11110");
        add("byte 36 bit 0", {{36, "01"}}, MotorolaSignals, "00000");
        add("byte 36 bit 5", {{36, "20"}}, MotorolaSignals, "00000");
        add("CSQ alone", {{36, "08"}}, MotorolaSignals, "00100");
        add("DET without the radio", {{2, "04"}}, MotorolaSignals, "00001");
        add("DET: no radio", {{2, "04"}}, Radio, "0");
        add("radio alone", {{2, "02"}}, Radio, "1");
        add("radio: no DET", {{2, "02"}}, MotorolaSignals, "00000");
        add("IP channel buffer 3 of 4", {{4, "04"}, {8, "03"}}, IpBuffer, "75");
        add("IP channel buffer above its size", {{4, "04"}, {8, "05"}}, IpBuffer, "40");
        add("IP channel buffer in 64 bits", {{4, "00e1f505"}, {8, "80f0fa02"}}, IpBuffer, "50");
        add("timer 32", {{16, "20"}}, Timer, "1000.00");
        add("BAT 1 V", {{28, "0010"}}, Bat, "1.0000");
        add("RSSI 7.5 V", {{32, "0078"}}, Rssi, "7.5000");
        add("resets all bits", {{12, "ffffffff"}}, Resets, "4294967295");
    }
}

void TstReportPort::motorola()
{
    QFETCH(int, type);
    runCase(quint8(type));
}

void TstReportPort::terminal_data()
{
    caseColumns();
    bufferCases(CommandBuffer);
    headCases();
    // HOOK is bit 2, between PTT at bit 1 and VOX at bit 3, but has a row of its own. 0x0E
    // therefore gives "110" in the signals row and "1" in the HOOK row.
    addCase("PTT, HOOK, VOX: signals", {{36, "0e"}}, TmSignals, "110");
    addCase("PTT, HOOK, VOX: HOOK", {{36, "0e"}}, TmHook, "1");
    addCase("HOOK alone: signals", {{36, "04"}}, TmSignals, "000");
    addCase("HOOK alone", {{36, "04"}}, TmHook, "1");
    addCase("VOX alone", {{36, "08"}}, TmSignals, "010");
    addCase("VOX: no HOOK", {{36, "08"}}, TmHook, "0");
    addCase("byte 2 0x06: port status", {{2, "06"}}, TmStatus, "1");
    addCase("byte 2 0x06: DET", {{2, "06"}}, TmSignals, "001");
    addCase("byte 2 bit 2: no port status", {{2, "04"}}, TmStatus, "0");
}

void TstReportPort::terminal()
{
    runCase(Tm);
}

void TstReportPort::repeater_data()
{
    caseColumns();
    bufferCases(CommandBuffer);
    headCases();
    voltCases();
    addCase("PTT reset timer 300", {{40, "2c01"}}, RepTimer, "300");
    addCase("PTT reset timer maximum", {{40, "ffff"}}, RepTimer, "65535");
    // The timer word ends at byte 41, and byte 42 belongs to the contacts. A 32-bit read would
    // give 0x00FF0001 instead of 1.
    addCase("PTT reset timer is 16 bits", {{40, "0100"}, {42, "ff"}}, RepTimer, "1");
    addCase("CSQ and VOX", {{36, "06"}}, CsqVoxDet, "110");
    addCase("DET", {{2, "04"}}, CsqVoxDet, "001");
    addCase("radio", {{2, "02"}}, Radio, "1");
}

void TstReportPort::repeater()
{
    runCase(Rep);
}

void TstReportPort::gm_data()
{
    caseColumns();
    const QString off = tr8("  [ Отключено ]");
    // The link states 0-6, and "-" above.
    const QList<QPair<const char *, const char *>> states = {
        {"00", "  [ Отключено ]"},
        {"01", "  [ Включение 0 ]"},
        {"02", "  [ Включение 1 ]"},
        {"03", "  [ Включение 2 ]"},
        {"04", "  [ Работа ]"},
        {"05", "  [ Выключение 0 ]"},
        {"06", "  [ Выключение 1 ]"},
        {"07", "-"},
        {"ff", "-"},
    };
    for (const auto &s : states) {
        // Byte 2 stays 0 in these records, so the link LED is off in each of them: the state text
        // does not depend on the LED.
        QTest::newRow(qPrintable(QString("link state 0x") + s.first))
            << record({{50, s.first}}) << tr8(GmLink) << "0|" + tr8(s.second);
    }
    // Bytes 00 01 are 256. Reading just the low byte would give state 0 and its text instead of
    // "-".
    addCase("link state 256", {{50, "0001"}}, GmLink, "0|-");
    addCase("link up, working", {{2, "02"}, {50, "04"}}, GmLink, "1|" + tr8("  [ Работа ]"));
    addCase("byte 2 0x07: link", {{2, "07"}}, GmLink, "1|" + off);
    addCase("byte 2 0x07: DET", {{2, "07"}}, GmSignals, "01");
    addCase("byte 2 0x07: BAT line", {{2, "07"}}, GmBat, "1|  [ 0.0000 ]");
    addCase("byte 46 0x0C: VOX", {{46, "0c"}}, GmSignals, "10");
    addCase("byte 46 0x0C: VDD line", {{46, "0c"}}, GmVdd, "1|  [ 0.0000 ]");
    addCase("byte 46 0x03: no VOX", {{46, "03"}}, GmSignals, "00");
    addCase("byte 46 0x03: no VDD line", {{46, "03"}}, GmVdd, "0|  [ 0.0000 ]");
    // Any value but 0 lights the LED, and the whole 16-bit word counts: the low byte of 256 is 0.
    addCase("radio PTT 256", {{48, "0001"}}, GmPtt, "1");
    addCase("radio PTT 1", {{48, "01"}}, GmPtt, "1");
    // The bytes on both sides of the word at 48 are set, so a read that begins too early or ends
    // too late lights the LED.
    addCase("radio PTT 0", {{47, "ff"}, {50, "ff"}}, GmPtt, "0");
    addCase("BAT 7.5 V", {{28, "0078"}}, GmBat, "0|  [ 7.5000 ]");
    addCase("VDD 1 V", {{32, "0010"}}, GmVdd, "0|  [ 1.0000 ]");
    addCase("TXD 2 of 3", {{54, "0300"}, {56, "0200"}}, GmTxd, "66");
    addCase("TXD size 0 shows 0", {{56, "0700"}}, GmTxd, "0");
    // TXD has its own pair of 16-bit words, size at 54 and fill at 56. BarsAt40 fills these as
    // well, so the kept value is 40 here too.
    addCase("TXD above its size keeps the bar", {{54, "0300"}, {56, "0400"}}, GmTxd, "40");
    addCase("TXD 16 bits", {{54, "ffff"}, {56, "ffff"}}, GmTxd, "100");
    addCase("RXD 1 of 3", {{4, "03"}, {8, "01"}}, GmRxd, "33");
    addCase("RXD size 0 shows 0", {{8, "07"}}, GmRxd, "0");
    addCase("RXD in 64 bits", {{4, "00e1f505"}, {8, "80f0fa02"}}, GmRxd, "50");
    addCase("receive errors all bits", {{36, "ffffffff"}}, GmErrors, "4294967295");
    addCase("retransmissions", {{40, "2a"}}, GmRetries, "42");
    // The retransmission counter is not the terminals' PTT word.
    addCase("retransmissions light no PTT", {{40, "ff"}}, TerminalPtt, "00000000");
    addCase("timer 3", {{16, "03"}}, Timer, "93.75");
    addCase("resets all bits", {{12, "ffffffff"}}, Resets, "4294967295");
}

void TstReportPort::gm()
{
    runCase(Gm);
}

void TstReportPort::gmPairRows()
{
    auto page = makePage(Gm, parent);
    QList<QGridLayout *> groups = grids(page.get());
    // Checked first, because groups.at(1) needs a second grid.
    QCOMPARE(groups.size(), 2);
    QGridLayout *pairs = groups.at(1);
    QCOMPARE(pairs->columnCount(), 3);
    // A row's one value spans both value columns; two values take one each.
    const QList<QPair<const char *, int>> spans = {
        {GmLink, 1},   {GmPtt, 2},     {GmSignals, 2}, {GmTxd, 2}, {GmRxd, 2},
        {GmErrors, 2}, {GmRetries, 2}, {GmBat, 1},     {GmVdd, 1},
    };
    for (int r = 0; r < spans.size(); ++r) {
        QCOMPARE(cellText(pairs, r, 0), tr8(spans.at(r).first));
        int row, column, rows, columns;
        // The span is not kept in the widget; the grid gives it for an item index, so the cell's
        // widget is looked up first.
        pairs->getItemPosition(pairs->indexOf(pairs->itemAtPosition(r, 1)->widget()), &row, &column,
                               &rows, &columns);
        QCOMPARE(columns, spans.at(r).second);
        QCOMPARE(pairs->rowMinimumHeight(r), 20);
    }
    // The bars fill the two value columns: 0.30 of the width the page was
    // given, less 2.
    auto *txd = firstValue<QProgressBar>(page.get(), tr8(GmTxd), QString());
    // With the parent 380 wide and no contents margins this is 0.30 x 380 - 2 = 112.
    QCOMPARE(txd->width(), int(0.30 * parent->contentsRect().width() - 2));
}

void TstReportPort::audio_data()
{
    caseColumns();
    addCase("audio port", {{2, "02"}}, AudPort, "1");
    addCase("byte 2 bit 0: no audio port", {{2, "01"}}, AudPort, "0");
    addCase("byte 2 bit 2: no audio port", {{2, "04"}}, AudPort, "0");
    addCase("VOX", {{36, "02"}}, AudVox, "1");
    addCase("byte 36 bit 2: no VOX", {{36, "04"}}, AudVox, "0");
    addCase("resets all bits", {{12, "ffffffff"}}, Resets, "4294967295");
    addCase("terminals' buffer 1 of 3", {{4, "03"}, {8, "01"}}, AudBuffer, "33");
    addCase("terminals' buffer size 0", {{8, "07"}}, AudBuffer, "0");
    addCase("terminals' buffer above its size", {{4, "03"}, {8, "04"}}, AudBuffer, "40");
    addCase("terminals' buffer in 64 bits", {{4, "00e1f505"}, {8, "80f0fa02"}}, AudBuffer, "50");
}

void TstReportPort::audio()
{
    // The terminals' buffer row needs level 12; at a lower level its cases would find no row to
    // read.
    runCase(Aud, 12);
}

void TstReportPort::audioBufferAtLevel12()
{
    // 11 and 12 are the two sides of the limit; 1 and 5 show that the row does not appear further
    // down.
    for (int level : {1, 5, 11, 12}) {
        auto page = makePage(Aud, parent, level);
        QList<QGridLayout *> groups = grids(page.get());
        QCOMPARE(groups.size(), 2);
        QStringList second;
        for (int r = 0; r < groups.at(1)->rowCount(); ++r)
            second << cellText(groups.at(1), r, 0);
        // rowCount() can include grid rows without a caption, so the empty texts are dropped
        // before the comparison.
        second.removeAll(QString());
        QCOMPARE(second,
                 level == 12 ? texts({AudPort, AudVox, AudBuffer}) : texts({AudPort, AudVox}));
        // No bar shows anywhere below 12.
        const auto bars = page->findChildren<QProgressBar *>();
        // The bar object exists at each of these levels. What the level changes is its visibility,
        // and isVisibleTo() answers that without the page being shown.
        QCOMPARE(bars.size(), 1);
        QCOMPARE(bars.first()->isVisibleTo(page.get()), level == 12);
    }
}

void TstReportPort::noTypeWithoutPage()
{
    const QList<QPair<int, const char *>> classes = {
        {Aud, "WDevReportPortAud"}, {Sm, "WDevReportPortSm"}, {Gm, "WDevReportPortGm"},
        {Rep, "WDevReportPortRep"}, {Dm, "WDevReportPortDm"}, {Apx, "WDevReportPortApx"},
        {Tm, "WDevReportPortTm"},
    };
    for (const auto &c : classes) {
        auto page = makePage(quint8(c.first), parent);
        QVERIFY(page);
        // The class name comes from the meta-object, so a page class without Q_OBJECT would report
        // its base class here and fail.
        QCOMPARE(page->metaObject()->className(), c.second);
    }
    // A type without a page must give null and not some default page, so a caller has to test the
    // result before using it.
    for (int type : {8, 255})
        QVERIFY(!makePage(quint8(type), parent));
}

QTEST_MAIN(TstReportPort)
#include "tst_reportport.moc"
