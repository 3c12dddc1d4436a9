#ifndef WDEVREPORTNETARP_H
#define WDEVREPORTNETARP_H

#include "monitor/report/wdevreporttablepage.h"

// "ARP": the controller's ARP table, TStatArpRec (288 bytes): 24 entries of
// 12 bytes, the table ending at the first address of 0. A row is on screen
// only for an entry in use.
class WDevReportNetArp : public WDevReportTablePage
{
    Q_OBJECT

public:
    enum : int {
        Entries = 24,
        EntrySize = 12,
    };

    WDevReportNetArp(QWidget *parent, int level);

    void setData(const uchar *record) override;
};

#endif // WDEVREPORTNETARP_H
