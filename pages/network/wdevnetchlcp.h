#ifndef WDEVNETCHLCP_H
#define WDEVNETCHLCP_H

#include "wdevnetchpeer.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TForm;

// "LCP": the LCP link of a radio channel (the LCP part of its record): the
// peer a client sends to and the link's counts, window and timers. Active
// only while the protocol is LCP; in server mode the destination is not used.
// The source port is shown here and stored in UDP row 2 of the port table.
class WDevNetChLcp : public WDevNetChPeer
{
    Q_OBJECT

public:
    // The LCP part behind the destination; timers in ticks of 31.25 ms.
    enum : int {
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

private slots:
    void chkTmr(bool adaptive);
    void chgN3(int n);
    void chgT1(double ms);
    void chgT3(double ms);

private:
    void setParamDefaults();
    void showLoss(int n3, double t3);

    TForm *params;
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
