#ifndef WDEVRADIOAUD_H
#define WDEVRADIOAUD_H

#include "wdevradioformpage.h"

// The audio transit record: the port's name; the port controls no radio.
class WDevRadioAud : public WDevRadioFormPage
{
    Q_OBJECT

public:
    WDevRadioAud(QWidget *parent, int level);
};

#endif // WDEVRADIOAUD_H
