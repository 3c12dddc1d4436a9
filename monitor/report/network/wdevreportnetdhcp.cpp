#include "wdevreportnetdhcp.h"

#include "kit/ttexts.h"

namespace {

const TRepState NetDhcpStateItems[] = {
    {0, "Discover"}, {1, "Request"}, {2, "Bound"}, {3, "Renewing"}, {4, "Rebinding"},
};
const TRepStates NetDhcpStates = {NetDhcpStateItems, 5, "-"};

const double NetDhcpColumns[] = {0.7, 0.3};

// "Cостояние" and "Tаймер" begin with a Latin letter.
const TRepRow NetDhcpRows[] = {
    repGroup(NetDhcpColumns),
    repState("C" "остояние:", 40, &NetDhcpStates, 1),
    repField("Сетевой адрес:", TRepKind::Ip, 0),
    repField("Маска сети:", TRepKind::Ip, 4),
    repField("Шлюз:", TRepKind::Ip, 8),
    repField("СерверDHCP:", TRepKind::Ip, 12),
    repField("СерверDNS:", TRepKind::Ip, 16),
    repPair("Время/таймер аренды адреса, сек.:", 20, 24),
    repField("Таймер продления аренды, сек.:", TRepKind::Number, 28),
    repField("T" "аймер повторения аренды, сек.:", TRepKind::Number, 32),
    // Channel bits 0-7: the radio channels; 8-11: the service channels. The
    // LEDs take the value column's width: eight cells of 18 pixels would
    // squeeze the captions and cut the longest of them.
    repLeds("DHCP IP Радио:", 8, 36, 0).numbered(),
    repLeds("DHCP IP Сервис:", 4, 36, 8).numbered(),
};

} // namespace

WDevReportNetDhcp::WDevReportNetDhcp(QWidget *parent, int level)
    : WDevReportPage(parent, level)
{
    buildForm(NetDhcpRows);
    setObjectName(tr8("DHCP"));
}
