#ifndef TCRC16_H
#define TCRC16_H

#include <QtGlobal>

// CRC-16/XMODEM (polynomial 0x1021, initial value 0, no reflection, no final
// XOR), table-driven. Protects the payloads of the CRC-checked RTP channels.
class TCrc16
{
public:
    static quint16 xmodem(const void *data, int length);
};

#endif // TCRC16_H
