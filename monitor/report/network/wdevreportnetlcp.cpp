/*
 * Presents one connection's record as a form in two sections: its ends, state, delay and buffer
 * load, then its traffic counters. All the values come straight from the record at the offsets in
 * the row array, so the constructor builds the form once and setData only refreshes it.
 */
#include "wdevreportnetlcp.h"

namespace {

const double NetLcpColumns[] = {0.7, 0.3};
// A caption and two value columns: a row with a null caption and inColumn(1) puts the byte count
// beside the packet count of the row before it, as offset 32 beside 28.
const double NetLcpCounters[] = {0.7, 0.15, 0.15};

const TRepState NetLcpStateItems[] = {{0, "Listen"}, {1, "SynSent"}, {2, "Connected"}};
// The 3 is the length of NetLcpStateItems and has to change with it.
const TRepStates NetLcpStates = {NetLcpStateItems, 3, "Error"};

// Bytes 18-19 are not shown.
const TRepRow NetLcpRows[] = {
    repGroup(NetLcpColumns),
    repIpPort("IP адрес[порт] контроллера:", 0, 8),
    repIpPort("IP адрес[порт] получателя:", 4, 10),
    repState("Состояние соединения:", 12, &NetLcpStates),
    repField("Количество установленных соединений:", TRepKind::Number, 20),
    repField("Среднее время задержки в сети, сек.:", TRepKind::Fixed16, 24),
    repBar("Загрузка передающего буфера:", 16, 14, 2),
    repGroup(NetLcpCounters),
    repField("Отправлено пакетов данных/байт:", TRepKind::Number, 28),
    repField(nullptr, TRepKind::Number, 32).inColumn(1),
    repField("Принято пакетов данных/байт:", TRepKind::Number, 44),
    repField(nullptr, TRepKind::Number, 48).inColumn(1),
    repField("Количество повторных передач:", TRepKind::Number, 36),
    repField("Таймер повторной передачи, сек.:", TRepKind::TimerSec, 40),
    repField("Отправлено пакетов аудио/байт:", TRepKind::Number, 52),
    repField(nullptr, TRepKind::Number, 56).inColumn(1),
    repField("Принято пакетов аудио/байт:", TRepKind::Number, 60),
    repField(nullptr, TRepKind::Number, 64).inColumn(1),
    repField("Потерянных аудио пакетов:", TRepKind::Number, 68),
};

} // namespace

WDevReportNetLcp::WDevReportNetLcp(QWidget *parent, int level, const QString &name)
    : WDevReportPage(parent, level)
{
    buildForm(NetLcpRows);
    // The fallback is for an empty name only; any other name is used unchanged and untranslated.
    setObjectName(name.isEmpty() ? QStringLiteral("LCP") : name);
}

void WDevReportNetLcp::setData(const uchar *record)
{
    showRows(record);
}
