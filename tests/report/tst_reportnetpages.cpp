// The pages of the network statistics window, fed with small records and read
// as the user reads them: by row caption, section title and table header.

#include "desktopfont.h"
#include "reportprobe.h"

#include "monitor/report/network/wdevreportnetarp.h"
#include "monitor/report/network/wdevreportnetdhcp.h"
#include "monitor/report/network/wdevreportnetdns.h"
#include "monitor/report/network/wdevreportnetip.h"
#include "monitor/report/network/wdevreportnetmac.h"
#include "monitor/report/network/wdevreportnetsockettcp.h"
#include "monitor/report/network/wdevreportnetsocketudp.h"
#include "monitor/report/network/wdevreportnetstat.h"
#include "kit/ttexts.h"

#include <QtEndian>
#include <QtTest>

#include <functional>
#include <memory>

using namespace ReportProbe;

namespace {

const uchar *bytes(const QByteArray &record)
{
    return reinterpret_cast<const uchar *>(record.constData());
}

void putLe(QByteArray &record, int at, quint32 value, int width = 4)
{
    if (width == 2)
        qToLittleEndian<quint16>(quint16(value), record.data() + at);
    else
        qToLittleEndian<quint32>(value, record.data() + at);
}

// A statistics address as the record holds it: a.b.c.d in bits 31..0.
quint32 ip(int a, int b, int c, int d)
{
    return quint32(a) << 24 | quint32(b) << 16 | quint32(c) << 8 | quint32(d);
}

QString ipText(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

const char *const Tx = "Информация передатчика";
const char *const Rx = "Информация приемника";
const char *const Control = "Информация по XCMP/LCP(Control) протоколам";
const char *const Audio = "Информация по RTP/LCP(Audio) протоколам";

// One counter as the record table gives it, in the order the user reads it.
struct Counter
{
    const char *section;
    const char *caption; // without the ":"
    int at;
};

struct CounterPage
{
    const char *name;
    int length;
    std::function<WDevReportPage *(QWidget *)> make;
    QVector<Counter> rows;
};

template<class Page>
std::function<WDevReportPage *(QWidget *)> maker()
{
    return [](QWidget *parent) { return new Page(parent, 1); };
}

const QVector<Counter> SocketRows = {
    {Tx, "Отправлено пакетов", 0},    {Tx, "Отправлено данных, байт", 4},
    {Rx, "Принято пакетов", 8},       {Rx, "Принято данных, байт", 12},
    {Rx, "Пакетов с ошибками", 16},   {Rx, "Блокировано пакетов", 20},
};

const QVector<CounterPage> &counterTable()
{
    static const QVector<CounterPage> pages = {
        {"Приложения", 32, maker<WDevReportNetStat>(),
         {{Control, "Отправлено пакетов", 0}, {Control, "Отправлено байт", 4},
          {Control, "Принято пакетов", 8}, {Control, "Принято байт", 12},
          {Audio, "Отправлено пакетов", 16}, {Audio, "Отправлено байт", 20},
          {Audio, "Принято пакетов", 24}, {Audio, "Принято байт", 28}}},
        // Bytes before packets in the record, packets first on the page.
        {"MAC", 28, maker<WDevReportNetMac>(),
         {{Tx, "Отправлено пакетов", 4}, {Tx, "Отправлено данных, байт", 0},
          {Tx, "Блокировано пакетов", 8}, {Rx, "Принято пакетов", 16},
          {Rx, "Принято данных, байт", 12}, {Rx, "Пакетов с ошибками", 20},
          {Rx, "Блокировано пакетов", 24}}},
        {"IP", 24, maker<WDevReportNetIp>(),
         {{Tx, "Отправлено пакетов", 4}, {Tx, "Отправлено данных, байт", 0},
          {Rx, "Принято пакетов", 12}, {Rx, "Принято данных, байт", 8},
          {Rx, "Пакетов с ошибками", 16}, {Rx, "Блокировано пакетов", 20}}},
        {"UDP", 24, maker<WDevReportNetSocketUdp>(), SocketRows},
        {"TCP", 24, maker<WDevReportNetSocketTcp>(), SocketRows},
    };
    return pages;
}

// An ARP record whose first `used` entries are in use; their contents depend
// on `step`, and the entries after the end are not empty.
QByteArray arpRecord(int used, int step)
{
    QByteArray r(288, '\0');
    for (int i = 0; i < 24; ++i) {
        if (i == used)
            continue; // the end of the table
        putLe(r, 12 * i, ip(10, step, i, 1 + i));
        putLe(r, 12 * i + 4, quint32(100 * step + i), 2);
        for (int b = 0; b < 6; ++b)
            r[12 * i + 6 + b] = char(b == 5 ? i : step);
    }
    return r;
}

QStringList arpRow(int i, int step)
{
    const auto pair = [](int b) { return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper(); };
    QString mac;
    for (int b = 0; b < 5; ++b)
        mac += pair(step) + ':';
    mac += pair(i);
    return {QString::number(i + 1), ipText(ip(10, step, i, 1 + i)), mac,
            QString::number(100 * step + i)};
}

// A DNS record announcing `count` cache entries; all twelve are filled.
QByteArray dnsRecord(int count, int step)
{
    QByteArray r(348, '\0');
    r[8] = char(count);
    for (int i = 0; i < 12; ++i) {
        const int at = 12 + 28 * i;
        putLe(r, at, ip(10, step, 0, i));
        putLe(r, at + 4, quint32(1000 * step + i));
        putLe(r, at + 8, quint32(10 * step + i), 2);
        const QByteArray name = QStringLiteral("h%1-%2").arg(step).arg(i).toLatin1();
        r.replace(at + 10, name.size(), name);
    }
    return r;
}

QStringList dnsRow(int i, int step)
{
    return {QString::number(i + 1), QStringLiteral("h%1-%2").arg(step).arg(i),
            ipText(ip(10, step, 0, i)), QString::number(1000 * step + i),
            QString::number(10 * step + i)};
}

} // namespace

class TstReportNetPages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void counterPages_data();
    void counterPages();
    void dhcpRecord();
    void dhcpStatesAndChannels_data();
    void dhcpStatesAndChannels();
    void tablesFollowTheirRecords_data();
    void tablesFollowTheirRecords();
    void arpFields();
    void dnsFields();
    void noTextIsCut();

private:
    QWidget *parent = nullptr;
};

void TstReportNetPages::init()
{
    parent = new QWidget;
    parent->setFixedSize(380, 300);
}

void TstReportNetPages::cleanup()
{
    delete parent;
}

void TstReportNetPages::counterPages_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < counterTable().size(); ++i)
        QTest::newRow(tr8(counterTable().at(i).name).toUtf8()) << i;
}

void TstReportNetPages::counterPages()
{
    QFETCH(int, index);
    const CounterPage &c = counterTable().at(index);
    std::unique_ptr<WDevReportPage> page(c.make(parent));
    QCOMPARE(page->objectName(), tr8(c.name));

    // The sections and their rows as the user reads them, each "-" at first.
    QStringList expected;
    const char *section = nullptr;
    for (const Counter &row : c.rows) {
        if (row.section != section)
            expected << tr8(row.section);
        section = row.section;
        expected << tr8(row.caption) + ':';
        QCOMPARE(reportText(page.get(), tr8(row.caption) + ':', tr8(row.section)), QString("-"));
    }
    QCOMPARE(reportRows(page.get()), expected);

    // Each counter of its own value; the first one with all bits set.
    QByteArray record(c.length, '\0');
    for (int at = 0; at < c.length; at += 4)
        putLe(record, at, at == 0 ? 0xFFFFFFFFu : quint32(1000 + at));
    page->setData(bytes(record));
    for (const Counter &row : c.rows) {
        const QString want = row.at == 0 ? QString("4294967295") : QString::number(1000 + row.at);
        QVERIFY2(reportText(page.get(), tr8(row.caption) + ':', tr8(row.section)) == want,
                 row.caption);
    }
    // Every label is written again from the next record.
    page->setData(bytes(QByteArray(c.length, '\0')));
    for (const Counter &row : c.rows)
        QCOMPARE(reportText(page.get(), tr8(row.caption) + ':', tr8(row.section)), QString("0"));
}

void TstReportNetPages::dhcpRecord()
{
    WDevReportNetDhcp page(parent, 1);
    QCOMPARE(page.objectName(), QString("DHCP"));
    // Latin C and T where the captions begin with them; "Сервер" joined directly.
    const QStringList captions = {
        "C" + tr8("остояние:"),
        tr8("Сетевой адрес:"),
        tr8("Маска сети:"),
        tr8("Шлюз:"),
        tr8("СерверDHCP:"),
        tr8("СерверDNS:"),
        tr8("Время/таймер аренды адреса, сек.:"),
        tr8("Таймер продления аренды, сек.:"),
        "T" + tr8("аймер повторения аренды, сек.:"),
        tr8("DHCP IP Радио:"),
        tr8("DHCP IP Сервис:"),
    };
    QCOMPARE(reportRows(&page), captions);
    for (int i = 0; i < 9; ++i)
        QCOMPARE(reportText(&page, captions.at(i)), QString("-"));
    QCOMPARE(reportLeds(&page, captions.at(9)), QList<bool>() << false << false << false << false
                                                       << false << false << false << false);
    QCOMPARE(reportLeds(&page, captions.at(10)).size(), 4);

    QByteArray r(44, '\0');
    r.replace(0, 4, QByteArray::fromHex("0A01A8C0")); // 192.168.1.10
    r.replace(4, 4, QByteArray::fromHex("00FFFFFF")); // 255.255.255.0
    putLe(r, 8, ip(192, 168, 1, 1));
    putLe(r, 12, ip(10, 0, 0, 2));
    putLe(r, 16, ip(8, 8, 4, 4));
    putLe(r, 20, 86400);
    putLe(r, 24, 3600);
    putLe(r, 28, 1800);
    putLe(r, 32, 0xFFFFFFFFu);
    r[40] = 2;
    page.setData(bytes(r));
    const QStringList shown = {"Bound", "192.168.1.10", "255.255.255.0", "192.168.1.1",
                               "10.0.0.2", "8.8.4.4", "86400/3600", "1800", "4294967295"};
    for (int i = 0; i < shown.size(); ++i)
        QCOMPARE(reportText(&page, captions.at(i)), shown.at(i));

    // Lease time and timer of 0, and a lease time with all bits set.
    putLe(r, 20, 0);
    putLe(r, 24, 0);
    page.setData(bytes(r));
    QCOMPARE(reportText(&page, captions.at(6)), QString("0/0"));
    putLe(r, 20, 0xFFFFFFFFu);
    page.setData(bytes(r));
    QCOMPARE(reportText(&page, captions.at(6)), QString("4294967295/0"));
}

void TstReportNetPages::dhcpStatesAndChannels_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<quint32>("bits");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("radio"); // LEDs on, numbered from 1
    QTest::addColumn<QList<int>>("service");
    QTest::newRow("Discover, none") << 0 << 0u << "Discover" << QList<int>() << QList<int>();
    QTest::newRow("Request, bits 0 and 8") << 1 << 0x101u << "Request" << QList<int> {1}
                                           << QList<int> {1};
    QTest::newRow("Bound, bits 7 and 11") << 2 << 0x880u << "Bound" << QList<int> {8}
                                          << QList<int> {4};
    QTest::newRow("Renewing, bit 12 lights nothing")
        << 3 << 0xFFFFF000u << "Renewing" << QList<int>() << QList<int>();
    QTest::newRow("Rebinding, all") << 4 << 0xFFFu << "Rebinding"
                                    << QList<int> {1, 2, 3, 4, 5, 6, 7, 8}
                                    << QList<int> {1, 2, 3, 4};
    QTest::newRow("state 5") << 5 << 0x2u << "-" << QList<int> {2} << QList<int>();
    QTest::newRow("state 255") << 255 << 0x200u << "-" << QList<int>() << QList<int> {2};
}

void TstReportNetPages::dhcpStatesAndChannels()
{
    QFETCH(int, state);
    QFETCH(quint32, bits);
    QFETCH(QString, text);
    QFETCH(QList<int>, radio);
    QFETCH(QList<int>, service);
    WDevReportNetDhcp page(parent, 1);
    // A record before, with every LED lit and another state, is replaced whole.
    QByteArray r(44, '\0');
    putLe(r, 36, 0xFFFu);
    r[40] = char(state == 2 ? 3 : 2);
    page.setData(bytes(r));
    putLe(r, 36, bits);
    putLe(r, 0, ip(1, 2, 3, 4));
    r[40] = char(state);
    page.setData(bytes(r));
    QCOMPARE(reportText(&page, "C" + tr8("остояние:")), text);
    // The other rows are still shown from the same record.
    QCOMPARE(reportText(&page, tr8("Сетевой адрес:")), QString("1.2.3.4"));
    const auto lit = [](const QList<bool> &leds) {
        QList<int> on;
        for (int i = 0; i < leds.size(); ++i) {
            if (leds.at(i))
                on << i + 1;
        }
        return on;
    };
    QCOMPARE(lit(reportLeds(&page, tr8("DHCP IP Радио:"))), radio);
    QCOMPARE(lit(reportLeds(&page, tr8("DHCP IP Сервис:"))), service);
}

void TstReportNetPages::tablesFollowTheirRecords_data()
{
    QTest::addColumn<bool>("arp");
    QTest::addColumn<QList<int>>("counts"); // the entries each record holds
    QTest::newRow("ARP") << true << QList<int> {3, 0, 24, 5, 1, 24};
    // A DNS count past twelve shows the twelve rows.
    QTest::newRow("DNS") << false << QList<int> {3, 0, 12, 5, 1, 200, 0};
}

// Rows come and go with the record: after each record the table holds
// exactly its entries, in grid rows 1 up, with the latest texts, and is as
// tall as a table that never held more.
void TstReportNetPages::tablesFollowTheirRecords()
{
    QFETCH(bool, arp);
    QFETCH(QList<int>, counts);
    const int size = arp ? 24 : 12;
    const auto make = [this, arp]() -> std::unique_ptr<WDevReportTablePage> {
        if (arp)
            return std::make_unique<WDevReportNetArp>(parent, 1);
        return std::make_unique<WDevReportNetDns>(parent, 1);
    };
    const auto record = [arp](int count, int step) {
        return arp ? arpRecord(count, step) : dnsRecord(count, step);
    };
    const QString header = arp ? QString("IP") : tr8("Сетевое имя");
    std::unique_ptr<WDevReportTablePage> page = make();
    QCOMPARE(page->objectName(), QString(arp ? "ARP" : "DNS"));
    QVERIFY(reportTable(page.get(), header).isEmpty());
    const int headerOnly = page->table()->height();
    QVERIFY(headerOnly > 0);

    int step = 0;
    for (int count : counts) {
        ++step;
        page->setData(bytes(record(count, step)));
        const int used = qMin(count, size);
        QList<QStringList> rows;
        for (int i = 0; i < used; ++i)
            rows << (arp ? arpRow(i, step) : dnsRow(i, step));
        QVERIFY2(reportTable(page.get(), header) == rows, qPrintable(QString::number(count)));
        QCOMPARE(page->shownRows(), used);

        // The height of a new page showing as many rows.
        std::unique_ptr<WDevReportTablePage> fresh = make();
        fresh->setData(bytes(record(count, step)));
        QCOMPARE(page->table()->height(), fresh->table()->height());
        QCOMPARE(page->table()->maximumHeight(), page->table()->height());
        if (used == 0)
            QCOMPARE(page->table()->height(), headerOnly);
    }
}

void TstReportNetPages::arpFields()
{
    WDevReportNetArp page(parent, 1);
    QCOMPARE(reportTable(&page, "MAC"), QList<QStringList>());
    QByteArray r(288, '\0');
    r.replace(0, 12, QByteArray::fromHex("0201A8C0" "2C01" "001A2B3C4D5E"));
    r.replace(12, 12, QByteArray::fromHex("0A01A8C0" "FFFF" "FFFFFFFFFFFF"));
    // Entry 2 ends the table; entry 3 is never read.
    r.replace(36, 12, QByteArray::fromHex("01010101" "0100" "010101010101"));
    page.setData(bytes(r));
    const QList<QStringList> rows = {
        {"1", "192.168.1.2", "00:1A:2B:3C:4D:5E", "300"},
        {"2", "192.168.1.10", "FF:FF:FF:FF:FF:FF", "65535"},
    };
    QCOMPARE(reportTable(&page, "Time"), rows);

    // An empty first entry: the header alone, whatever follows.
    r.replace(0, 4, QByteArray(4, '\0'));
    page.setData(bytes(r));
    QVERIFY(reportTable(&page, "N").isEmpty());
}

void TstReportNetPages::dnsFields()
{
    WDevReportNetDns page(parent, 1);
    const QString server = tr8("Сервер DNS:");
    const QString channels = tr8("IP каналы:");
    QCOMPARE(reportText(&page, server), QString("000.000.000.000"));
    QCOMPARE(reportLeds(&page, channels), QList<bool>() << false << false << false << false
                                                        << false << false << false << false);

    QByteArray r(348, '\0');
    putLe(r, 4, 0x181u); // bits 0, 7 and 8: LEDs 1 and 8
    r[8] = 3;
    const QByteArray sixteen = "abcdefghijklmnop";
    const struct
    {
        QByteArray name;
        QString shown;
        quint32 ttl;
        quint16 timer;
    } entries[] = {
        {QByteArray("ns1\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), "ns1", 0xFFFFFFFFu, 65535},
        {sixteen, QString::fromLatin1(sixteen), 0, 0},
        {QByteArray("caf\xE9", 4), QString::fromUtf8("café"), 300, 12},
    };
    for (int i = 0; i < 3; ++i) {
        const int at = 12 + 28 * i;
        putLe(r, at, ip(192, 168, 1, 1 + i));
        putLe(r, at + 4, entries[i].ttl);
        putLe(r, at + 8, entries[i].timer, 2);
        r.replace(at + 10, entries[i].name.size(), entries[i].name);
        // The reserved bytes after a name of 16 are not part of it.
        r[at + 26] = 'X';
    }
    page.setData(bytes(r));
    QCOMPARE(reportText(&page, server), QString("0.0.0.0"));
    QCOMPARE(reportLeds(&page, channels), QList<bool>() << true << false << false << false
                                                        << false << false << false << true);
    QList<QStringList> rows;
    for (int i = 0; i < 3; ++i)
        rows << QStringList {QString::number(i + 1), entries[i].shown,
                             QStringLiteral("192.168.1.%1").arg(1 + i),
                             QString::number(entries[i].ttl), QString::number(entries[i].timer)};
    QCOMPARE(reportTable(&page, "TTL"), rows);

    r.replace(0, 4, QByteArray::fromHex("0A01A8C0"));
    page.setData(bytes(r));
    QCOMPARE(reportText(&page, server), QString("192.168.1.10"));
}

// Every caption and value of every page is as wide as its text needs, with
// records of long values and full tables, in the desktop's usual font (the
// offscreen platform's own is larger).
void TstReportNetPages::noTextIsCut()
{
    const DesktopFont font(9);
    QList<WDevReportPage *> pages;
    for (const CounterPage &c : counterTable())
        pages << c.make(parent);
    pages << new WDevReportNetDhcp(parent, 1) << new WDevReportNetArp(parent, 1)
          << new WDevReportNetDns(parent, 1);
    QByteArray record = arpRecord(24, 255);
    for (int i = 0; i < 24; ++i)
        putLe(record, 12 * i, 0xFFFFFFFFu - quint32(i));
    QByteArray dns = dnsRecord(12, 99);
    for (int i = 0; i < 12; ++i) {
        putLe(dns, 12 + 28 * i, ip(192, 168, 100, 200));
        putLe(dns, 12 + 28 * i + 4, 86400);
        putLe(dns, 12 + 28 * i + 8, 0xFFFF, 2);
        dns.replace(12 + 28 * i + 10, 16, "radio-gateway-01");
    }
    QByteArray counters(44, '\xFF');
    counters[40] = 3; // "Renewing"
    putLe(counters, 20, 86400);
    putLe(counters, 24, 86400);
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent));
    for (WDevReportPage *page : pages) {
        const QByteArray &data = page->objectName() == "ARP" ? record
            : page->objectName() == "DNS"                    ? dns
                                                             : counters;
        page->setData(bytes(data));
        page->show();
        page->layout()->activate();
        for (QGridLayout *grid : grids(page))
            grid->activate();
        for (QLabel *label : page->findChildren<QLabel *>()) {
            if (!label->isVisibleTo(page))
                continue;
            QVERIFY2(label->width() >= label->sizeHint().width(),
                     qPrintable(page->objectName() + ": " + shown(label) + QString(" %1 < %2").arg(label->width()).arg(label->sizeHint().width())));
        }
        page->hide();
    }
    qDeleteAll(pages);
}

QTEST_MAIN(TstReportNetPages)
#include "tst_reportnetpages.moc"
