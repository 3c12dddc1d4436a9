// The SPI flash: reads, writes with their read-back, and the commands built on them.
#include "tthreaddev.h"

#include "tbusybound.h"
#include "tflashplan.h"
#include "tfifobytearray.h"
#include "timagearea.h"
#include "tpkt.h"
#include "tstsrec.h"
#include "ttasksts.h"

#include <cstring>
#include <optional>

// --- SPI flash ----------------------------------------------------------------------

namespace {
const quint16 SpiId = 0;
const quint8 SpiOp = 1;
const quint8 SpiRdsr = 0x05;
const quint8 SpiWren = 0x06;
const quint8 SpiErase = 0xD8;
const quint8 SpiProgram = 0x02;
const quint8 SpiRead = 0x03;
const quint8 SpiBusyBit = 0x01;
const int SpiPage = 256;
const int SpiReadChunk = 256; // made odd before use: 255

const int ReadChunkMs = 10;
const int EraseMs = 500;
const int SpiBusyMs = 5;
// How long one erase or page may keep the flash busy before the write gives
// up (a 64 KB sector of such a part erases within a few seconds).
const int SpiBusyLimitMs = 5000;

// A read chunk: at most the last one and the bytes left, and odd, so a read
// runs in chunks of 255 and ends in odd ones (12 bytes: 11 and 1).
int nextReadChunk(int chunk, int remaining)
{
    chunk = qMin(chunk, remaining);
    if (chunk % 2 == 0)
        --chunk;
    return chunk;
}

} // namespace

int TThreadDev::spiCommand(TPkt *pkt, quint8 cmd, qint64 address, const quint8 *data, int count,
                           int rds, bool *lacking)
{
    int wds = 0;
    pkt->Data[wds++] = cmd;
    if (address >= 0) {
        pkt->Data[wds++] = quint8(address >> 16);
        pkt->Data[wds++] = quint8(address >> 8);
        pkt->Data[wds++] = quint8(address);
    }
    if (count > 0)
        std::memcpy(pkt->Data + wds, data, size_t(count));
    wds += qMax(count, 0);
    // The reads are harmless to ask again, and their replies carry the count asked.
    const bool read = cmd == SpiRead || cmd == SpiRdsr;
    const int received = transact(pkt, SpiId, SpiOp, 0, quint16(wds), quint16(rds), XferTimeout,
                                  read ? AskExact : AskOnce);
    if (received < 0)
        return received;
    // What the reply does not carry is never taken from the buffer.
    const int got = pktReplyData(pkt, received);
    if (lacking)
        *lacking = got < rds;
    return got >= rds ? got : -1;
}

void TThreadDev::spiFailed(const char *step, int result, TTaskSts &sts)
{
    postMessage(QStringLiteral("Ошибка команды") + QString::fromLatin1(step)
                + QString::number(result));
    sts.put(StsError);
}

bool TThreadDev::flashRead(quint32 address, int &progress, quint8 *dst, int length, TTaskSts &sts)
{
    TPkt pkt;
    int chunk = SpiReadChunk;
    while (length > 0) {
        if (!pause(ReadChunkMs))
            return false;
        chunk = nextReadChunk(chunk, length);
        bool lacking = false;
        const int result = spiCommand(&pkt, SpiRead, address, nullptr, 0, chunk, &lacking);
        if (result < 0) {
            // A failed transfer has been reported by the exchange; a reply
            // without its data fails the exchange here, once.
            if (lacking)
                reportError(pkt.Id, result);
            return false;
        }
        std::memcpy(dst, pkt.Data, size_t(chunk));
        address += quint32(chunk);
        dst += chunk;
        length -= chunk;
        progress += chunk;
        sts.put(StsProgress, progress);
    }
    return true;
}

bool TThreadDev::flashWrite(quint32 address, const quint8 *src, int length, TTaskSts &sts)
{
    if (!beginWrite(QStringLiteral("Процесс записи запущен"), sts))
        return false;

    TPkt pkt;
    TBusyBound busy(SpiBusyLimitMs);
    TFlashPlan plan(TSectorMap::spi(), TFlashPlan::TChunks::SpiPages, address, quint32(length));
    TFlashStep step = plan.next();
    int written = 0;
    for (;;) {
        const int status = spiCommand(&pkt, SpiRdsr, -1, nullptr, 0, 1);
        if (status < 0) {
            spiFailed(" RDSR=>", status, sts);
            return false;
        }
        if (pkt.Data[0] & SpiBusyBit) {
            if (!waitBusy(busy.expired(), SpiBusyMs, QString(), sts))
                return false;
            continue;
        }
        busy.ready();
        sts.put(StsProgress, written);
        if (step.kind != TFlashStep::Erase && step.kind != TFlashStep::Program)
            break;

        int result = spiCommand(&pkt, SpiWren, -1, nullptr, 0, 0);
        if (result < 0) {
            spiFailed(" WREN=>", result, sts);
            return false;
        }
        if (step.kind == TFlashStep::Erase) {
            result = spiCommand(&pkt, SpiErase, step.address, nullptr, 0, 0);
            if (result < 0) {
                spiFailed(" PE=>", result, sts);
                return false;
            }
            if (!pause(EraseMs, sts))
                return false;
            step = plan.next();
            continue;
        }
        const int count = int(step.count);
        result = spiCommand(&pkt, SpiProgram, step.address, src + step.offset, count, 0);
        if (result < 0) {
            spiFailed(" PP=>", result, sts);
            return false;
        }
        written += count;
        step = plan.next();
        if (!pause(count / SpiPage + 1, sts))
            return false;
    }

    beginVerify(quint32(written), sts);

    int verified = 0;
    int differing = 0;
    int chunk = SpiReadChunk;
    while (verified < length) {
        if (stopRequested()) {
            sts.put(StsError);
            return false;
        }
        chunk = nextReadChunk(chunk, length - verified);
        // A chunk that differs may have been another request's answer: it
        // counts once a read after a sync has shown the same.
        int wrong = 0;
        for (int look = 0; look < 2; ++look) {
            const int result = spiCommand(&pkt, SpiRead, address, nullptr, 0, chunk);
            if (result < 0) {
                spiFailed(" READ=>", result, sts);
                return false;
            }
            wrong = 0;
            for (int i = 0; i < chunk; ++i)
                wrong += pkt.Data[i] != src[verified + i] ? 1 : 0;
            if (!wrong)
                break;
            replies.lostStep();
        }
        differing += wrong;
        address += quint32(chunk);
        verified += chunk;
        sts.put(StsProgress, verified);
    }

    const QString checked = QStringLiteral("Проверка данных выполнена. Ошибочных ")
        + QString::number(differing) + ' ' + QStringLiteral("байтов");
    // What the flash does not hold as sent is a failed write.
    if (differing) {
        postMessage(checked);
        sts.put(StsError);
        return false;
    }
    sts.put(StsDone);
    postMessage(checked);
    return true;
}

void TThreadDev::cmdReadConfig(TFifoByteArray *fifo)
{
    // The GUI's copies wait until the whole block is read; checkDevice inside
    // takes the lock again through a nested locker, which takes nothing.
    std::optional<TBlockLocker> locker(std::in_place, this);
    TTaskSts sts(fifo);
    if (fifo)
        fifo->clear();
    sts.put(StsTotal, ImageLayout::Image.size);
    if (!isConnected() || !checkDevice(false)) {
        sts.put(StsError);
        return;
    }
    postMessage(QStringLiteral("Процесс чтения конфигурации запущен"));
    sts.put(StsStart, ident.typeWord());
    int progress = ImageLayout::Ident.size; // the identity counts as read
    sts.put(StsProgress, progress);

    if (!isConnected()
        || !flashRead(SpiBoardIdStart, progress, block + ImageLayout::BoardId.offset,
                      ImageLayout::BoardId.size, sts)) {
        sts.put(StsError);
        return;
    }
    const quint8 *config = block + ImageLayout::FlashBlock.offset;
    quint32 stored = 0;
    quint32 computed = 0;
    // A block read while the link went out of step may hold a reply taken
    // for another chunk's: it is read once more before it counts as damaged.
    const int blockStart = progress;
    for (int look = 0; look < 2; ++look) {
        const quint32 lost = replies.stepsLost();
        progress = blockStart;
        if (!isConnected()
            || !flashRead(SpiConfigStart, progress, block + ImageLayout::FlashBlock.offset,
                          ImageLayout::FlashBlock.size, sts)) {
            sts.put(StsError);
            return;
        }
        stored = quint32(config[0]) | quint32(config[1]) << 8 | quint32(config[2]) << 16
            | quint32(config[3]) << 24;
        computed = crc.calc(config + 4, ImageLayout::FlashBlock.size - 4);
        if (stored == computed || replies.stepsLost() == lost)
            break;
    }
    if (stored != computed) {
        sts.put(StsError);
        postMessage(QStringLiteral("Конфигурация повреждена,") + QStringLiteral(" CRC: 0x")
                    + QString::number(stored, 16) + QStringLiteral("!=0x")
                    + QString::number(computed, 16));
        return;
    }
    sts.put(StsProgress, ImageLayout::Image.size);
    postMessage(QStringLiteral("Процесс чтения конфигурации завершен, получено") + ' '
                + QString::number(ImageLayout::Image.size) + ' ' + QStringLiteral("байт."));
    // The block is whole: free it before the done record, on which the window
    // copies it with a short try of the lock.
    locker.reset();
    sts.put(StsDone);
}

void TThreadDev::cmdWriteConfig(const QByteArray *data, TFifoByteArray *fifo)
{
    if (!acceptPayload(data, fifo))
        return;
    TTaskSts sts(fifo);
    quint8 image[ImageLayout::Image.size] = {};
    std::memcpy(image, data->constData(), size_t(qMin(data->size(), int(sizeof image))));

    if (!checkMaySkip()) {
        if (!checkDevice(false)) {
            sts.put(StsError);
            return;
        }
        TDevIdent given;
        given.attach(reinterpret_cast<TIdentRec *>(image + ImageLayout::Ident.offset));
        const char *refusal = nullptr;
        if (given.deviceType() != ident.deviceType())
            refusal = "Ошибка, неправильный тип контроллера";
        else if (given.dspMajor() != ident.dspMajor() || given.dspMinor() != ident.dspMinor())
            refusal = "Ошибка, версии ПО DSP контроллера";
        else if (given.mcuMajor() != ident.mcuMajor() || given.mcuMinor() != ident.mcuMinor())
            refusal = "Ошибка, версии ПО MCU контроллера";
        if (refusal) {
            sts.put(StsError);
            postMessage(QString::fromUtf8(refusal));
            return;
        }
    }

    quint8 *config = image + ImageLayout::FlashBlock.offset;
    const quint32 sum = crc.calc(config + 4, ImageLayout::FlashBlock.size - 4);
    for (int i = 0; i < 4; ++i)
        config[i] = quint8(sum >> (8 * i));
    sts.put(StsTotal, ImageLayout::FlashBlock.size);
    flashWrite(SpiConfigStart, config, ImageLayout::FlashBlock.size, sts);
}

void TThreadDev::cmdWriteIdent(const QByteArray *data, TFifoByteArray *fifo)
{
    if (!acceptPayload(data, fifo))
        return;
    TTaskSts sts(fifo);
    if (data->size() != ImageLayout::BoardId.size) {
        postMessage(QStringLiteral("Ошибка, размер идентификаторов платы не равен ")
                    + QString::number(ImageLayout::BoardId.size) + QStringLiteral(" байтам"));
        sts.put(StsError);
        return;
    }
    sts.put(StsTotal, data->size());
    flashWrite(SpiBoardIdStart, reinterpret_cast<const quint8 *>(data->constData()), data->size(),
               sts);
}

void TThreadDev::cmdDspSoft(const QByteArray *data, TFifoByteArray *fifo)
{
    if (!acceptImage(data, fifo, DspImage))
        return;
    TTaskSts sts(fifo);
    flashWrite(SpiDspStart, reinterpret_cast<const quint8 *>(data->constData()), data->size(), sts);
}

