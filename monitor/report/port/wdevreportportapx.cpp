/*
 * Builds the shared radio page with just the APX header suffix.
 */
#include "wdevreportportapx.h"

WDevReportPortApx::WDevReportPortApx(QWidget *parent, int level)
    : WDevReportPortRadio(parent, level, motorola(" MOTOROLA APX"))
{
}
