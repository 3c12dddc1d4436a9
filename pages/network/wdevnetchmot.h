#ifndef WDEVNETCHMOT_H
#define WDEVNETCHMOT_H

#include "tnettypes.h"

#include "kit/wdevpage.h"

#include "layout/tsection.h"

class QSpinBox;

// "Приложения": the UDP ports of the four data applications of a radio on a
// radio port (the radio applications part of its channel record), mirrored
// to UDP rows 9-12. It serves a radio port with TCP only; elsewhere it stays
// disabled and announces port 0 for its rows.
class WDevNetChMot : public WDevPage
{
    Q_OBJECT

public:
    enum : int {
        AppCount = 4,
        EntrySize = 4,
        OffPort = 0, // u16
        OffKept = 2, // no control shows it: written back as loaded
        PartSize = ImageLayout::Channel::Mot.size,
    };

    WDevNetChMot(QWidget *parent, int socket, int level);

    void load(const uchar *part) override;
    bool store(uchar *part) override;
    void setDefaults() override;

signals:
    void sgPortSrc(quint8 id, quint16 v);

public slots:
    void slProtocol(NetProtocol protocol);
    void slPortSrc(quint8 id, quint16 v);
    void slPortDst(quint8 id, quint16 v);

private slots:
    void chgPort(int id);

private:
    void updateParts();
    bool active() const;

    int socket;
    NetProtocol protocol = NetTcp;
    QWidget *partApps;
    QSpinBox *spinPort[AppCount];
    quint16 kept[AppCount] = {};
};

#endif // WDEVNETCHMOT_H
