#ifndef WDEVTASKMCUSOFT_H
#define WDEVTASKMCUSOFT_H

#include "wdevtaskphased.h"

#include <QByteArray>

// The task window of the MCU firmware upload.
class WDevTaskMcuSoft : public WDevTaskPhased
{
    Q_OBJECT

public:
    WDevTaskMcuSoft(QWidget *parent, int id, TDevLink *link, const QByteArray &file);
};

#endif // WDEVTASKMCUSOFT_H
