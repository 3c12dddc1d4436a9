#ifndef WDEVNETDHCP_H
#define WDEVNETDHCP_H

#include "kit/wwinedit.h"

class QComboBox;
class QLineEdit;
class QSpinBox;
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
        SectionSize = 3598, // the whole network section
        GlobalSize = 82,    // its global part, in front of the channel records
        OffName = 2,
        NameSize = 64,
        OffDhcpPort = 66,
        OffDhcpTimeout = 68,
        OffDnsAddress = 70,
        OffDnsPort = 74,
        OffDnsTimeout = 76,
        OffDnsMode = 78,
        OffReserved = 79, // three bytes, always written as zero
    };

    WDevNetDhcp(QWidget *parent, int id, uchar *section, quint16 serial, int level);

    // "R740-" and the serial number, at least four digits.
    static QString defaultName(quint16 serial);

public slots:
    void slDefault() override;
    void slDnsMode(int row);

protected:
    void load() override;
    // Refuses (and writes nothing) when the DNS server does not read as an address.
    bool store() override;

private:
    uchar *section;
    quint16 serial;
    int level;
    QLineEdit *editName;
    QComboBox *comboDnsMode;
    TIpAddrEdit *editDns;
    QSpinBox *spinDhcpPort;
    QSpinBox *spinDnsPort;
    QSpinBox *spinDhcpTimeout;
    QSpinBox *spinDnsTimeout;
};

#endif // WDEVNETDHCP_H
