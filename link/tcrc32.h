#ifndef TCRC32_H
#define TCRC32_H

#include <QtGlobal>

// Table-driven reflected CRC-32. Built with 0x04C11DB7 it is the CRC of zlib and
// Ethernet, used for the configuration image, the controller's configuration block
// and the settings file.
class TCrc32
{
public:
    static constexpr quint32 Polynomial = 0x04C11DB7u;

    explicit TCrc32(quint32 polynomial = Polynomial);

    void makeTable(quint32 polynomial);
    quint32 calc(const void *data, quint32 length) const;

private:
    quint32 table[256];
};

#endif // TCRC32_H
