#ifndef WDEVMAC_H
#define WDEVMAC_H

#include "kit/wwinedit.h"

// Six registers of the controller's Ethernet MAC, u32 each, edited as eight
// hexadecimal digits; the window gives them no meaning of its own.
class WDevMac : public WWinEdit
{
    Q_OBJECT

public:
    WDevMac(QWidget *parent, int id, const TSection &section, int level);
};

#endif // WDEVMAC_H
