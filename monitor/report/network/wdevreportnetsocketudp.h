/*
 * Gives the shared socket counter page the name "UDP"; the layout and the record offsets come from
 * the base class.
 */
#ifndef WDEVREPORTNETSOCKETUDP_H
#define WDEVREPORTNETSOCKETUDP_H

#include "monitor/report/network/wdevreportnetsocket.h"

// "UDP": the UDP sockets' counters, TStatSocketUdpRec.
class WDevReportNetSocketUdp : public WDevReportNetSocket
{
    Q_OBJECT

public:
    WDevReportNetSocketUdp(QWidget *parent, int level)
        : WDevReportNetSocket(parent, level, "UDP")
    {
    }
};

#endif // WDEVREPORTNETSOCKETUDP_H
