/*
 * Reads type, version and id fields through a pointer to a record held elsewhere, and answers
 * built-in values while none is attached. The record must outlive the attachment, and the id
 * pointers handed out point straight into it.
 */
#include "tdevident.h"

#include <cstring>

namespace {
const quint8 DefMajor = 3;
const quint8 DefMinor = 4;
const quint8 DefVersion = 0x42; // 3.4.2 with the major in its own byte
} // namespace

void TDevIdent::setDefault()
{
    if (!ident)
        return;
    // The model goes into the high byte, giving 0x0500 with the low byte clear; deviceType shifts
    // it back down to 5.
    ident->devType = quint16(DevModelR740 << 8);
    ident->dspVersion = DefVersion;
    ident->dspMajor = DefMajor;
    std::memset(ident->dspDieId, 0, sizeof ident->dspDieId);
    ident->dspChipId = 0;
    std::memset(ident->mcuUid, 0, sizeof ident->mcuUid);
    ident->mcuVersion = DefVersion;
    ident->mcuMajor = DefMajor;
}

quint16 TDevIdent::typeWord() const
{
    return ident ? ident->devType : quint16(DevModelR740 << 8);
}

quint8 TDevIdent::deviceType() const
{
    return quint8(typeWord() >> 8);
}

quint8 TDevIdent::dspMajor() const
{
    return ident ? ident->dspMajor : DefMajor;
}

quint8 TDevIdent::dspMinor() const
{
    return ident ? quint8(ident->dspVersion >> 4) : DefMinor;
}

quint8 TDevIdent::dspBuild() const
{
    // A default record holds 0x42, so the minor is 4 and the build 2; detached, the build is 0.
    return ident ? quint8(ident->dspVersion & 0x0F) : 0;
}

const quint8 *TDevIdent::dspDieId() const
{
    return ident ? ident->dspDieId : nullptr;
}

quint16 TDevIdent::dspChipId() const
{
    return ident ? ident->dspChipId : 0;
}

const quint8 *TDevIdent::mcuUid() const
{
    return ident ? ident->mcuUid : nullptr;
}

quint8 TDevIdent::mcuMajor() const
{
    return ident ? ident->mcuMajor : DefMajor;
}

quint8 TDevIdent::mcuMinor() const
{
    return ident ? quint8(ident->mcuVersion >> 4) : DefMinor;
}

quint8 TDevIdent::mcuBuild() const
{
    return ident ? quint8(ident->mcuVersion & 0x0F) : 0;
}
