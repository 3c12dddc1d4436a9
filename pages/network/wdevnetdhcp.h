#ifndef WDEVNETDHCP_H
#define WDEVNETDHCP_H

#include "kit/wwinedit.h"

class QComboBox;
class TIpAddrEdit;

// The controller's network name and its DHCP and DNS client settings: the
// global part of the network section behind the ARP hold time. The ports and
// time-outs are service settings, shown only at levels 4 and 12 but stored at
// every level.
class WDevNetDhcp : public WWinEdit
{
    Q_OBJECT

public:
    enum : int {
        SectionSize = ImageLayout::Net.size, // the whole network section
        GlobalSize = ImageLayout::NetGlobal.size, // in front of the channel records
        OffName = ImageLayout::NetName.within(ImageLayout::Net).offset,
        NameSize = ImageLayout::NetName.size,
        OffDhcpPort = 66,
        OffDhcpTimeout = 68,
        OffDnsAddress = 70,
        OffDnsPort = 74,
        OffDnsTimeout = 76,
        OffDnsMode = 78,
        OffReserved = 79, // three bytes, always written as zero
    };

    WDevNetDhcp(QWidget *parent, int id, const TSection &netSection, quint16 serial, int level);

    // "R740-" and the serial number, at least four digits.
    static QString defaultName(quint16 serial);

public slots:
    void slDnsMode(int row);

private:
    QComboBox *comboDnsMode;
    TIpAddrEdit *editDns;
};

#endif // WDEVNETDHCP_H
