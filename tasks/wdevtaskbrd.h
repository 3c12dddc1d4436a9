#ifndef WDEVTASKBRD_H
#define WDEVTASKBRD_H

#include "wdevtaskphased.h"

// The task window of the board identifier write: the 12-byte record into the controller's flash,
// then read back.
class WDevTaskBrd : public WDevTaskPhased
{
    Q_OBJECT

public:
    WDevTaskBrd(QWidget *parent, int id, TDevLink *link, const void *data, int size);
};

#endif // WDEVTASKBRD_H
