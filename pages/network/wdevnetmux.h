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
        Channels = ImageLayout::Mux.size,
    };
    enum : quint8 {
        Radio1 = 0,
        Radio2 = 1,
        NotRouted = 2,
    };

    WDevNetMux(QWidget *parent, int id, const TSection &table, int level);

public slots:
    void slChkRad1(int channel);
    void slChkRad2(int channel);

private:
    void setDefaults();
    void loadTable(const TSection &table);
    void storeTable(const TSection &table) const;

    QCheckBox *chkRad1[Channels];
    QCheckBox *chkRad2[Channels];
    QSignalMapper *mapRad1;
    QSignalMapper *mapRad2;
};

#endif // WDEVNETMUX_H
