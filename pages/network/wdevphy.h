#ifndef WDEVPHY_H
#define WDEVPHY_H

#include "kit/wwintabs.h"

class WDevPhyMode;
class WDevPhyReg;

// The Ethernet PHY window: the mode tab at every level, the register tab at
// the network service levels. Both tabs exist at every level and follow each
// other; the register tab writes the whole record, so a save always writes.
class WDevPhy : public WWinTabs
{
    Q_OBJECT

public:
    WDevPhy(QWidget *parent, int id, const TSection &section, int level);

    WDevPhyMode *modePage() const { return mode; }
    WDevPhyReg *registerPage() const { return reg; }

private:
    WDevPhyMode *mode;
    WDevPhyReg *reg;
};

#endif // WDEVPHY_H
