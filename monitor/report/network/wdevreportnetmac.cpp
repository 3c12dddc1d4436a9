/*
 * Lays out seven transmit and receive counters from one constant array of captions and record
 * offsets; the constructor builds the form from it, and the class adds no data handling of its
 * own.
 */
#include "wdevreportnetmac.h"

#include "kit/ttexts.h"

namespace {

const double NetMacColumns[] = {0.7, 0.3};

// The transmit part has a third counter, at 8, so the receive part starts at 12.
const TRepRow NetMacRows[] = {
    repGroup(NetMacColumns),
    repTitle("<b><bold>Информация передатчика</b>"),
    repField("Отправлено пакетов:", TRepKind::Number, 4),
    repField("Отправлено данных, байт:", TRepKind::Number, 0),
    repField("Блокировано пакетов:", TRepKind::Number, 8),
    repTitle("<b><bold>Информация приемника</b>"),
    repField("Принято пакетов:", TRepKind::Number, 16),
    repField("Принято данных, байт:", TRepKind::Number, 12),
    repField("Пакетов с ошибками:", TRepKind::Number, 20),
    repField("Блокировано пакетов:", TRepKind::Number, 24),
};

} // namespace

WDevReportNetMac::WDevReportNetMac(QWidget *parent, int level)
    : WDevReportPage(parent, level)
{
    buildForm(NetMacRows);
    setObjectName(tr8("MAC"));
}
