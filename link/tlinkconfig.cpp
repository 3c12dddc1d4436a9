/*
 * Resets a connection record to its defaults, zeroing all of it first so that reserved bytes and
 * unused text tails do not keep old contents.
 */
#include "tlinkconfig.h"

#include "tbytes.h"
#include "tsecurity.h"

#include <cstring>

void TLinkConfig::setDefaults()
{
    std::memset(this, 0, sizeof *this);
    kind = LinkNone;
    method = 1;
    localAddr = 0;
    devAddr = (10u << 24) | (254u << 16) | (254u << 8) | 10u;
    tcpPort = 30100;
    StringToField(QStringLiteral("R740") + QStringLiteral("-0000"), devName, LinkTextField);
    StringToField(TSecurity::defaultUser(), user, LinkTextField);
    StringToField(TSecurity::defaultPassword(), password, LinkTextField);
}
