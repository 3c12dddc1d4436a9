/*
 * Builds a page from a single header row, under the same tab text as the form-based port pages.
 */
#include "wdevreportportoff.h"

#include "monitor/report/port/wdevreportportform.h"
#include "kit/ttexts.h"

namespace {

const TRepRow PortOffRows[] = {
    repHeader("<b><bold>Режим интерфейса - ОТКЛЮЧЁН</b>"),
};

} // namespace

WDevReportPortOff::WDevReportPortOff(QWidget *parent, int level)
    : WDevReportPage(parent, level)
{
    buildForm(PortOffRows);
    setObjectName(tr8(PortRow::Name));
}
