#ifndef WDEVNETDHCP_H
#define WDEVNETDHCP_H

#include "kit/tfield.h"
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
        // The DHCP client: the name, then the server port and the time-out.
        ClientPort = NameSize,
        ClientTimeout = NameSize + 2,
        ClientSize = NameSize + 4,
        OffDhcpPort = OffName + ClientPort,
        OffDhcpTimeout = OffName + ClientTimeout,
        OffDnsAddress = 70,
        OffDnsPort = 74,
        OffDnsTimeout = 76,
        OffDnsMode = 78,
        OffReserved = 79, // three bytes, always written as zero
    };

    WDevNetDhcp(QWidget *parent, int id, const TSection &netSection, quint16 serial, int level);

    // The DHCP client's name, server port and time-out at offset of a record;
    // the ports and time-outs are shown at levels 4 and 12 only. The name has
    // no default here.
    static QList<TField> clientFields(int offset);

    // "R740-" and the serial number, at least four digits.
    static QString defaultName(quint16 serial);

public slots:
    void slDnsMode(int row);

private:
    QComboBox *comboDnsMode;
    TIpAddrEdit *editDns;
};

#endif // WDEVNETDHCP_H
