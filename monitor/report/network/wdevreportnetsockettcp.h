/*
 * Gives the shared socket counter page the name "TCP"; the layout and the record offsets come from
 * the base class.
 */
#ifndef WDEVREPORTNETSOCKETTCP_H
#define WDEVREPORTNETSOCKETTCP_H

#include "monitor/report/network/wdevreportnetsocket.h"

// "TCP": the TCP sockets' counters, TStatSocketTcpRec.
class WDevReportNetSocketTcp : public WDevReportNetSocket
{
    Q_OBJECT

public:
    WDevReportNetSocketTcp(QWidget *parent, int level)
        : WDevReportNetSocket(parent, level, "TCP")
    {
    }
};

#endif // WDEVREPORTNETSOCKETTCP_H
