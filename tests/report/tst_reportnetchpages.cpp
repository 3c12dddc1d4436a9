// The pages of the IP channel statistics window (LCP, TCP, RTP, jitter
// buffer), fed with small records and read by row caption.

#include "reportprobe.h"

#include "kit/ttexts.h"
#include "monitor/report/network/wdevreportnetjbuf.h"
#include "monitor/report/network/wdevreportnetlcp.h"
#include "monitor/report/network/wdevreportnetrtp.h"
#include "monitor/report/network/wdevreportnettcp.h"

#include <QtEndian>
#include <QtTest>

#include <memory>

using namespace ReportProbe;

namespace {

// A record as a page gets it, built field by field.
struct Rec
{
    explicit Rec(int size)
        : bytes(size, '\0')
    {
    }
    Rec &u16(int at, quint16 v)
    {
        qToLittleEndian<quint16>(v, bytes.data() + at);
        return *this;
    }
    Rec &u32(int at, quint32 v)
    {
        qToLittleEndian<quint32>(v, bytes.data() + at);
        return *this;
    }
    Rec &be32(int at, quint32 v)
    {
        qToBigEndian<quint32>(v, bytes.data() + at);
        return *this;
    }
    Rec &raw(int at, const char *hex)
    {
        const QByteArray b = QByteArray::fromHex(hex);
        bytes.replace(at, b.size(), b);
        return *this;
    }
    const uchar *data() const { return reinterpret_cast<const uchar *>(bytes.constData()); }

    QByteArray bytes;
};

// What a row shows: its value and, for a pair, the second one.
struct Shown
{
    const char *caption;
    const char *first;
    const char *second; // null: no pair
    const char *under; // section title; null: any
};

void expectRows(QWidget *page, const QVector<Shown> &rows)
{
    for (const Shown &s : rows) {
        const QString under = s.under ? tr8(s.under) : QString();
        const QString what = QStringLiteral("%1 (%2)").arg(tr8(s.caption), under);
        QVERIFY2(reportText(page, tr8(s.caption), under) == QString::fromLatin1(s.first),
                 qPrintable(what + ": " + reportText(page, tr8(s.caption), under)));
        if (s.second)
            QVERIFY2(reportSecond(page, tr8(s.caption), under) == QString::fromLatin1(s.second),
                     qPrintable(what + ": " + reportSecond(page, tr8(s.caption), under)));
    }
}

// A page of a kind: "lcp", "tcp", "rtp" or "jbuf".
std::unique_ptr<WDevReportPage> makePage(const QString &kind, QWidget *parent)
{
    if (kind == "lcp")
        return std::make_unique<WDevReportNetLcp>(parent, 1, QString());
    if (kind == "tcp")
        return std::make_unique<WDevReportNetTcp>(parent, 1, QString());
    if (kind == "rtp")
        return std::make_unique<WDevReportNetRtp>(parent, 1, QString());
    return std::make_unique<WDevReportNetJBuf>(parent, 1);
}

const char *const OwnEnd = "IP адрес[порт] контроллера:";
const char *const PeerEnd = "IP адрес[порт] получателя:";
const char *const State = "Состояние соединения:";
const char *const RxBuffer = "Загрузка приемного буфера:";
const char *const TxBuffer = "Загрузка передающего буфера:";
const char *const Delay = "Среднее время задержки в сети, сек.:";
const char *const Timer = "Таймер повторной передачи, сек.:";

} // namespace

class TstReportNetChPages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void names();
    void lcpRecord();
    void tcpRecord();
    void rtpRecord();
    void jitterBuffer_data();
    void jitterBuffer();
    void states_data();
    void states();
    void bars_data();
    void bars();
    void texts_data();
    void texts();

private:
    QWidget *parent = nullptr;
};

void TstReportNetChPages::init()
{
    parent = new QWidget;
    parent->setFixedSize(380, 300);
}

void TstReportNetChPages::cleanup()
{
    delete parent;
}

void TstReportNetChPages::names()
{
    QCOMPARE(WDevReportNetLcp(parent, 1, QString()).objectName(), QString("LCP"));
    QCOMPARE(WDevReportNetLcp(parent, 1, "LCP RAD").objectName(), QString("LCP RAD"));
    QCOMPARE(WDevReportNetTcp(parent, 12, QString()).objectName(), QString("TCP"));
    QCOMPARE(WDevReportNetTcp(parent, 1, "TCP SERV").objectName(), QString("TCP SERV"));
    QCOMPARE(WDevReportNetRtp(parent, 1, QString()).objectName(), QString("RTP"));
    QCOMPARE(WDevReportNetRtp(parent, 1, "MON").objectName(), QString("MON"));
    QCOMPARE(WDevReportNetJBuf(parent, 1).objectName(), tr8("Аудио"));
}

void TstReportNetChPages::lcpRecord()
{
    WDevReportNetLcp page(parent, 1, QString());
    QCOMPARE(reportText(&page, tr8(OwnEnd)), QString("-"));
    QCOMPARE(reportBar(&page, tr8(TxBuffer)), 0);
    QCOMPARE(reportRows(&page).size(), 13);

    Rec r(WDevReportNetLcp::RecordSize);
    r.raw(0, "0102a8c0").u32(4, 0x0A000005).raw(8, "1027").u16(10, 30100);
    r.u16(12, 1).u16(14, 200).u16(16, 50).raw(18, "ffff").u32(20, 7).u32(24, 0x18000);
    // Every counter a value of its own, so a mixed-up offset shows.
    for (int at = 28; at < 72; at += 4)
        r.u32(at, 1000 + quint32(at));
    r.u32(40, 2);
    page.setData(r.data());
    expectRows(&page,
               {
                   {OwnEnd, "192.168.2.1 [10000]", nullptr, nullptr},
                   {PeerEnd, "10.0.0.5 [30100]", nullptr, nullptr},
                   {State, "SynSent", nullptr, nullptr},
                   {"Количество установленных соединений:", "7", nullptr, nullptr},
                   {Delay, "1.5000", nullptr, nullptr},
                   {"Отправлено пакетов данных/байт:", "1028", "1032", nullptr},
                   {"Принято пакетов данных/байт:", "1044", "1048", nullptr},
                   {"Количество повторных передач:", "1036", nullptr, nullptr},
                   {Timer, "0.0625", nullptr, nullptr},
                   {"Отправлено пакетов аудио/байт:", "1052", "1056", nullptr},
                   {"Принято пакетов аудио/байт:", "1060", "1064", nullptr},
                   {"Потерянных аудио пакетов:", "1068", nullptr, nullptr},
               });
    // Bytes 18-19 lie between the buffer words and change nothing.
    QCOMPARE(reportBar(&page, tr8(TxBuffer)), 25);
    QCOMPARE(page.fieldExtent(), WDevReportNetLcp::RecordSize);
}

void TstReportNetChPages::tcpRecord()
{
    WDevReportNetTcp page(parent, 1, QString());
    QCOMPARE(reportText(&page, tr8(Timer)), QString("-"));
    QCOMPARE(reportBar(&page, tr8(RxBuffer)), 0);
    QCOMPARE(reportRows(&page).size(), 13);

    Rec r(WDevReportNetTcp::RecordSize);
    r.raw(0, "0500000a").raw(8, "9475").u32(4, 0).u16(10, 8002).u16(12, 7);
    r.u16(14, 200).u16(16, 50).u16(18, 3).u16(20, 2).raw(22, "ffff");
    for (int at = 24; at < 56; at += 4)
        r.u32(at, 2000 + quint32(at));
    r.u32(44, 0xFFFFFFFF).u32(56, 0x18000).u32(60, 48);
    page.setData(r.data());
    // Within a pair the packets (the later word) come first.
    expectRows(&page,
               {
                   {OwnEnd, "10.0.0.5 [30100]", nullptr, nullptr},
                   {PeerEnd, "0.0.0.0 [8002]", nullptr, nullptr},
                   {State, "LastAck", nullptr, nullptr},
                   {"Количество установленных соединений:", "2052", nullptr, nullptr},
                   {Delay, "1.5000", nullptr, nullptr},
                   {"Отправлено пакетов данных/байт:", "2028", "2024", nullptr},
                   {"Принято пакетов данных/байт:", "2036", "2032", nullptr},
                   {"Количество ошибок при приеме:", "2040", nullptr, nullptr},
                   {"Количество ошибок при подтверждении:", "4294967295", nullptr, nullptr},
                   {"Количество повторных передач:", "2048", nullptr, nullptr},
                   {Timer, "1.5000", nullptr, nullptr},
               });
    QCOMPARE(reportBar(&page, tr8(RxBuffer)), 25);
    QCOMPARE(reportBar(&page, tr8(TxBuffer)), 66);
    QCOMPARE(page.fieldExtent(), WDevReportNetTcp::RecordSize);
}

void TstReportNetChPages::rtpRecord()
{
    WDevReportNetRtp page(parent, 1, "AUD");
    QCOMPARE(reportText(&page, tr8("Время NTP:")), QString("-"));

    Rec r(WDevReportNetRtp::RecordSize);
    for (int at = 0; at < WDevReportNetRtp::RecordSize; at += 4)
        r.u32(at, 3000 + quint32(at));
    r.raw(0, "0a01a8c0").u32(4, 30010).u32(8, 0xABCD).u32(12, 8);
    r.u32(28, 0x0A000005).u32(32, 30100).u32(36, 0).u32(40, 0);
    r.u32(56, 0x28000).u32(64, 0x80000005).u32(72, 0x18000).u32(76, 0x50000).u32(80, 0x4000);
    r.u32(84, 86399).u32(88, 0x80000000).u32(92, 0x10000);
    page.setData(r.data());
    expectRows(&page,
               {
                   {OwnEnd, "10.0.0.5 [30100]", nullptr, nullptr},
                   {PeerEnd, "192.168.1.10 [30010]", nullptr, nullptr},
                   {"SSRC[PT] приемника:", "0x0 [0]", nullptr, nullptr},
                   {"SSRC[PT] передатчика:", "0xabcd [8]", nullptr, nullptr},
                   {"N пакета:", "3044", nullptr, "RTP RX"},
                   {"Джиттер:", "2.5000", nullptr, "RTP RX"},
                   {"Rx пакетов:", "3048", nullptr, "RTP RX"},
                   {"Rx байт:", "3060", nullptr, "RTP RX"},
                   {"Потеряно:", "3052", nullptr, "RTP RX"},
                   {"N пакета:", "3016", nullptr, "RTP TX"},
                   {"Tx пакетов:", "3020", nullptr, "RTP TX"},
                   {"Tx байт:", "3024", nullptr, "RTP TX"},
                   {"Время NTP:", "1900:0:0:23:59:59,5000", nullptr, "RTPC SR"},
                   {"Время RTP:", "1.0000", nullptr, "RTPC SR"},
                   {"Tx пакетов:", "3096", nullptr, "RTPC SR"},
                   {"Tx байт:", "3100", nullptr, "RTPC SR"},
                   {"N пакета:", "3068", nullptr, "RTPC RR"},
                   {"Потеряно:", "5", nullptr, "RTPC RR"},
                   {"Потеряно %:", "50.00", nullptr, "RTPC RR"},
                   {"Джиттер:", "1.5000", nullptr, "RTPC RR"},
                   {"Время отч.:", "1900:0:0:0:0:5,0000", nullptr, "RTPC RR"},
                   {"Задержка отч.:", "0.2500", nullptr, "RTPC RR"},
               });
    // The reports stand beside the streams, each heading over its column.
    const QList<QGridLayout *> groups = grids(&page);
    QCOMPARE(groups.size(), 2);
    QCOMPARE(cellText(groups.at(1), 0, 0), QString("RTP RX"));
    QCOMPARE(cellText(groups.at(1), 0, 2), QString("RTPC SR"));
    QCOMPARE(cellText(groups.at(1), 6, 0), QString("RTP TX"));
    QCOMPARE(cellText(groups.at(1), 6, 2), QString("RTPC RR"));
    QCOMPARE(groups.at(1)->rowCount(), 13);
    QCOMPARE(page.fieldExtent(), WDevReportNetRtp::RecordSize);
}

void TstReportNetChPages::jitterBuffer_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QStringList>("shown"); // jitter, decoded, load, lost, percent
    const auto rec = [](const char *hex) { return QByteArray::fromHex(hex); };
    // Big-endian words: 00 00 01 00 is 256, not 65536.
    QTest::newRow("big-endian words") << rec("00008000"
                                             "00010000"
                                             "00000100"
                                             "00000001")
                                      << QStringList {"500.00", "256", "1000.00", "1", "0.3906"};
    QTest::newRow("nothing decoded") << rec("00000000"
                                            "00000000"
                                            "00000000"
                                            "00000005")
                                     << QStringList {"0.00", "0", "0.00", "5", "0.0000"};
    QTest::newRow("a third lost") << rec("00000000"
                                         "00000000"
                                         "00000003"
                                         "00000001")
                                  << QStringList {"0.00", "3", "0.00", "1", "33.3333"};
    QTest::newRow("more lost than decoded, not capped")
        << rec("00000000"
               "00000000"
               "00000001"
               "00000002")
        << QStringList {"0.00", "1", "0.00", "2", "200.0000"};
    QTest::newRow("all bits") << rec("ffffffff"
                                     "ffffffff"
                                     "ffffffff"
                                     "ffffffff")
                              << QStringList {"65535999.98", "4294967295", "65535999.98",
                                              "4294967295", "100.0000"};
}

void TstReportNetChPages::jitterBuffer()
{
    QFETCH(QByteArray, record);
    QFETCH(QStringList, shown);
    WDevReportNetJBuf page(parent, 1);
    QCOMPARE(reportText(&page, tr8("Среднее значение потерь кадров, %:")), QString("-"));
    page.setData(reinterpret_cast<const uchar *>(record.constData()));
    const QStringList captions
        = {tr8("Джитттер принятых пакетов, мсек.:"), tr8("Количество декодированных кадров:"),
           tr8("Средняя загрузка буфера, мсек.:"), tr8("Количество потерянных кадров:"),
           tr8("Среднее значение потерь кадров, %:")};
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(reportText(&page, captions.at(i)), shown.at(i));
    QCOMPARE(reportRows(&page),
             QStringList({tr8("Данные аудио потока"), captions.at(0), tr8("Параметры декодера"),
                          captions.at(1), captions.at(2), captions.at(3), captions.at(4)}));
}

void TstReportNetChPages::states_data()
{
    QTest::addColumn<bool>("tcp");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    const QStringList lcp = {"Listen", "SynSent", "Connected"};
    for (int v = 0; v < lcp.size(); ++v)
        QTest::addRow("LCP %d", v) << false << v << lcp.at(v);
    QTest::newRow("LCP 3") << false << 3 << "Error";
    QTest::newRow("LCP 65535") << false << 65535 << "Error";
    const QStringList tcp = {"Listen",   "SynSent",   "SynRecv", "Connected", "FinWait1",
                             "FinWait2", "CloseWait", "LastAck", "Close"};
    for (int v = 0; v < tcp.size(); ++v)
        QTest::addRow("TCP %d", v) << true << v << tcp.at(v);
    QTest::newRow("TCP 9") << true << 9 << "Error";
    QTest::newRow("TCP 65535") << true << 65535 << "Error";
}

void TstReportNetChPages::states()
{
    QFETCH(bool, tcp);
    QFETCH(int, value);
    QFETCH(QString, text);
    const std::unique_ptr<WDevReportPage> page = makePage(tcp ? "tcp" : "lcp", parent);
    // The bytes around the state word are set: it is read as 16 bits.
    Rec r(WDevReportNetLcp::RecordSize);
    r.u32(8, 0xFFFFFFFF).u16(12, quint16(value)).u16(14, 0xFFFF);
    page->setData(r.data());
    QCOMPARE(reportText(page.get(), tr8(State)), text);
}

void TstReportNetChPages::bars_data()
{
    QTest::addColumn<bool>("tcp");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("sizeAt");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("fill");
    QTest::addColumn<int>("bar"); // 40: kept from the record before
    const struct
    {
        const char *name;
        bool tcp;
        const char *caption;
        int sizeAt;
    } bars[] = {
        {"LCP", false, TxBuffer, 14},
        {"TCP receive", true, RxBuffer, 14},
        {"TCP send", true, TxBuffer, 18},
    };
    for (const auto &b : bars) {
        const QString caption = tr8(b.caption);
        QTest::addRow("%s, size 0", b.name) << b.tcp << caption << b.sizeAt << 0 << 50 << 0;
        QTest::addRow("%s, 50 of 200", b.name) << b.tcp << caption << b.sizeAt << 200 << 50 << 25;
        QTest::addRow("%s, 2 of 3", b.name) << b.tcp << caption << b.sizeAt << 3 << 2 << 66;
        QTest::addRow("%s, full", b.name) << b.tcp << caption << b.sizeAt << 65535 << 65535 << 100;
        QTest::addRow("%s, above the size", b.name)
            << b.tcp << caption << b.sizeAt << 10 << 11 << 40;
    }
}

void TstReportNetChPages::bars()
{
    QFETCH(bool, tcp);
    QFETCH(QString, caption);
    QFETCH(int, sizeAt);
    QFETCH(int, size);
    QFETCH(int, fill);
    QFETCH(int, bar);
    const std::unique_ptr<WDevReportPage> page = makePage(tcp ? "tcp" : "lcp", parent);
    Rec before(WDevReportNetLcp::RecordSize);
    before.u16(14, 100).u16(16, 40).u16(18, 100).u16(20, 40);
    page->setData(before.data());
    QCOMPARE(reportBar(page.get(), caption), 40);
    Rec r = before;
    r.u16(quint16(sizeAt), quint16(size)).u16(sizeAt + 2, quint16(fill));
    page->setData(r.data());
    QCOMPARE(reportBar(page.get(), caption), bar);
}

void TstReportNetChPages::texts_data()
{
    // Where the value goes: ntpText(a, b), fixedText(a), or the field of a
    // page row, a at its offset.
    QTest::addColumn<QString>("where");
    QTest::addColumn<quint32>("a");
    QTest::addColumn<quint32>("b");
    QTest::addColumn<QString>("text");
    const quint32 all = 0xFFFFFFFF;
    QTest::newRow("NTP 0") << "ntp" << 0u << 0u << "1900:0:0:0:0:0,0000";
    QTest::newRow("NTP last second of a day") << "ntp" << 0u << 86399u << "1900:0:0:23:59:59,0000";
    QTest::newRow("NTP one year") << "ntp" << 0u << 31556926u << "1901:0:0:0:0:0,0000";
    QTest::newRow("NTP months and days from 0")
        << "ntp" << 0u << 3913056000u << "2023:11:30:9:42:9,0000";
    QTest::newRow("NTP half a second") << "ntp" << (1u << 31) << 0u << "1900:0:0:0:0:0,5000";
    QTest::newRow("NTP fraction 2^24") << "ntp" << (1u << 24) << 0u << "1900:0:0:0:0:0,0039";
    QTest::newRow("NTP all bits") << "ntp" << all << all << "2036:1:6:21:26:56,10000";
    QTest::newRow("16.16 2.5") << "fixed" << 0x28000u << 0u << "2.5000";
    QTest::newRow("16.16 0") << "fixed" << 0u << 0u << "0.0000";
    QTest::newRow("16.16 all bits") << "fixed" << all << 0u << "65536.0000";
    QTest::newRow("LCP delay 1.5") << "lcp 24" << 0x18000u << 0u << "1.5000";
    QTest::newRow("LCP delay all bits") << "lcp 24" << all << 0u << "65536.0000";
    QTest::newRow("LCP timer 2") << "lcp 40" << 2u << 0u << "0.0625";
    QTest::newRow("LCP timer all bits") << "lcp 40" << all << 0u << "134217727.9688";
    QTest::newRow("TCP delay 1 + 32768/65536") << "tcp 56" << 0x18000u << 0u << "1.5000";
    QTest::newRow("TCP delay 0") << "tcp 56" << 0u << 0u << "0.0000";
    QTest::newRow("TCP timer 48") << "tcp 60" << 48u << 0u << "1.5000";
    QTest::newRow("TCP timer 16") << "tcp 60" << 16u << 0u << "0.5000";
    QTest::newRow("RTP jitter") << "rtp 56" << 0x28000u << 0u << "2.5000";
    QTest::newRow("RR time 5 s") << "rtp 76" << 0x50000u << 0u << "1900:0:0:0:0:5,0000";
    QTest::newRow("RR time fraction") << "rtp 76" << 0xFFFFu << 0u << "1900:0:0:0:0:0,9999";
    QTest::newRow("RR lost, bits 0-23") << "rtp 64" << all << 0u << "16777215";
    QTest::newRow("RR lost 25 %") << "rtp 64 %" << 0x40000000u << 0u << "25.00";
    QTest::newRow("RR lost 99.61 %") << "rtp 64 %" << 0xFF000000u << 0u << "99.61";
    QTest::newRow("RR lost 0 %") << "rtp 64 %" << 0x00FFFFFFu << 0u << "0.00";
    QTest::newRow("jitter buffer 0.5 s in ms") << "jbuf 0" << 0x8000u << 0u << "500.00";
    QTest::newRow("jitter buffer 1 s in ms") << "jbuf 0" << 0x10000u << 0u << "1000.00";
}

void TstReportNetChPages::texts()
{
    QFETCH(QString, where);
    QFETCH(quint32, a);
    QFETCH(quint32, b);
    QFETCH(QString, text);
    if (where == "ntp") {
        QCOMPARE(WDevReportNetRtp::ntpText(a, b), text);
        return;
    }
    if (where == "fixed") {
        QCOMPARE(WDevReportNetRtp::fixedText(a), text);
        return;
    }
    const struct
    {
        const char *where;
        const char *caption;
        const char *under;
    } rows[] = {
        {"lcp 24", Delay, nullptr},
        {"lcp 40", Timer, nullptr},
        {"tcp 56", Delay, nullptr},
        {"tcp 60", Timer, nullptr},
        {"rtp 56", "Джиттер:", "RTP RX"},
        {"rtp 64", "Потеряно:", "RTPC RR"},
        {"rtp 64 %", "Потеряно %:", "RTPC RR"},
        {"rtp 76", "Время отч.:", "RTPC RR"},
        {"jbuf 0", "Джитттер принятых пакетов, мсек.:", nullptr},
    };
    for (const auto &row : rows) {
        if (where != row.where)
            continue;
        const QStringList parts = where.split(' ');
        const std::unique_ptr<WDevReportPage> page = makePage(parts.at(0), parent);
        Rec r(WDevReportNetRtp::RecordSize);
        if (parts.at(0) == "jbuf")
            r.be32(parts.at(1).toInt(), a);
        else
            r.u32(parts.at(1).toInt(), a);
        page->setData(r.data());
        QCOMPARE(reportText(page.get(), tr8(row.caption), row.under ? tr8(row.under) : QString()),
                 text);
        return;
    }
    QFAIL("no such row");
}

QTEST_MAIN(TstReportNetChPages)
#include "tst_reportnetchpages.moc"
