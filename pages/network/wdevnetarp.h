#ifndef WDEVNETARP_H
#define WDEVNETARP_H

#include "kit/wwinedit.h"

// The ARP hold time: how many seconds the controller keeps a learned address,
// the u16 at the start of the network section.
class WDevNetArp : public WWinEdit
{
    Q_OBJECT

public:
    WDevNetArp(QWidget *parent, int id, const TSection &netSection, int level);
};

#endif // WDEVNETARP_H
