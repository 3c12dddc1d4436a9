/*
 * Caps the page at the minimum size it has after base construction.
 */
#include "wdevreportgeneralpage.h"

WDevReportGeneralPage::WDevReportGeneralPage(QWidget *parent, int level)
    : WDevReportBase(parent, level)
{
    setMaximumSize(minimumSize());
}
