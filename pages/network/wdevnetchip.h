#ifndef WDEVNETCHIP_H
#define WDEVNETCHIP_H

#include "tnettypes.h"

#include "kit/wdevpage.h"

#include "layout/tsection.h"

class QSpinBox;
class TIpAddrEdit;

// "IP": the channel's own address, mask and gateway, and the MTU and TTL of
// its packets (the IP part of a channel record). The addressing page holds
// the addressing method and copies of the three addresses; the two keep them
// in step, and under DHCP the addresses cannot be edited and are stored as 0.
class WDevNetChIp : public WDevPage
{
    Q_OBJECT

public:
    enum : int {
        OffAddr = 0, // u32, host order
        OffGate = 4,
        OffMask = 8,
        OffMtu = 12, // u16, 576..1500
        OffTtl = 14, // u16, 1..255
        PartSize = ImageLayout::Channel::Ip.size,
    };

    WDevNetChIp(QWidget *parent, int level);

    void load(const uchar *part) override;
    // False when an address does not read while the addresses are static;
    // nothing is written then.
    bool store(uchar *part) override;
    void setDefaults() override;

signals:
    void sgAddr(const QString &s);
    void sgMask(const QString &s);
    void sgGate(const QString &s);

public slots:
    void slAddr(const QString &s);
    void slMask(const QString &s);
    void slGate(const QString &s);
    void slDhcp(NetAddr addr);

private slots:
    void chgAddr(const QString &s);
    void chgMask(const QString &s);
    void chgGate(const QString &s);

private:
    // Enables the addresses unless the method is DHCP, and sends them on.
    void applyDhcp();
    bool addressesEnabled() const;

    NetAddr method = NetStatic;
    QWidget *groupAddr;
    TIpAddrEdit *editAddr;
    TIpAddrEdit *editMask;
    TIpAddrEdit *editGate;
    QSpinBox *spinMtu;
    QSpinBox *spinTtl;
};

#endif // WDEVNETCHIP_H
