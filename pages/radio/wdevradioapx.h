#ifndef WDEVRADIOAPX_H
#define WDEVRADIOAPX_H

#include "wdevradioformpage.h"

// The radio control word of an APX or DM record (one layout): how the
// transmitter is keyed and what tells that the radio receives. The pin table
// and the network block of the record belong to other pages.
class WDevRadioMot : public WDevRadioFormPage
{
    Q_OBJECT

public:
    WDevRadioMot(QWidget *parent, int level, int ownType);
};

class WDevRadioApx : public WDevRadioMot
{
    Q_OBJECT

public:
    WDevRadioApx(QWidget *parent, int level);
};

class WDevRadioDm : public WDevRadioMot
{
    Q_OBJECT

public:
    WDevRadioDm(QWidget *parent, int level);
};

#endif // WDEVRADIOAPX_H
