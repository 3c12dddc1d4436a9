#ifndef TFLASHPLAN_H
#define TFLASHPLAN_H

#include <QVector>
#include <QtGlobal>

// The sectors of a flash, in address order: where each begins and ends.
class TSectorMap
{
public:
    // The MCU's own: the sectors of a 1 MB STM32F4 flash.
    static const TSectorMap &mcu();
    // The SPI flash: 64 KB sectors.
    static const TSectorMap &spi();

    // The sector holding address: its number, or -1 outside the flash; with
    // its start and its end (the first address past it).
    int find(quint32 address, quint32 *start = nullptr, quint32 *end = nullptr) const;

private:
    TSectorMap(quint32 start, const QVector<quint32> &sizes);

    quint32 begin;
    QVector<quint32> sizes;
};

// One step of a write's walk.
struct TFlashStep
{
    enum Kind {
        Erase, // the sector the walk enters at its start, before its first chunk
        Program, // one chunk
        Done, // every source byte is covered
        Overflow, // the source goes on past the flash's end
    };
    Kind kind = Done;
    int sector = -1; // Erase: its number
    quint32 address = 0; // Erase: the sector's start; Program: the chunk's
    quint32 offset = 0; // Program: where the chunk starts in the source
    quint32 count = 0; // Program: bytes sent
    quint32 covered = 0; // Program: source bytes among them (the rest fill a word)
};

// The walk of a write over a flash, without the flash: every sector it enters
// at its start is erased first (one it begins inside keeps what lies before
// the image), then programmed in chunks that never cross a sector.
class TFlashPlan
{
public:
    enum class TChunks {
        // The SPI flash: within one 256-byte page each, odd unless a whole page.
        SpiPages,
        // The MCU: whole 32-bit words, at most a block each; the last word is
        // filled with the erased value past the source.
        McuWords,
    };

    TFlashPlan(const TSectorMap &map, TChunks rule, quint32 address, quint32 length,
               quint32 block = 256);

    TFlashStep next();
    // Source bytes the steps so far have covered.
    quint32 written() const { return done; }

private:
    const TSectorMap &map;
    TChunks rule;
    quint32 start;
    quint32 at;
    quint32 length;
    quint32 block;
    quint32 done = 0;
    qint64 erasedEnd = -1; // the end of the sector erased last
};

#endif // TFLASHPLAN_H
