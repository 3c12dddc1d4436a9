/*
 * Builds the shared radio page with just the DM header suffix.
 */
#include "wdevreportportdm.h"

WDevReportPortDm::WDevReportPortDm(QWidget *parent, int level)
    : WDevReportPortRadio(parent, level, motorola(" MOTOROLA DM"))
{
}
