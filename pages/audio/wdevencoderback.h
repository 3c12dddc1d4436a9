#ifndef WDEVENCODERBACK_H
#define WDEVENCODERBACK_H

#include "wdevencoder.h"

// The loop-back encoder of a radio port: the encoder window on the loop-back
// VOX and coding records. Bit 0 of the flags is "PTT"; there is no VOX status
// (bit 1 of the VOX flags is written 0); the rates 1-9 are listed only at the
// extra levels.
class WDevEncoderBack : public WDevEncoder
{
    Q_OBJECT

public:
    WDevEncoderBack(QWidget *parent, int id, TDevLink *link, const TSection &vox,
                    const TSection &coding, int level);
};

#endif // WDEVENCODERBACK_H
