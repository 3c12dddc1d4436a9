/*
 * Shows traffic totals for two protocol groups from one constant array of captions and record
 * offsets, which the constructor turns into a form; the class adds no data handling of its own.
 */
#include "wdevreportnetstat.h"

#include "kit/ttexts.h"

namespace {

const double NetStatColumns[] = {0.7, 0.3};

// Both groups have the same four counters in the same order, so each audio offset is its control
// counterpart plus 16.
const TRepRow NetStatRows[] = {
    repGroup(NetStatColumns),
    repTitle("<b><bold>Информация по XCMP/LCP(Control) протоколам</b>"),
    repField("Отправлено пакетов:", TRepKind::Number, 0),
    repField("Отправлено байт:", TRepKind::Number, 4),
    repField("Принято пакетов:", TRepKind::Number, 8),
    repField("Принято байт:", TRepKind::Number, 12),
    repTitle("<b><bold>Информация по RTP/LCP(Audio) протоколам</b>"),
    repField("Отправлено пакетов:", TRepKind::Number, 16),
    repField("Отправлено байт:", TRepKind::Number, 20),
    repField("Принято пакетов:", TRepKind::Number, 24),
    repField("Принято байт:", TRepKind::Number, 28),
};

} // namespace

WDevReportNetStat::WDevReportNetStat(QWidget *parent, int level)
    : WDevReportPage(parent, level)
{
    buildForm(NetStatRows);
    setObjectName(tr8("Приложения"));
}
