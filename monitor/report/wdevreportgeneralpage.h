#ifndef WDEVREPORTGENERALPAGE_H
#define WDEVREPORTGENERALPAGE_H

#include "monitor/report/wdevreportbase.h"

// The base of the general window's pages, which their window feeds through
// setters of their own. The page has the fixed size of its parent's contents.
class WDevReportGeneralPage : public WDevReportBase
{
    Q_OBJECT

public:
    WDevReportGeneralPage(QWidget *parent, int level);
};

#endif // WDEVREPORTGENERALPAGE_H
