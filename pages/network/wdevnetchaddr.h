#ifndef WDEVNETCHADDR_H
#define WDEVNETCHADDR_H

#include "tnettypes.h"

#include "kit/wdevpage.h"

#include "layout/timagelayout.h"

class QComboBox;
class QLabel;
class QSpinBox;
class TIpAddrEdit;

// "Сеть": what a user sets up a channel with, on one page: whether it takes
// part in the network, how it gets its address, its protocol and ports,
// client or server and, for a client, where the server is. It stores the
// enable byte alone; every other value it shows is stored by another sub-page
// (IP, the port tables, LCP, TCP, RTP) and mirrored through the signals and
// slots below, so its choices follow from what those pages report:
// addressing from UDP row 0, DNS from UDP row 1, the protocol from UDP row 2
// (LCP) or the own TCP row (TCP), the mode from the LCP and TCP pages. The
// DNS choice is also the kind of the destination those pages store: a client
// they load selects its kind there, which sets row 1 to match.
class WDevNetChAddr : public WDevPage
{
    Q_OBJECT

public:
    enum : int {
        PartSize = ImageLayout::Channel::Enable.size,
    };

    WDevNetChAddr(QWidget *parent, int socket, int level);

    int socketIndex() const { return socket; }

    void load(const uchar *part) override;
    bool store(uchar *part) override;
    void setDefaults() override;

signals:
    void sgProtocol(NetProtocol protocol);
    void sgMode(NetMode mode);
    void sgDhcp(NetAddr addr);
    void sgDns(IpAddrType type);
    void sgIpAddr(const QString &s);
    void sgIpMask(const QString &s);
    void sgIpGate(const QString &s);
    void sgAddrDst(const QString &s);
    void sgUdpPortSrc(quint8 row, quint16 port);
    void sgTcpPortSrc(quint8 row, quint16 port);
    void sgUdpPortDst(quint8 row, quint16 port);
    void sgTcpPortDst(quint8 row, quint16 port);

public slots:
    void slMode(NetMode mode);
    // The kind of a loaded destination: the DNS choice follows it.
    void slDns(IpAddrType type);
    void slIpAddr(const QString &s);
    void slIpMask(const QString &s);
    void slIpGate(const QString &s);
    void slAddrDst(const QString &s);
    void slUdpPortSrc(quint8 row, quint16 port);
    void slTcpPortSrc(quint8 row, quint16 port);
    void slUdpPortDst(quint8 row, quint16 port);
    void slTcpPortDst(quint8 row, quint16 port);

private slots:
    void chgConn(int row);
    void chgProtocol(int row);
    void chgMode(int row);
    void chgDhcp(int row);
    void chgDns(int row);
    void chgIpAddr(const QString &s);
    void chgIpMask(const QString &s);
    void chgIpGate(const QString &s);
    void chgAddrDst(const QString &s);
    void chgPortDst(int p);
    void chgPortSrc(int p);
    void chgPortRtp(int p);

private:
    // The page's parts, in their order on the page (their ordering keys).
    enum Part {
        PartNetwork,
        PartMethod,
        PartOwn, // while the addressing is static
        PartProtocol,
        PartRtp, // while the protocol is TCP on a radio or service channel
        PartMode,
        PartServer, // while the mode is client
        PartCount,
    };

    void place(Part part);
    void takeOut(Part part);
    // Selects the value in a choice and runs its handler once, whether or not
    // the selection changed.
    void select(QComboBox *combo, uint value, void (WDevNetChAddr::*handler)(int));
    // The value of the protocol choice; false when it has no current row.
    bool protocolValue(uint &value) const;

    int socket;
    quint8 ownRow; // of the TCP port table
    QWidget *parts[PartCount];
    QComboBox *comboConn;
    QComboBox *comboDhcp;
    QComboBox *comboProtocol;
    QComboBox *comboMode;
    QComboBox *comboDns;
    TIpAddrEdit *editIpAddr;
    TIpAddrEdit *editIpMask;
    TIpAddrEdit *editIpGate;
    TIpAddrEdit *editAddrDst;
    QLabel *labelPortSrc;
    QSpinBox *spinPortSrc;
    QSpinBox *spinPortRtp;
    QSpinBox *spinPortDst;
};

#endif // WDEVNETCHADDR_H
