// The USB pages of the radio port window and the page of a port that is off,
// fed with small records and read by row caption as a user reads them.

#include "reportprobe.h"

#include "monitor/report/port/tportpages.h"
#include "monitor/report/port/wdevreportportoff.h"
#include "monitor/report/port/wdevreportportrndis.h"
#include "monitor/report/port/wdevreportportusbcdc.h"
#include "monitor/report/port/wdevreportportusbotg.h"
#include "monitor/report/port/wdevreportportusbxcmp.h"
#include "monitor/report/port/wdevreportportusbxnl.h"
#include "kit/ttexts.h"

#include <QtEndian>
#include <QtTest>

#include <memory>

using namespace ReportProbe;

namespace {

// A record of `size` bytes, zero but for the little-endian words given
// (offset, value, width).
struct TWord
{
    int at;
    quint32 value;
    int width;
};

// Words are written in list order over the zero fill, with no bounds check, so each `at + width`
// has to stay within `size`. For example {12, 1000000, 4} is 0x000F4240 and puts 40 42 0F 00 into
// bytes 12 to 15.
QByteArray record(int size, std::initializer_list<TWord> words)
{
    QByteArray out(size, '\0');
    for (const TWord &w : words) {
        // A width below 4 keeps the low bytes and drops the rest. Widths go up to 4, since a shift
        // of 32 bits or more on a quint32 is undefined.
        for (int i = 0; i < w.width; ++i)
            out[w.at + i] = char((w.value >> (8 * i)) & 0xFF);
    }
    return out;
}

// The pointer borrows the array's buffer. Where a test passes a temporary, as in
// `page.setData(data(record(...)))`, the bytes live until that statement ends, so the pointer must
// not be used afterwards.
const uchar *data(const QByteArray &bytes)
{
    return reinterpret_cast<const uchar *>(bytes.constData());
}

// The value texts of column 1, row by row, of every group.
QStringList firstValues(QWidget *page)
{
    QStringList out;
    for (QGridLayout *grid : grids(page)) {
        for (int r = 0; r < grid->rowCount(); ++r) {
            // `itemAtPosition` gives null for an empty cell, and an item without a widget gives a
            // null widget, which `qobject_cast` accepts. Such cells, and those holding a bar or a
            // lamp, add nothing, so positions in the result count labels and not grid rows.
            QLayoutItem *item = grid->itemAtPosition(r, 1);
            if (auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr)
                out << label->text();
        }
    }
    return out;
}

QString header(QWidget *page)
{
    // The page needs a layout with at least one item, because neither pointer is checked. A first
    // item that is not a label gives an empty string, which fails the caller's comparison instead
    // of crashing.
    auto *label = qobject_cast<QLabel *>(page->layout()->itemAt(0)->widget());
    return label ? shown(label) : QString();
}

// Every label the user sees shows its whole text.
void verifyNoTextCut(QWidget *page)
{
    // Layout changes after a new text are posted as events. Without handling them here, `width()`
    // would still be the size from before the change.
    QCoreApplication::processEvents();
    for (QLabel *label : page->findChildren<QLabel *>()) {
        // `isVisibleTo(page)` leaves out labels hidden within the page without needing the page
        // itself to be on screen. A failed QVERIFY2 returns from this helper alone: the test is
        // marked as failed, but its caller runs on.
        if (label->isVisibleTo(page) && !label->text().isEmpty())
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    }
}

const QString Xstate = tr8("Состояние:");
const QString Xversion = tr8("Версия протокола:");

} // namespace

// Qt Test runs `init` and `cleanup` around each test function and each data row, so every run gets
// a new parent. The pages are locals or held by a unique_ptr although they are also children of
// `parent`; they are destroyed when the test function returns, before `cleanup` deletes the
// parent, which keeps them from being deleted twice.
class TstReportPortUsb : public QObject
{
    Q_OBJECT

private slots:
    void init() { parent = std::make_unique<QWidget>(); }
    void cleanup() { parent.reset(); }

    void otgMatrix();
    void cdcCountersInOrder();
    void rndis_data();
    void rndis();
    void xnl_data();
    void xnl();
    void xnlFirstTexts();
    void xcmpTableFollowsTheCount();
    void xcmpValues();
    void portOff();
    void noTextCut_data();
    void noTextCut();

private:
    std::unique_ptr<QWidget> parent;
};

// The record is 5 channels of 10 events, 4 bytes each, 200 bytes in all, with the events of one
// channel side by side. Channel 3, event 1 is counter 3 * 10 + 1 = 31, at byte 124. The table is
// turned round: events are rows, channels are columns.
void TstReportPortUsb::otgMatrix()
{
    WDevReportPortUsbOtg page(parent.get(), 12);
    QCOMPARE(page.objectName(), QString("OTG"));
    QCOMPARE(header(&page), tr8("Драйвер USB OTG"));
    const QList<QStringList> before = reportTable(&page, "REG/CH");
    QCOMPARE(before.size(), 10);
    QCOMPARE(before.at(1), QStringList({"ACK", "-", "-", "-", "-", "-"}));

    // RXD (channel 3), ACK (event 1): bytes 124-127.
    page.setData(data(record(200, {{124, 1, 4}})));
    const QStringList events = {"AHBERR", "ACK", "XFRC", "STALL", "FRMOR",
                                "DTERR",  "BBERR", "XERR", "NYET", "NAK"};
    const QList<QStringList> table = reportTable(&page, "REG/CH");
    QCOMPARE(table.size(), events.size());
    for (int e = 0; e < events.size(); ++e) {
        // Column 0 is the event name, so channel 3 is found at index 4. Comparing whole rows also
        // proves that the single set counter leaks into no other cell.
        QStringList row = {events.at(e), "0", "0", "0", "0", "0"};
        if (e == 1)
            row[4] = "1";
        QCOMPARE(table.at(e), row);
    }
    QList<QGridLayout *> g = grids(&page);
    QStringList heads;
    for (int c = 0; c < 6; ++c)
        heads << cellText(g.first(), 0, c);
    QCOMPARE(heads, QStringList({"REG/CH", "CTRL INP", "CTRL OUT", "IRQ", "RXD", "TXD"}));

    // Nothing accumulates; all bits set is the largest counter.
    page.setData(data(QByteArray(200, '\xff')));
    // `mid(1)` drops the event name of the last row, leaving the five counters. 0xFFFFFFFF has to
    // appear as 4294967295; a signed reading would show -1.
    QCOMPARE(reportTable(&page, "REG/CH").at(9).mid(1), QVector<QString>(5, "4294967295").toList());
}

// Every counter gets its own value, slot k holding k + 1, so two swapped or misread fields would
// break the expected sequence 1 to 12. Values are compared by position because a lookup by caption
// cannot tell apart the two rows that share one.
void TstReportPortUsb::cdcCountersInOrder()
{
    WDevReportPortUsbCdc page(parent.get(), 12);
    QCOMPARE(page.objectName(), QString("CDC"));
    QCOMPARE(header(&page), tr8("Драйвер USB CDC"));
    QCOMPARE(firstValues(&page), QVector<QString>(12, "-").toList());
    QByteArray r(48, '\0');
    for (int k = 0; k < 12; ++k)
        qToLittleEndian<quint32>(quint32(k + 1), r.data() + 4 * k);
    page.setData(data(r));
    QStringList expected;
    for (int k = 1; k <= 12; ++k)
        expected << QString::number(k);
    QCOMPARE(firstValues(&page), expected);
    // The two rows of one caption, told apart by place.
    const QStringList rows = reportRows(&page);
    QCOMPARE(rows.at(2), tr8("Канал управления, ошибки:"));
    QCOMPARE(rows.at(5), rows.at(2));
}

// Each row sets one field of a 28-byte record and leaves the others zero, then names the caption
// under which the value must appear.
void TstReportPortUsb::rndis_data()
{
    QTest::addColumn<QByteArray>("rec");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    const QString speed = tr8("Максимальная скорость передачи, бит/с:");
    const QString state = tr8("Cостояние соединения:");
    const QString mac = tr8("МАС адрес:");
    QTest::newRow("100 Mbit/s") << record(28, {{12, 1000000, 4}}) << speed << "100000000";
    // Times 100 in 64 bits: the 32-bit product wraps to 4294967196.
    QTest::newRow("largest speed") << record(28, {{12, 0xFFFFFFFF, 4}}) << speed
                                   << "429496729500";
    QTest::newRow("state 11") << record(28, {{16, 11, 2}}) << state
                              << "enumDevRndis_SetCurrenPktFlt_2";
    QTest::newRow("state 14") << record(28, {{16, 14, 2}}) << state << "Ready";
    QTest::newRow("state 15") << record(28, {{16, 15, 2}}) << state << "-";
    // 256 is stored as 00 01, so this row needs both bytes of the state: a reader of byte 16 alone
    // would take it for state 0.
    QTest::newRow("state 256") << record(28, {{16, 256, 2}}) << state << "-";
    // The address fills bytes 22 to 27, the end of the record. Six bytes replace six, so the
    // length stays 28. They are shown in stored order, with upper-case digits.
    QByteArray m = record(28, {});
    m.replace(22, 6, QByteArray::fromHex("0050c2b60001"));
    QTest::newRow("MAC") << m << mac << "00:50:C2:B6:00:01";
    QTest::newRow("packet") << record(28, {{0, 1514, 4}}) << tr8("Максимальный размер пакета, байт:")
                            << "1514";
    QTest::newRow("frame") << record(28, {{4, 1500, 4}}) << tr8("Максимальный размер кадра, байт:")
                           << "1500";
    QTest::newRow("block") << record(28, {{8, 16384, 4}}) << tr8("Максимальный размер блока, байт:")
                           << "16384";
}

void TstReportPortUsb::rndis()
{
    QFETCH(QByteArray, rec);
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    WDevReportPortRndis page(parent.get(), 12);
    QCOMPARE(page.objectName(), QString("RNDIS"));
    QCOMPARE(reportText(&page, caption), QString("-"));
    page.setData(data(rec));
    QCOMPARE(reportText(&page, caption), shown);
    // The bar: used (20-21) x 100 / size (18-19); a size of 0 gives 0, more
    // than the size leaves the bar.
    const QString bar = tr8("Загрузка буфера TXD:");
    // The order of these three records matters, as they share one page. 128 * 100 / 512 gives 25;
    // the next record, with 600 used of 512, must leave that 25 standing, which could not be seen
    // without the first step.
    page.setData(data(record(28, {{18, 512, 2}, {20, 128, 2}})));
    QCOMPARE(reportBar(&page, bar), 25);
    page.setData(data(record(28, {{18, 512, 2}, {20, 600, 2}})));
    QCOMPARE(reportBar(&page, bar), 25);
    // Here the used count is also above the size, yet the bar must drop to 0, so a zero size takes
    // precedence over the rule that leaves the bar alone.
    page.setData(data(record(28, {{18, 0, 2}, {20, 600, 2}})));
    QCOMPARE(reportBar(&page, bar), 0);
}

void TstReportPortUsb::xnl_data()
{
    QTest::addColumn<QByteArray>("rec");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    const QString address = tr8("Назначенный адрес:");
    // Address 0 is a value like any other and shows as four digits, unlike the "----" of a page
    // that has had no record.
    QTest::newRow("address 0") << record(32, {{8, 0, 2}}) << address << "0x0000";
    QTest::newRow("address ABCD") << record(32, {{8, 0xABCD, 2}}) << address << "0xABCD";
    QTest::newRow("address 00ff") << record(32, {{8, 0x00FF, 2}}) << address << "0x00FF";
    // The first letter is a Latin C joined to Cyrillic text. The comparison is by character code,
    // so the Cyrillic letter that looks the same would not match.
    QTest::newRow("state 5") << record(32, {{0, 5, 1}}) << Xstate << "C" + tr8("оединение");
    QTest::newRow("state 6") << record(32, {{0, 6, 1}}) << Xstate << tr8("Работа");
    QTest::newRow("state 7") << record(32, {{0, 7, 1}}) << Xstate << "Failure";
    // The little-endian word 0x0102 lies in memory as 02 01. The high byte is shown first, giving
    // 1.2.
    QTest::newRow("version") << record(32, {{6, 0x0102, 2}}) << Xversion << "1.2";
    QTest::newRow("version FFFF") << record(32, {{6, 0xFFFF, 2}}) << Xversion << "255.255";
    QTest::newRow("receive errors") << record(32, {{20, 0xFFFFFFFF, 4}})
                                    << tr8("Количество ошибок при приеме:") << "4294967295";
    QTest::newRow("ack errors") << record(32, {{24, 7, 4}})
                                << tr8("Количество ошибок при подтверждении:") << "7";
    QTest::newRow("retransmissions") << record(32, {{28, 9, 4}})
                                     << tr8("Количество повторных передач:") << "9";
}

void TstReportPortUsb::xnl()
{
    QFETCH(QByteArray, rec);
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    WDevReportPortUsbXnl page(parent.get(), 12);
    page.setData(data(rec));
    QCOMPARE(reportText(&page, caption), shown);
    const QString bar = tr8("Загрузка буфера TXD:");
    // Size and used count are 4-byte fields here, at 12 and 16. As on the RNDIS page, 250 of 1000
    // gives 25, an excess of 2000 keeps that 25, and a size of 0 gives 0, so the steps depend on
    // their order.
    page.setData(data(record(32, {{12, 1000, 4}, {16, 250, 4}})));
    QCOMPARE(reportBar(&page, bar), 25);
    page.setData(data(record(32, {{12, 1000, 4}, {16, 2000, 4}})));
    QCOMPARE(reportBar(&page, bar), 25);
    page.setData(data(record(32, {{12, 0, 4}, {16, 250, 4}})));
    QCOMPARE(reportBar(&page, bar), 0);
}

// No record is set here, so these are the texts built by the constructor. The placeholders differ
// by row: a state name, "-.-", "----" and "-". The row list also fixes the order of the captions.
void TstReportPortUsb::xnlFirstTexts()
{
    WDevReportPortUsbXnl page(parent.get(), 12);
    QCOMPARE(page.objectName(), QString("XNL"));
    QCOMPARE(reportRows(&page),
             QStringList({Xstate, Xversion, tr8("Назначенный адрес:"), tr8("Загрузка буфера TXD:"),
                          tr8("Количество ошибок при приеме:"),
                          tr8("Количество ошибок при подтверждении:"),
                          tr8("Количество повторных передач:")}));
    QCOMPARE(reportText(&page, Xstate), tr8("Ожидание"));
    QCOMPARE(reportText(&page, Xversion), QString("-.-"));
    QCOMPARE(reportText(&page, tr8("Назначенный адрес:")), QString("----"));
    QCOMPARE(reportText(&page, tr8("Количество повторных передач:")), QString("-"));
}

// The device table has one column per device of the last record: built,
// kept, rebuilt and removed as the count changes; a count above 16 is 16.
void TstReportPortUsb::xcmpTableFollowsTheCount()
{
    WDevReportPortUsbXcmp page(parent.get(), 12);
    QCOMPARE(page.objectName(), QString("XCMP"));
    QVERIFY(!page.deviceTable());
    // The order covers each transition: none at first, built, kept, rebuilt, removed, then 200
    // limited to 16. The 16 that follows must keep that table, which shows that the limited count
    // is what gets compared, not the raw one.
    const struct
    {
        quint32 count;
        int columns;
    } steps[] = {{0, 0}, {3, 3}, {3, 3}, {5, 5}, {0, 0}, {200, 16}, {16, 16}, {1, 1}};
    // A QPointer turns null once its widget is destroyed. No events are processed between
    // `setData` and the checks, so the old table has to be deleted within the call; a deferred
    // deletion would fail here.
    QPointer<QWidget> lastTable;
    int lastColumns = 0;
    for (const auto &s : steps) {
        page.setData(data(record(48, {{8, s.count, 4}})));
        const QString step = QString::number(s.count);
        QCOMPARE(page.deviceCount(), s.columns);
        QCOMPARE(bool(page.deviceTable()), s.columns > 0);
        // The groups the page holds: the upper form, and the table.
        QCOMPARE(grids(&page).size(), s.columns > 0 ? 2 : 1);
        if (s.columns == 0) {
            QVERIFY2(!lastTable, qPrintable(step));
            lastColumns = 0;
            continue;
        }
        QWidget *table = page.deviceTable();
        // The same count keeps the table, another replaces it.
        QCOMPARE(table == lastTable.data(), s.columns == lastColumns);
        // On a rebuild the old table must be gone, not merely hidden or left beside the new one.
        QVERIFY(!lastTable || table == lastTable.data());
        const QList<QStringList> rows = reportTable(&page, tr8("Статус"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).size(), 1 + s.columns);
        QCOMPARE(rows.at(1).size(), 1 + s.columns);
        QCOMPARE(table->findChildren<WGraphicsLed *>().size(), s.columns);
        lastTable = table;
        lastColumns = s.columns;
    }
}

void TstReportPortUsb::xcmpValues()
{
    WDevReportPortUsbXcmp page(parent.get(), 12);
    QCOMPARE(reportText(&page, Xstate), tr8("Ожидание"));
    QCOMPARE(reportText(&page, Xversion), QString("-.-"));
    // State is at byte 4, the device count at 8, the lamp bits at 12, and the first device's
    // number and identifier at 16 and 17. Devices 2 and 3 stay zero and must still show as "0".
    QByteArray r = record(48, {{4, 2, 1}, {8, 3, 4}, {12, 0xFFFFFFF5, 4}, {16, 7, 1}, {17, 250, 1}});
    r.replace(0, 4, QByteArray::fromHex("0100000c"));
    page.setData(data(r));
    QCOMPARE(reportText(&page, Xversion), QString("1.0.0.12"));
    QCOMPARE(reportText(&page, Xstate), tr8("Работа"));
    const QList<QStringList> rows = reportTable(&page, tr8("Статус"));
    QCOMPARE(rows.at(0), QStringList({tr8("Идентификатор"), "250", "0", "0"}));
    QCOMPARE(rows.at(1), QStringList({tr8("Номер"), "7", "0", "0"}));
    // Bits 0 and 2 of 0x...F5 light devices 1 and 3; bits from 3 up belong to
    // no device.
    QCOMPARE(reportLeds(&page, tr8("Статус")), QList<bool>({true}));
    QList<bool> on;
    // `findChildren` lists lamps in the order of the child lists, so the expected values rely on
    // the lamps having been added in device order.
    for (WGraphicsLed *led : page.deviceTable()->findChildren<WGraphicsLed *>())
        on << led->isOn(0);
    QCOMPARE(on, QList<bool>({true, false, true}));
    for (int state : {3, 9}) {
        r[4] = char(state);
        page.setData(data(r));
        QCOMPARE(reportText(&page, Xstate), tr8("Ошибка"));
    }
}

// The page is made through `makePortPage`, which ties type 7 to this class. A full-length record
// of non-zero bytes must then leave the header as it was.
void TstReportPortUsb::portOff()
{
    std::unique_ptr<WDevReportPage> page(makePortPage(7, parent.get(), 1));
    QVERIFY(qobject_cast<WDevReportPortOff *>(page.get()));
    QCOMPARE(page->objectName(), tr8("Общая"));
    QCOMPARE(header(page.get()), tr8("Режим интерфейса - ОТКЛЮЧЁН"));
    QVERIFY(reportRows(page.get()).isEmpty());
    page->setData(data(QByteArray(PortRecordMax, '\x07')));
    QCOMPARE(header(page.get()), tr8("Режим интерфейса - ОТКЛЮЧЁН"));
}

void TstReportPortUsb::noTextCut_data()
{
    QTest::addColumn<int>("which");
    const char *const names[] = {"OTG", "CDC", "RNDIS", "XNL", "XCMP"};
    // The row index is the `which` that `noTextCut` switches on, so the names must stay in the
    // order of its cases; index 4 falls to the default branch.
    for (int i = 0; i < 5; ++i)
        QTest::newRow(names[i]) << i;
}

// With the widest values: every counter's bits set, the longest state.
void TstReportPortUsb::noTextCut()
{
    QFETCH(int, which);
    std::unique_ptr<WDevReportPage> page;
    // The buffer has the largest record length because one array serves all five pages, whose
    // records differ in size.
    QByteArray widest(PortRecordMax, '\xff');
    switch (which) {
    case 0:
        page = std::make_unique<WDevReportPortUsbOtg>(parent.get(), 12);
        break;
    case 1:
        page = std::make_unique<WDevReportPortUsbCdc>(parent.get(), 12);
        break;
    case 2:
        page = std::make_unique<WDevReportPortRndis>(parent.get(), 12);
        // Bytes 16 and 17 together form state 11, which is shown by its long name
        // enumDevRndis_SetCurrenPktFlt_2. The other fields keep all bits set.
        widest[16] = 11;
        widest[17] = 0;
        break;
    case 3:
        page = std::make_unique<WDevReportPortUsbXnl>(parent.get(), 12);
        widest[0] = 2;
        break;
    default:
        page = std::make_unique<WDevReportPortUsbXcmp>(parent.get(), 12);
        // Only the state is changed. The device count remains 0xFFFFFFFF, which is limited to 16
        // and so gives the table its greatest width.
        widest[4] = 1;
        break;
    }
    parent->show();
    page->show();
    // The texts are measured twice: as constructed, and after the record, when the labels must
    // have grown with their contents in a page that is already shown.
    verifyNoTextCut(page.get());
    page->setData(data(widest));
    verifyNoTextCut(page.get());
}

// The macro supplies `main` with the application object that widgets need. The moc include after
// it is required because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TstReportPortUsb)
#include "tst_reportportusb.moc"
