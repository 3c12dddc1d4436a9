#ifndef WDEVNETCHDHCP_H
#define WDEVNETCHDHCP_H

#include "wdevnetdhcp.h"

#include "kit/wdevpage.h"

class QSpinBox;
class TForm;

// "DHCP": the DHCP client of a radio port's network block (the controller's
// name on that network, the DHCP server port and its time-out), and the
// controller's own DHCP client port, which UDP row 0 stores and this page
// mirrors. The ports and the time-out are rows at levels 4 and 12 only.
class WDevNetChDhcp : public WDevPage
{
    Q_OBJECT

public:
    enum : int {
        PartSize = WDevNetDhcp::ClientSize,
    };

    WDevNetChDhcp(QWidget *parent, int level);

    void load(const uchar *part) override;
    bool store(uchar *part) override;
    // The name, server port and time-out; the controller port follows the
    // UDP port table.
    void setDefaults() override;

signals:
    void sgPortSrc(quint8 app, quint16 v);

public slots:
    void slPortSrc(quint8 app, quint16 v);

private slots:
    void slSrcPort(int v);

private:
    TForm *form;
    QSpinBox *spinPort;
};

#endif // WDEVNETCHDHCP_H
