#ifndef WDEVRADIOTM_H
#define WDEVRADIOTM_H

#include "wdevradioformpage.h"

// The operator position record: the operator's name, the operating and audio
// modes, the headset and how its microphone is keyed. The pin table in the
// same record belongs to the pin page.
class WDevRadioTm : public WDevRadioFormPage
{
    Q_OBJECT

public:
    WDevRadioTm(QWidget *parent, int level);
};

#endif // WDEVRADIOTM_H
