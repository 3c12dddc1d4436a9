#ifndef TEMUMCUFLASH_H
#define TEMUMCUFLASH_H

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The MCU's 1 MB internal flash at 0x08000000 in the sector layout of a 1 MB
// STM32F4: sectors 0-3 of 16 KB, 4 of 64 KB, 5-11 of 128 KB. An erase sets a
// whole sector to FF; a write goes in whole aligned 32-bit words onto erased
// cells only.
class TEmuMcuFlash
{
public:
    enum : quint32 {
        Base = 0x08000000u,
        Size = 0x100000u,
    };
    enum : int { Sectors = 12 };

    TEmuMcuFlash();

    static bool contains(quint32 address) { return address - Base < Size; }
    // The sector holding the address, -1 outside the flash.
    static int sectorOf(quint32 address);
    static quint32 sectorStart(int sector);
    static quint32 sectorSize(int sector);

    void erase(int sector);
    void eraseAll();

    // Checks a write of whole words onto erased cells, inside the flash (and,
    // with oneSector, inside one sector). Returns the violation's counter
    // name, or an empty string when the write is allowed; why says more.
    QString check(quint32 address, int length, bool oneSector, QString *why) const;
    // Writes without checks (after check, or for tests).
    void poke(quint32 address, const QByteArray &bytes);
    // Bytes inside the flash from address, at most length.
    QByteArray peek(quint32 address, int length) const;

private:
    QByteArray memory;
};

#endif // TEMUMCUFLASH_H
