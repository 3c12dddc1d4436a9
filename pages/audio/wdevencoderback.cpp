#include "wdevencoderback.h"

namespace {

// "PTT" on by default; gains 127, switch-on at 100 mV after 100 ms, off below 10 mV.
const WDevEncoder::TEncoderKind BackKind = {"PTT", false, false, 0x01, 127, 100, 100, 10};

} // namespace

WDevEncoderBack::WDevEncoderBack(QWidget *parent, int id, TDevLink *link, const TSection &vox,
                                 const TSection &coding, int level)
    : WDevEncoder(parent, id, link, vox, coding, level, BackKind)
{
}
