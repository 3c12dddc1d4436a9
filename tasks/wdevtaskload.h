#ifndef WDEVTASKLOAD_H
#define WDEVTASKLOAD_H

#include "wdevtaskphased.h"

// The task window of the configuration write: the main window's whole image into the controller's
// flash, then read back.
class WDevTaskLoad : public WDevTaskPhased
{
    Q_OBJECT

public:
    WDevTaskLoad(QWidget *parent, int id, TDevLink *link, const uchar *image);
};

#endif // WDEVTASKLOAD_H
