#include "wdevnetchsockettcp.h"

namespace {

// A row per socket index; each has a default only for its own index.
const QList<WDevNetChSocket::Row> Rows = {
    {"RADIO", {30010, 0, 0}, false},
    {"MOTOROLA XNL", {0, 8002, 0}, false},
    {"SERVICE", {0, 0, 30100}, false},
};

} // namespace

WDevNetChSocketTcp::WDevNetChSocketTcp(QWidget *parent, int socket, int level)
    : WDevNetChSocket(parent, socket, level, QStringLiteral("TCP Socket"), Rows,
                      {0.4, 0.2, 0.2, 0.1, 0.1}, OwnRowOnly)
{
    Q_ASSERT(Rows.size() == ImageLayout::SocketCount);
}
