#ifndef TCONFIGIMAGE_H
#define TCONFIGIMAGE_H

#include <QString>
#include <QtGlobal>

class TCrc32;

// One controller configuration: the 7,740-byte block that the read task brings,
// the write task sends and a configuration file holds. Pages edit it in place
// through pointers to their sections, so the block never moves while it lives.
class TConfigImage
{
public:
    enum : int {
        Size = 7740,
        OffFileCrc = 0,      // CRC-32 of bytes 4-7739, set when saved to a file
        OffIdent = 4,        // identity record, 32 bytes
        OffFlashCrc = 36,    // CRC-32 of bytes 40-7727 as the controller keeps it
        OffCodecReg = 40,    // codec registers, 40 bytes
        OffCodecInp = 80,    // audio input of port p at 80 + 18 p
        CodecInpSize = 18,
        OffCodecOutL = 116,  // audio output of port p at 116 + 10 p
        OffCodecOutH = 136,  // second audio output of port p at 136 + 10 p
        CodecOutSize = 10,
        OffRecorder1 = 156,
        OffRecorder2 = 166,
        OffRadio = 176,      // radio port p at 176 + 1596 p
        RadioSize = 1596,
        OffEncoderA = 3368,  // encoder records of port p at + 10 p
        OffEncoderBackA = 3388,
        OffEncoderB = 3408,
        OffEncoderBackB = 3428,
        EncoderSize = 10,
        OffDecoder = 3448,   // decoder n at 3448 + 6 n
        DecoderSize = 6,
        OffNet = 3496,       // network section, 3598 bytes
        OffNetName = 3498,   // the controller's network name inside it
        NetNameSize = 64,
        OffMux = 7094,
        OffMac = 7102,
        OffPhy = 7126,
        OffUsers = 7150,
        OffBoardText = 7215,
        OffBoardId = 7728,   // board identifier record, 12 bytes
        BoardIdSize = 12,
        OffSerial = 7734,    // u16 serial number inside the board identifier record
    };

    // The interface word of a port that does not exist.
    static constexpr quint16 NoRadio = 0x0707;

    TConfigImage(); // all zero

    uchar *data() { return bytes; }
    const uchar *data() const { return bytes; }
    uchar *section(int offset) { return bytes + offset; }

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
