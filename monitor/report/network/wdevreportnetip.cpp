/*
 * Describes a page of six transmit and receive counters as one constant array of captions and
 * record offsets, which the constructor passes to buildForm; the class adds no data handling of
 * its own.
 */
#include "wdevreportnetip.h"

#include "kit/ttexts.h"

namespace {

const double NetIpColumns[] = {0.7, 0.3};

// Packets are shown above bytes although bytes come first in the record, hence offset 4 before 0
// and 12 before 8.
const TRepRow NetIpRows[] = {
    repGroup(NetIpColumns),
    repTitle("<b><bold>Информация передатчика</b>"),
    repField("Отправлено пакетов:", TRepKind::Number, 4),
    repField("Отправлено данных, байт:", TRepKind::Number, 0),
    repTitle("<b><bold>Информация приемника</b>"),
    repField("Принято пакетов:", TRepKind::Number, 12),
    repField("Принято данных, байт:", TRepKind::Number, 8),
    repField("Пакетов с ошибками:", TRepKind::Number, 16),
    repField("Блокировано пакетов:", TRepKind::Number, 20),
};

} // namespace

WDevReportNetIp::WDevReportNetIp(QWidget *parent, int level)
    : WDevReportPage(parent, level)
{
    buildForm(NetIpRows);
    setObjectName(tr8("IP"));
}
