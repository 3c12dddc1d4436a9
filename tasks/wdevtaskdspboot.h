#ifndef WDEVTASKDSPBOOT_H
#define WDEVTASKDSPBOOT_H

#include "wdevtaskphased.h"

#include <QByteArray>

// The task window of the DSP firmware upload to a DSP held in its boot mode (USB only); it names no
// model and has no verify phase.
class WDevTaskDspBoot : public WDevTaskPhased
{
    Q_OBJECT

public:
    WDevTaskDspBoot(QWidget *parent, int id, TDevLink *link, const QByteArray &file);
};

#endif // WDEVTASKDSPBOOT_H
