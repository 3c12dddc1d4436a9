/*
 * Turns a write of a given length into erase and program steps, one per call of next(). TSectorMap
 * finds the sector under the current position, and TFlashPlan keeps that position and the bytes
 * covered. A Program step moves both before it is returned, so the same step cannot be asked for
 * twice.
 */
#include "tflashplan.h"

#include "tthreaddev.h"

namespace {
const quint32 SpiSector = 0x10000;
const quint32 SpiPage = 256;
const quint32 WordSize = 4;
} // namespace

TSectorMap::TSectorMap(quint32 start, const QVector<quint32> &list)
    : begin(start)
    , sizes(list)
{
}

const TSectorMap &TSectorMap::mcu()
{
    static const TSectorMap map(McuFlashStart,
                                {0x4000, 0x4000, 0x4000, 0x4000, 0x10000, 0x20000, 0x20000, 0x20000,
                                 0x20000, 0x20000, 0x20000, 0x20000});
    return map;
}

const TSectorMap &TSectorMap::spi()
{
    static const TSectorMap map(0, QVector<quint32>(int(SpiFlashSize / SpiSector), SpiSector));
    return map;
}

int TSectorMap::find(quint32 address, quint32 *start, quint32 *end) const
{
    quint32 from = begin;
    for (int n = 0; n < sizes.size(); ++n) {
        const quint32 next = from + sizes.at(n);
        if (address >= from && address < next) {
            if (start)
                *start = from;
            if (end)
                *end = next;
            return n;
        }
        from = next;
    }
    return -1;
}

TFlashPlan::TFlashPlan(const TSectorMap &sectors, TChunks chunks, quint32 address, quint32 bytes,
                       quint32 maxChunk)
    : map(sectors)
    , rule(chunks)
    , start(address)
    , at(address)
    , length(bytes)
    , block(maxChunk)
{
}

TFlashStep TFlashPlan::next()
{
    TFlashStep step;
    if (done >= length)
        return step;
    quint32 sectorStart = 0;
    quint32 sectorEnd = 0;
    const int sector = map.find(at, &sectorStart, &sectorEnd);
    if (sector < 0) {
        step.kind = TFlashStep::Overflow;
        return step;
    }
    // A walk that begins inside a sector leaves what lies before it alone.
    if (qint64(sectorEnd) != erasedEnd && at == sectorStart) {
        // An erase leaves the position where it is, so this mark is what lets the next call go on
        // to program the sector instead of erasing it again.
        erasedEnd = sectorEnd;
        step.kind = TFlashStep::Erase;
        step.sector = sector;
        step.address = sectorStart;
        return step;
    }
    const quint32 remaining = length - done;
    const quint32 room = sectorEnd - at;
    quint32 count = 0;
    if (rule == TChunks::SpiPages) {
        // From 0x10 with 500 bytes left, 240 fit in the page; being even this becomes 239, and the
        // next step sends the page's last byte alone.
        count = qMin(qMin(SpiPage - (at & (SpiPage - 1)), remaining), room);
        if (count != SpiPage && count % 2 == 0)
            --count;
    } else {
        // Rounds down to whole words but sends at least one: with 3 bytes left the mask gives 0,
        // so count is 4 and covered is 3.
        count = qMax(qMin(qMin(room, block), remaining) & ~(WordSize - 1), WordSize);
    }
    step.kind = TFlashStep::Program;
    step.address = at;
    step.offset = at - start;
    step.count = count;
    step.covered = qMin(count, remaining);
    at += qMin(count, room);
    done += step.covered;
    return step;
}
