/*
 * Shows the state and version through a fixed row table and the devices through a table built at
 * run time. setData limits the record's device count and compares it with the count last built; on
 * a change removeTable drops the old table and buildTable makes a new one, filling three maps
 * keyed by device index. The maps point to widgets created under the table, so they have to be
 * emptied whenever it is deleted.
 */
#include "wdevreportportusbxcmp.h"

#include "monitor/report/treporttext.h"
#include "monitor/report/wgraphicsled.h"
#include "kit/ttexts.h"

#include <QLabel>

namespace {

enum : quint16 {
    PortUsbXcmpVersion = 0, // four bytes, one number each
    Count = 8,
    Status = 12, // bit i: device i
    // Two bytes per device: device 3 has its number at byte 22 and its identifier at 23, and
    // sixteen devices end at byte 48.
    Devices = 16, // per device: its number, then its identifier
};

enum PortUsbXcmpKey : int {
    PortUsbXcmpKeyState = 1,
    PortUsbXcmpKeyVersion,
};

const int LedSize = 18;
const double CaptionColumn = 0.5;

const double PortUsbXcmpColumns[] = {0.7, 0.3};

const TRepState PortUsbXcmpStateItems[] = {
    {0, "Ожидание"},
    {1, "Инициализация"},
    {2, "Работа"},
    {3, "Ошибка"},
};
// Values above 3 also read as the error text.
const TRepStates PortUsbXcmpStates = {PortUsbXcmpStateItems, 4, "Ошибка"};

const TRepRow PortUsbXcmpRows[] = {
    repGroup(PortUsbXcmpColumns),
    repState("Состояние:", 4, &PortUsbXcmpStates, 1).withKey(PortUsbXcmpKeyState),
    repLabel("Версия протокола:").withKey(PortUsbXcmpKeyVersion).widest("255.255.255.255"),
    repLine(),
};

} // namespace

WDevReportPortUsbXcmp::WDevReportPortUsbXcmp(QWidget *parent, int level)
    : WDevReportPage(parent, level)
{
    buildForm(PortUsbXcmpRows);
    // Until the first record the page shows state 0 and an unknown version.
    label(PortUsbXcmpKeyState)->setText(tr8(PortUsbXcmpStateItems[0].text));
    label(PortUsbXcmpKeyVersion)->setText(QStringLiteral("-.-"));
    setObjectName(QStringLiteral("XCMP"));
}

void WDevReportPortUsbXcmp::setData(const uchar *record)
{
    showRows(record);
    QStringList version;
    for (int i = 0; i < 4; ++i)
        version << QString::number(record[PortUsbXcmpVersion + i]);
    label(PortUsbXcmpKeyVersion)->setText(version.join(QLatin1Char('.')));

    // Limited while still unsigned, so a count of 0xFFFFFFFF becomes 16 and not -1, and the device
    // reads stay within the record.
    const int count = int(qMin<quint32>(TReportText::word(record, Count, 4), MaxDevices));
    // An equal count keeps the table and only its values change; going from 4 to 2 removes it here
    // and rebuilds it below.
    if (count != built) {
        removeTable();
        built = quint8(count);
    }
    if (count == 0)
        return;
    if (!table)
        buildTable(count);
    const quint32 status = TReportText::word(record, Status, 4);
    for (int i = 0; i < count; ++i) {
        const quint8 d = quint8(i);
        if (WGraphicsLed *led = statusLeds.value(d))
            led->setLed(0, (status >> i) & 1u);
        if (QLabel *id = idLabels.value(d))
            id->setText(QString::number(record[Devices + 2 * i + 1]));
        if (QLabel *number = numberLabels.value(d))
            number->setText(QString::number(record[Devices + 2 * i]));
    }
}

void WDevReportPortUsbXcmp::removeTable()
{
    // Cleared first, so that no map is left with pointers to deleted widgets.
    statusLeds.clear();
    idLabels.clear();
    numberLabels.clear();
    if (!table)
        return;
    removeWidget(table);
    delete table;
    // setData builds a table only while this is null.
    table = nullptr;
}

void WDevReportPortUsbXcmp::buildTable(int count)
{
    QList<double> fractions {CaptionColumn};
    // The devices share what the caption leaves: four of them get 0.5 / 4 = 0.125 each.
    for (int i = 0; i < count; ++i)
        fractions << (1 - CaptionColumn) / count;
    table = addGroup(fractions);
    const Qt::Alignment centre = Qt::AlignCenter;
    addRow(table, tr8("Статус"), nullptr);
    for (int i = 0; i < count; ++i) {
        auto *led = new WGraphicsLed(table, LedSize, LedSize, 1, false);
        // Devices count from 1 on the page but from 0 in the maps and status bits.
        led->setLabel(0, QString::number(i + 1));
        addCell(table, i + 1, led, centre);
        statusLeds.insert(quint8(i), led);
    }
    // Identifier and number: a "-" label per device until the values come.
    const struct
    {
        const char *caption;
        QMap<quint8, QLabel *> *labels;
    } rows[] = {{"Идентификатор", &idLabels}, {"Номер", &numberLabels}};
    for (const auto &row : rows) {
        addRow(table, tr8(row.caption), nullptr);
        for (int i = 0; i < count; ++i) {
            // As wide as its widest value, so a record never squeezes the table.
            auto *value = new QLabel(QStringLiteral("255"), table);
            value->setMinimumWidth(value->sizeHint().width());
            value->setText(QStringLiteral("-"));
            addCell(table, i + 1, value, centre);
            row.labels->insert(quint8(i), value);
        }
    }
    addWidget(table);
    // Sixteen devices may need more room than the page was built with.
    fitToContents();
}
