#ifndef WDEVNETCHLCP_H
#define WDEVNETCHLCP_H

#include "tnettypes.h"

#include "kit/wdevpage.h"

#include "layout/tsection.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TForm;
class TIpAddrEdit;

// "LCP": the LCP link of a radio channel (the LCP part of its record): the
// peer a client sends to and the link's counts, window and timers. Active
// only while the protocol is LCP; in server mode the destination is not used.
// The source port is shown here and stored in UDP row 2 of the port table.
class WDevNetChLcp : public WDevPage
{
    Q_OBJECT

public:
    // The LCP part; timers in ticks of 31.25 ms.
    enum : int {
        OffAddr = 0, // u32 destination address, host order
        OffName = 4, // destination host name, Latin-1
        NameSize = 16,
        OffPortDst = 20,
        OffKept = 22, // no control shows it: written back as loaded
        OffN0 = 24, // ARP requests
        OffN1 = 26, // packet size code: (code + 1) x 16 bytes
        OffN2 = 28, // retransmissions
        OffN3 = 30, // connection checks
        OffK = 32, // window
        OffT0 = 34, // connection reset
        OffT1 = 36, // longest retransmission time
        OffT2 = 38, // acknowledgement
        OffT3 = 40, // connection check
        OffLoss = 42, // T3 x (N3 + 1), computed
        OffFlags = 44, // u8
        PartSize = ImageLayout::Channel::Lcp.size,
    };
    enum Flag : quint8 {
        FlagAck = 0x01, // acknowledgement requested
        FlagAdaptive = 0x02, // adaptive timers
        FlagServer = 0x10, // no destination
        FlagName = 0x20, // the destination is a host name
    };

    WDevNetChLcp(QWidget *parent, int level);

    void load(const uchar *part) override;
    // False when a destination address does not read; nothing is written then.
    bool store(uchar *part) override;
    void setDefaults() override;

signals:
    void sgMode(NetMode mode);
    void sgAddrDst(const QString &s);
    void sgPortDst(quint8 id, quint16 v);
    void sgPortSrc(quint8 id, quint16 v);

public slots:
    void slProtocol(NetProtocol protocol);
    void slMode(NetMode mode);
    void slDhcp(NetAddr addr);
    void slDns(IpAddrType type);
    void slAddrDst(const QString &s);
    void slPortDst(quint8 app, quint16 v);
    void slPortSrc(quint8 app, quint16 v);

private slots:
    void chkTmr(bool adaptive);
    void chgN3(int n);
    void chgT1(double ms);
    void chgT3(double ms);
    void chgAddrDst(const QString &s);
    void chgPortDst(int v);
    void chgPortSrc(int v);

private:
    void updateParts();
    void setParamDefaults();
    bool active() const;
    bool destinationUsed() const;
    void showLoss(int n3, double t3);

    NetProtocol protocol = NetNoProtocol;
    NetMode mode = NetClient;
    quint16 kept = 0;
    QWidget *partDst;
    QWidget *partSrc;
    QWidget *partParams;
    TForm *params;
    TIpAddrEdit *editAddrDst;
    QSpinBox *spinPortDst;
    QSpinBox *spinPortSrc;
    QSpinBox *spinN1;
    QSpinBox *spinN3;
    QCheckBox *checkAdaptive;
    QDoubleSpinBox *timerT1;
    QDoubleSpinBox *timerT2;
    QDoubleSpinBox *timerT3;
    QLabel *labelT1 = nullptr;
    QLineEdit *editLoss;
};

#endif // WDEVNETCHLCP_H
