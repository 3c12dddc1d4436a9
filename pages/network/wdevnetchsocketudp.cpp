#include "wdevnetchsocketudp.h"

namespace {

// Row by row (UdpPortRow): label, defaults for socket index 0 / 1 / 2, and
// whether it stands beside the row before.
const QList<WDevNetChSocket::Row> Rows = {
    {"DHCP", {68, 68, 68}, false},
    {"DNS", {0, 0, 0}, true},
    {"LCP RAD", {0, 0, 0}, false},
    {"RTP Audio", {30010, 0, 0}, false},
    {"RTP ARS", {30010, 0, 0}, false},
    {"RTP TMS", {30010, 0, 0}, true},
    {"RTP LOC", {30010, 0, 0}, false},
    {"RTP TEL", {30010, 0, 0}, true},
    {"RTP MON", {0, 0, 30100}, false},
    {"MOT ARS", {0, 4005, 0}, false},
    {"MOT TMS", {0, 4007, 0}, true},
    {"MOT LOC", {0, 4001, 0}, false},
    {"MOT TEL", {0, 4008, 0}, true},
};

} // namespace

WDevNetChSocketUdp::WDevNetChSocketUdp(QWidget *parent, int socket, int level)
    : WDevNetChSocket(parent, socket, level, QStringLiteral("UDP Socket"), Rows,
                      {0.2, 0.15, 0.3, 0.2, 0.15}, AnyRow)
{
    Q_ASSERT(Rows.size() == ImageLayout::UdpRowCount);
}
