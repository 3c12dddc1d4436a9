#ifndef WDEVTASKMCUBOOT_H
#define WDEVTASKMCUBOOT_H

#include "wdevtaskphased.h"

#include <QByteArray>

// The task window of the MCU boot-loader upload.
class WDevTaskMcuBoot : public WDevTaskPhased
{
    Q_OBJECT

public:
    WDevTaskMcuBoot(QWidget *parent, int id, TDevLink *link, const QByteArray &file);
};

#endif // WDEVTASKMCUBOOT_H
