#ifndef TEMUSPIFLASH_H
#define TEMUSPIFLASH_H

#include <QByteArray>
#include <QtGlobal>

class TEmuTally;

// A 512 KB serial NOR flash (64 KB sectors, 256-byte pages) as the DSP passes
// it through: RDSR 05, WREN 06, sector erase D8, page program 02, read 03, each
// with a 24-bit big-endian address. It behaves as the part does: erase and
// program need the write-enable latch, a command other than RDSR while a write
// is in progress is ignored, a page program wraps inside its page, programming
// only clears bits. Every such case is counted as a violation.
class TEmuSpiFlash
{
public:
    enum : int {
        Size = 0x80000,
        SectorSize = 0x10000,
        PageSize = 256,
        EraseBusyPolls = 1, // status reads that still show an erase in progress
    };
    enum : quint8 {
        CmdRdsr = 0x05,
        CmdWren = 0x06,
        CmdErase = 0xD8,
        CmdProgram = 0x02,
        CmdRead = 0x03,
        StatusBusy = 0x01,
        StatusWel = 0x02,
    };

    explicit TEmuSpiFlash(TEmuTally *tally);

    // One command as it arrives in the data of Id 0 Op 1; readCount is the
    // request's RdS. Returns the bytes the flash answers. forceBusy makes a
    // status read report a write in progress.
    QByteArray command(const QByteArray &sent, int readCount, bool forceBusy);

    // Direct access for tests and the initial contents; no rules apply.
    QByteArray peek(quint32 address, int length) const;
    void poke(quint32 address, const QByteArray &bytes);

    // Power-on state of the control logic; the memory keeps its contents.
    void powerOn();

private:
    QByteArray memory;
    TEmuTally *tally;
    bool wel = false;
    int busyPolls = 0;
};

#endif // TEMUSPIFLASH_H
