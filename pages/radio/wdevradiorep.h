#ifndef WDEVRADIOREP_H
#define WDEVRADIOREP_H

#include "wdevradioformpage.h"

// The repeater record: its name, the modes, the RX detector and the PTT off
// timer. A change of the radio model puts it back to the defaults.
class WDevRadioRep : public WDevRadioFormPage
{
    Q_OBJECT

public:
    WDevRadioRep(QWidget *parent, int level);
};

#endif // WDEVRADIOREP_H
