#ifndef TCONFIGIMAGE_H
#define TCONFIGIMAGE_H

#include "layout/tsection.h"

#include <QString>
#include <QtGlobal>

class TCrc32;

// One controller configuration: the 7,740-byte block that the read task brings,
// the write task sends and a configuration file holds (its sections are in
// ImageLayout). Pages edit it in place through views of their sections, so the
// block never moves while it lives.
class TConfigImage
{
public:
    static constexpr int Size = ImageLayout::Image.size;

    // The interface word of a port that does not exist.
    static constexpr quint16 NoRadio = 0x0707;

    TConfigImage(); // all zero

    uchar *data() { return bytes; }
    const uchar *data() const { return bytes; }
    // The whole image, and one instance of a section of it.
    TSection view() { return TSection(bytes, Size); }
    TSection section(const TSpan &span, int index = 0) { return view().sub(span, index); }

    // The CRC-32 of bytes 4-7739 at the head, as files keep it (little-endian).
    void storeCrc(const TCrc32 &crc);
    bool crcValid(const TCrc32 &crc) const;

    // The network name: Latin-1 bytes up to the first zero, at most the field.
    static QString netName(const uchar *image);
    // The interface word of a radio port (low 8 bits of port count).
    static quint16 radioDevType(const uchar *image, int port);

private:
    uchar bytes[Size];
};

#endif // TCONFIGIMAGE_H
