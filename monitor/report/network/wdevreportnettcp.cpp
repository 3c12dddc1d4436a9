/*
 * Presents one connection's record as a form in two sections: its ends, state, delay and the load
 * of both buffers, then traffic, errors and retransmissions. The constructor builds the form from
 * the row array, and setData refreshes it with nothing computed here, so a change in the record's
 * layout is a change of offsets in that array.
 */
#include "wdevreportnettcp.h"

namespace {

const double NetTcpColumns[] = {0.7, 0.3};
// The two narrow columns let a packet count and its byte count share a row, as offsets 28 and 24
// do; the second has a null caption and inColumn(1).
const double NetTcpCounters[] = {0.7, 0.15, 0.15};

const TRepState NetTcpStateItems[] = {
    {0, "Listen"},   {1, "SynSent"},   {2, "SynRecv"}, {3, "Connected"}, {4, "FinWait1"},
    {5, "FinWait2"}, {6, "CloseWait"}, {7, "LastAck"}, {8, "Close"},
};
// The 9 is the length of NetTcpStateItems, states 0 to 8, and has to change with it.
const TRepStates NetTcpStates = {NetTcpStateItems, 9, "Error"};

// The packet count follows the byte count in the record but is shown first.
// Bytes 22-23 are not shown.
const TRepRow NetTcpRows[] = {
    repGroup(NetTcpColumns),
    repIpPort("IP адрес[порт] контроллера:", 0, 8),
    repIpPort("IP адрес[порт] получателя:", 4, 10),
    repState("Состояние соединения:", 12, &NetTcpStates),
    repField("Количество установленных соединений:", TRepKind::Number, 52),
    repField("Среднее время задержки в сети, сек.:", TRepKind::Fixed16, 56),
    repBar("Загрузка приемного буфера:", 16, 14, 2),
    repBar("Загрузка передающего буфера:", 20, 18, 2),
    repGroup(NetTcpCounters),
    repField("Отправлено пакетов данных/байт:", TRepKind::Number, 28),
    repField(nullptr, TRepKind::Number, 24).inColumn(1),
    repField("Принято пакетов данных/байт:", TRepKind::Number, 36),
    repField(nullptr, TRepKind::Number, 32).inColumn(1),
    repField("Количество ошибок при приеме:", TRepKind::Number, 40),
    repField("Количество ошибок при подтверждении:", TRepKind::Number, 44),
    repField("Количество повторных передач:", TRepKind::Number, 48),
    repField("Таймер повторной передачи, сек.:", TRepKind::TimerSec, 60),
};

} // namespace

WDevReportNetTcp::WDevReportNetTcp(QWidget *parent, int level, const QString &name)
    : WDevReportPage(parent, level)
{
    buildForm(NetTcpRows);
    // Only an empty name gives way to "TCP"; any other becomes the object name as it is.
    setObjectName(name.isEmpty() ? QStringLiteral("TCP") : name);
}

void WDevReportNetTcp::setData(const uchar *record)
{
    showRows(record);
}
