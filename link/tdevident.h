#ifndef TDEVIDENT_H
#define TDEVIDENT_H

#include <QtGlobal>

// The controller's identity record, 32 bytes, multi-byte fields little-endian.
// It is also bytes 4-35 of the configuration image.
#pragma pack(push, 1)
struct TIdentRec
{
    quint16 devType;     // byte 1: model code (5 for the R-740), byte 0: further type bits
    quint8 dspVersion;   // minor in the high nibble, build in the low nibble
    quint8 dspMajor;
    quint8 dspDieId[8];  // four 16-bit words
    quint16 dspChipId;
    quint8 reserved0[2];
    quint8 mcuUid[12];   // three 32-bit words
    quint8 mcuVersion;   // minor in the high nibble, build in the low nibble
    quint8 mcuMajor;
    quint8 reserved1[2];
};
#pragma pack(pop)

static_assert(sizeof(TIdentRec) == 32, "TIdentRec must be 32 bytes");

// The record's place in the configuration image is ImageLayout::Ident.
enum : int {
    DevModelR740 = 5,
};

// Reads the fields of an identity record it does not own. Detached, it answers
// the values of a supported R-740 (model 5, firmware 3.4.0).
class TDevIdent
{
public:
    void attach(TIdentRec *rec) { ident = rec; }
    void detach() { ident = nullptr; }
    bool isAttached() const { return ident != nullptr; }

    // Model 5, DSP and MCU firmware 3.4.2, ids zero; the unused bytes stay.
    void setDefault();

    // Bytes 0-1 as one little-endian number: what StsStart carries.
    quint16 typeWord() const;
    quint8 deviceType() const;
    quint8 dspMajor() const;
    quint8 dspMinor() const;
    quint8 dspBuild() const;
    const quint8 *dspDieId() const; // 8 bytes, none when detached
    quint16 dspChipId() const;
    const quint8 *mcuUid() const;   // 12 bytes, none when detached
    quint8 mcuMajor() const;
    quint8 mcuMinor() const;
    quint8 mcuBuild() const;

private:
    TIdentRec *ident = nullptr;
};

#endif // TDEVIDENT_H
