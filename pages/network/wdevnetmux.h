#ifndef WDEVNETMUX_H
#define WDEVNETMUX_H

#include "kit/wwinedit.h"

class QCheckBox;
class QSignalMapper;

// Routes each of the eight IP radio channels to radio interface 1, 2 or none:
// one byte per channel (0, 1, 2 = not routed) behind the network section.
class WDevNetMux : public WWinEdit
{
    Q_OBJECT

public:
    enum : int {
        Channels = 8,
    };
    enum : quint8 {
        Radio1 = 0,
        Radio2 = 1,
        NotRouted = 2,
    };

    WDevNetMux(QWidget *parent, int id, uchar *table, int level);

public slots:
    void slDefault() override;
    void slChkRad1(int channel);
    void slChkRad2(int channel);

protected:
    void load() override;
    bool store() override;

private:
    uchar *table;
    QCheckBox *chkRad1[Channels];
    QCheckBox *chkRad2[Channels];
    QSignalMapper *mapRad1;
    QSignalMapper *mapRad2;
};

#endif // WDEVNETMUX_H
