/*
 * Emulates a serial flash chip in memory, one command per call. Each command passes a chain of
 * checks in order: status read, busy state, write enable, known opcode, length, address range and
 * the write-enable latch. Failed checks go to the tally; most end the command, while address, page
 * and dirty-cell violations are recorded and the command still runs. The latch and the busy
 * counter carry state from one command to the next.
 */
#include "temuspiflash.h"

#include "temutally.h"

namespace {

QString hex(quint32 value)
{
    return QStringLiteral("0x") + QString::number(value, 16);
}

} // namespace

// Starts fully erased, every byte 0xFF. The tally is only borrowed, so it must outlive this
// object.
TEmuSpiFlash::TEmuSpiFlash(TEmuTally *tally)
    : memory(Size, char(0xFF))
    , tally(tally)
{
}

void TEmuSpiFlash::powerOn()
{
    wel = false;
    busyPolls = 0;
}

QByteArray TEmuSpiFlash::peek(quint32 address, int length) const
{
    // A range running past the end takes the loop and wraps: 4 bytes from 0x7FFFE come from
    // 0x7FFFE, 0x7FFFF, 0 and 1.
    if (address + quint32(length) <= quint32(Size))
        return memory.mid(int(address), length);
    QByteArray out;
    out.reserve(length);
    for (int i = 0; i < length; ++i)
        out.append(memory.at(int((address + quint32(i)) % Size)));
    return out;
}

void TEmuSpiFlash::poke(quint32 address, const QByteArray &bytes)
{
    if (address + quint32(bytes.size()) <= quint32(Size)) {
        memory.replace(int(address), bytes.size(), bytes);
        return;
    }
    for (int i = 0; i < bytes.size(); ++i)
        memory[int((address + quint32(i)) % Size)] = bytes.at(i);
}

QByteArray TEmuSpiFlash::command(const QByteArray &sent, int readCount, bool forceBusy)
{
    if (sent.isEmpty()) {
        tally->violation("spi.malformed", "a pass-through request without a command byte");
        return QByteArray();
    }
    const quint8 cmd = quint8(sent.at(0));
    if (cmd == CmdRdsr) {
        tally->count("spi.rdsr");
        // Sampled before the countdown, so after an erase the first status read shows busy and the
        // second does not. forceBusy changes only this answer and blocks no command.
        const bool busy = busyPolls > 0 || forceBusy;
        if (busyPolls > 0)
            --busyPolls;
        return QByteArray(1, char((busy ? StatusBusy : 0) | (wel ? StatusWel : 0)));
    }
    if (busyPolls > 0) {
        // The part ignores everything but RDSR while a write is in progress.
        tally->violation("spi.busy",
                         QStringLiteral("command %1 while a write is in progress").arg(hex(cmd)));
        return cmd == CmdRead ? QByteArray(qMax(readCount, 0), char(0xFF)) : QByteArray();
    }
    if (cmd == CmdWren) {
        tally->count("spi.wren");
        wel = true;
        return QByteArray();
    }
    if (cmd != CmdErase && cmd != CmdProgram && cmd != CmdRead) {
        tally->violation("spi.unknown", "command " + hex(cmd));
        return QByteArray();
    }
    // Opcode plus three address bytes; a program also needs at least one data byte. Returning here
    // leaves the latch set.
    if (sent.size() < 4 || (cmd == CmdProgram && sent.size() < 5)) {
        tally->violation("spi.malformed",
                         QStringLiteral("command %1 with %2 bytes").arg(hex(cmd)).arg(sent.size()));
        return QByteArray();
    }
    const quint32 address
        = quint32(quint8(sent.at(1))) << 16 | quint32(quint8(sent.at(2))) << 8 | quint8(sent.at(3));
    // Recorded only: later steps reduce the address modulo Size, so 0x80010 acts on 0x10.
    if (address >= quint32(Size))
        tally->violation("spi.range", "address " + hex(address) + " beyond the flash");

    if (cmd == CmdRead) {
        tally->count("spi.read");
        return peek(address, qMax(readCount, 0));
    }
    if (!wel) {
        tally->violation(
            "spi.noWren",
            QStringLiteral("command %1 at %2 without write enable").arg(hex(cmd), hex(address)));
        return QByteArray();
    }
    // One write enable covers one erase or program, so each needs its own.
    wel = false;
    if (cmd == CmdErase) {
        tally->count("spi.erase");
        // Any address inside a sector selects all of it: 0x2ABCD erases from 0x20000.
        const int start = int(address % Size) & ~(SectorSize - 1);
        memory.replace(start, SectorSize, QByteArray(SectorSize, char(0xFF)));
        busyPolls = EraseBusyPolls;
        return QByteArray();
    }

    tally->count("spi.program");
    QByteArray data = sent.mid(4);
    if (data.size() > PageSize) {
        // The part keeps the last 256 bytes it was given.
        tally->violation("spi.pageCross",
                         QStringLiteral("%1 bytes at %2 in one page program")
                             .arg(data.size())
                             .arg(hex(address)));
        data = data.right(PageSize);
    } else if (int(address % PageSize) + data.size() > PageSize) {
        tally->violation(
            "spi.pageCross",
            QStringLiteral("%1 bytes at %2 cross a page").arg(data.size()).arg(hex(address)));
    }
    const quint32 page = (address % Size) & ~quint32(PageSize - 1);
    bool dirty = false;
    // Four bytes at 0x1FE land at 0x1FE, 0x1FF, 0x100 and 0x101.
    for (int i = 0; i < data.size(); ++i) {
        // Inside the page the address wraps, as on the part.
        const int at = int(page + (address + quint32(i)) % PageSize);
        const char old = memory.at(at);
        if (old != char(0xFF))
            dirty = true;
        // ANDing can't turn a 0 bit back into 1: 0xF0 over 0x3C leaves 0x30.
        memory[at] = char(old & data.at(i));
    }
    if (dirty)
        tally->violation(
            "spi.dirty",
            QStringLiteral("page program at %1 onto cells not erased").arg(hex(address)));
    return QByteArray();
}
