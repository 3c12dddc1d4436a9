#ifndef NETWORKPAGES_H
#define NETWORKPAGES_H

class TPageRegistry;

// The page rows of the network settings: ARP, network name, IP channels,
// multiplexer, users, MAC and PHY.
void registerNetworkPages(TPageRegistry &pages);

#endif // NETWORKPAGES_H
