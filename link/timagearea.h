#ifndef TIMAGEAREA_H
#define TIMAGEAREA_H

#include <QString>

// A kind of firmware image: its name in messages and the most bytes its area
// of the controller's memory holds. Both the main window, before it reads a
// file, and the worker, before it writes, refuse a larger image with one text.
struct TImageArea
{
    const char *what;
    quint32 limit;

    // The refusal of an image of size bytes.
    QString oversize(qint64 size) const;
};

extern const TImageArea DspImage;
extern const TImageArea McuSoftImage;
extern const TImageArea McuBootImage;

#endif // TIMAGEAREA_H
