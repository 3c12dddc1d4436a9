/*
 * Models the flash as one byte array indexed by address less Base, which starts out erased. Rules
 * and storage are kept apart: check() judges a planned write and changes nothing, while poke()
 * stores whatever it is given. A caller that wants the hardware's rules must therefore call
 * check() first.
 */
#include "temumcuflash.h"

namespace {

QString hex(quint32 value)
{
    return QStringLiteral("0x") + QString::number(value, 16);
}

} // namespace

TEmuMcuFlash::TEmuMcuFlash()
    : memory(int(Size), char(0xFF))
{
}

quint32 TEmuMcuFlash::sectorStart(int sector)
{
    if (sector < 4)
        return Base + quint32(sector) * 0x4000u;
    if (sector == 4)
        return Base + 0x10000u;
    // Sector 5 starts at 0x20000, right behind the 64 KB of sector 4, and sector 11 at 7 * 0x20000
    // = 0xE0000, which ends at 1 MB.
    return Base + quint32(sector - 4) * 0x20000u;
}

quint32 TEmuMcuFlash::sectorSize(int sector)
{
    if (sector < 4)
        return 0x4000u;
    if (sector == 4)
        return 0x10000u;
    return 0x20000u;
}

int TEmuMcuFlash::sectorOf(quint32 address)
{
    if (!contains(address))
        return -1;
    // Going down from the top, the first start not above the address is the right one: 0x08012000
    // passes sector 5 and stops at 4.
    for (int s = Sectors - 1; s >= 0; --s) {
        if (address >= sectorStart(s))
            return s;
    }
    return -1;
}

void TEmuMcuFlash::erase(int sector)
{
    if (sector < 0 || sector >= Sectors)
        return;
    // The replacement is as long as the sector, so the array keeps its size and the offsets behind
    // it stay valid.
    memory.replace(int(sectorStart(sector) - Base), int(sectorSize(sector)),
                   QByteArray(int(sectorSize(sector)), char(0xFF)));
}

void TEmuMcuFlash::eraseAll()
{
    memory.fill(char(0xFF));
}

QString TEmuMcuFlash::check(quint32 address, int length, bool oneSector, QString *why) const
{
    const QString where = QStringLiteral("%1 bytes at %2").arg(length).arg(hex(address));
    if (length <= 0 || !contains(address) || !contains(address + quint32(length) - 1)) {
        *why = where + " outside the flash";
        return QStringLiteral("mcu.range");
    }
    if (length % 4 != 0 || address % 4 != 0) {
        *why = where + " not in whole aligned words";
        return QStringLiteral("mcu.partialWord");
    }
    // Sectors adjoin without gaps, so comparing the first and last byte is enough.
    if (oneSector && sectorOf(address) != sectorOf(address + quint32(length) - 1)) {
        *why = where + " cross a sector";
        return QStringLiteral("mcu.sectorCross");
    }
    const QByteArray target = peek(address, length);
    for (char c : target) {
        if (c != char(0xFF)) {
            *why = where + " onto cells not erased";
            return QStringLiteral("mcu.dirty");
        }
    }
    return QString();
}

void TEmuMcuFlash::poke(quint32 address, const QByteArray &bytes)
{
    if (contains(address) && address + quint32(bytes.size()) <= Base + Size) {
        memory.replace(int(address - Base), bytes.size(), bytes);
        return;
    }
    // A block that is partly outside is stored byte by byte, and the bytes outside are dropped.
    for (int i = 0; i < bytes.size(); ++i) {
        const quint32 at = address + quint32(i);
        if (contains(at))
            memory[int(at - Base)] = bytes.at(i);
    }
}

QByteArray TEmuMcuFlash::peek(quint32 address, int length) const
{
    if (!contains(address) || length <= 0)
        return QByteArray();
    // The length is cut at the end of the flash, so the result can be shorter than asked: 4 bytes
    // from 0x080FFFFE give 2.
    const quint32 room = Base + Size - address;
    return memory.mid(int(address - Base), int(qMin<quint32>(quint32(length), room)));
}
