#ifndef WDEVTASKDSP_H
#define WDEVTASKDSP_H

#include "wdevtaskphased.h"

#include <QByteArray>

// The task window of the DSP firmware upload into the controller's SPI flash.
class WDevTaskDsp : public WDevTaskPhased
{
    Q_OBJECT

public:
    WDevTaskDsp(QWidget *parent, int id, TDevLink *link, const QByteArray &file);
};

#endif // WDEVTASKDSP_H
