// The MCU flash through the DSP (Id 5), and the steps every flash write shares.
#include "tthreaddev.h"

#include "tbusybound.h"
#include "tflashplan.h"
#include "timagearea.h"
#include "tfifobytearray.h"
#include "tpkt.h"
#include "tstsrec.h"
#include "ttasksts.h"

#include <cstring>

// --- MCU flash ----------------------------------------------------------------------

namespace {
const quint16 McuId = 5;
const quint8 McuStatusOp = 3;
const quint8 McuEraseOp = 4;
const quint8 McuWriteOp = 5;
const quint8 McuReadOp = 6;
const int McuEraseTimeout = 10000;
const int McuBlock = 256;
// Pause between two status requests while the flash reports busy.
const int McuBusyMs = 500;
const int McuEraseMs = 50;
// A sector erase (128 KB) may keep the MCU flash busy for seconds; beyond
// this the write gives up.
const int McuBusyLimitMs = 10000;

// The text is appended exactly as given, with no separator added, and is read as Latin-1.
QString mcuFailText(const char *what)
{
    return QStringLiteral("Ошибка выполнения команды") + QString::fromLatin1(what);
}
} // namespace

// Stores the most significant byte first whatever the host's byte order: 0x08020000 becomes 08 02
// 00 00. The caller provides room for four bytes.
void TThreadDev::putBe32(quint8 *p, quint32 v)
{
    p[0] = quint8(v >> 24);
    p[1] = quint8(v >> 16);
    p[2] = quint8(v >> 8);
    p[3] = quint8(v);
}

// True means the caller may ask for the status again. Once the bound has expired, the message and
// StsError are already out, so the caller just returns.
bool TThreadDev::waitBusy(bool expired, int stepMs, const QString &flash, TTaskSts &sts)
{
    if (!expired)
        return pause(stepMs, sts);
    postMessage(QStringLiteral("Ошибка, истекло время ожидания готовности флэш-памяти") + flash);
    sts.put(StsError);
    return false;
}

// StsStart goes out only after the device check has passed; a failed check reports StsError alone.
// On false the caller has nothing left to report.
bool TThreadDev::beginWrite(const QString &text, TTaskSts &sts)
{
    if (!checkDevice(true)) {
        sts.put(StsError);
        return false;
    }
    sts.put(StsStart, ident.typeWord());
    postMessage(text);
    return true;
}

// Progress goes back to 0 because the verify pass counts its bytes from the start of the image
// again.
void TThreadDev::beginVerify(quint32 written, TTaskSts &sts)
{
    postMessage(QStringLiteral("Процесс записи завершен, передано") + ' ' + QString::number(written)
                + ' ' + QStringLiteral("байт."));
    sts.put(StsVerify);
    postMessage(QStringLiteral("Процесс проверки запущен"));
    sts.put(StsProgress, 0);
}

QByteArray TThreadDev::wordPadded(const quint8 *src, quint32 length)
{
    QByteArray copy(reinterpret_cast<const char *>(src), int(length));
    // The outer modulo keeps a whole number of words unchanged: length 10 gets 2 filler bytes,
    // length 12 gets 0 instead of 4.
    copy.append(QByteArray(int((4 - length % 4) % 4), char(0xFF)));
    return copy;
}

// Works in two passes: the plan's erase and program steps, each preceded by a status request, then
// a read-back of the whole image against src. StsDone is sent only after the read-back has
// matched.
bool TThreadDev::mcuFlashWrite(quint32 address, const quint8 *src, quint32 length, TTaskSts &sts)
{
    if (!beginWrite(QStringLiteral("Процесс записи MCU запущен"), sts))
        return false;
    sts.put(StsProgress, 0);

    // Whole words go out; the last one is filled with the erased value.
    const QByteArray padded = wordPadded(src, length);
    // Points into padded, which therefore has to live as long as the programming loop.
    const quint8 *from = reinterpret_cast<const quint8 *>(padded.constData());
    TFlashPlan plan(TSectorMap::mcu(), TFlashPlan::TChunks::McuWords, address, length, McuBlock);
    TFlashStep step = plan.next();
    TBusyBound busy(McuBusyLimitMs);
    TPkt pkt;
    while (step.kind == TFlashStep::Erase || step.kind == TFlashStep::Program) {
        if (stopRequested()) {
            sts.put(StsError);
            return false;
        }
        // The status request also unlocks the flash for writing.
        const int status = transact(&pkt, McuId, McuStatusOp, 0, 0, 0, XferTimeout);
        // A reply without a data byte counts as a failure too, since the busy state is read from
        // that byte.
        if (status <= 0 || pktReplyData(&pkt, status) < 1) {
            postMessage(mcuFailText(" MCU Flash Unlock"));
            sts.put(StsError);
            return false;
        }
        if (pkt.Data[0] != 0) {
            if (!waitBusy(busy.expired(), McuBusyMs, QStringLiteral(" MCU"), sts))
                return false;
            // The plan is not advanced here, so the same step is tried again after the next status
            // request.
            continue;
        }
        busy.ready();

        if (step.kind == TFlashStep::Erase) {
            pkt.Data[0] = quint8(step.sector);
            // The erase gets its own, longer reply wait instead of XferTimeout.
            if (transact(&pkt, McuId, McuEraseOp, 0, 1, 0, McuEraseTimeout) < 0) {
                postMessage(mcuFailText(" MCU Flash Sector Erase"));
                sts.put(StsError);
                return false;
            }
            if (level == TraceLevel)
                postMessage(QStringLiteral("MCU Flash Erase Sector[") + QString::number(step.sector)
                            + QStringLiteral("] OK"));
            if (!pause(McuEraseMs, sts))
                return false;
            step = plan.next();
            continue;
        }

        putBe32(pkt.Data, step.address);
        // The data follows the four address bytes, so a block of 256 bytes makes a request of 260.
        // Copying from the padded image keeps a filled last word from reading past the end of src.
        std::memcpy(pkt.Data + 4, from + step.offset, step.count);
        if (transact(&pkt, McuId, McuWriteOp, 0, quint16(4 + step.count), 0, XferTimeout) < 0) {
            postMessage(mcuFailText("MCU Flash Write data"));
            sts.put(StsError);
            return false;
        }
        sts.put(StsProgress, qint32(plan.written()));
        step = plan.next();
    }
    if (step.kind == TFlashStep::Overflow) {
        if (plan.written() == 0) {
            sts.put(StsError); // the image does not start inside the flash
            return false;
        }
        // Part of the image is already in the flash at this point; the write ends without a
        // verify.
        postMessage(QStringLiteral("Ошибка, образ не помещается во флэш-память MCU"));
        sts.put(StsError);
        return false;
    }
    const quint32 written = plan.written();

    beginVerify(quint32(written), sts);

    // Counts the image's own bytes, so the filler after them is not compared.
    quint32 remaining = length;
    quint32 verified = 0;
    while (remaining) {
        if (stopRequested()) {
            sts.put(StsError);
            return false;
        }
        // A read-back that differs may have been another request's answer:
        // it counts once a read after a sync has shown the same.
        quint32 count = 0;
        bool same = false;
        // A match ends the loop at once, and a second mismatch is final. A failed or empty read
        // gets no second look.
        for (int look = 0; look < 2 && !same; ++look) {
            if (look)
                replies.lostStep();
            putBe32(pkt.Data, address);
            const int received
                = transact(&pkt, McuId, McuReadOp, 0, 4, 0, XferTimeout);
            // Only the bytes that really arrived are compared; a reply without
            // any would make no progress.
            count = received < 0 ? 0 : qMin(quint32(pktReplyData(&pkt, received)), remaining);
            if (!count) {
                postMessage(mcuFailText(" Read data"));
                sts.put(StsError);
                return false;
            }
            // count is capped by remaining, so the comparison stays inside src: with 10 bytes left
            // and 256 received, only 10 are compared.
            same = std::memcmp(pkt.Data, src + verified, count) == 0;
        }
        if (!same) {
            postMessage(QStringLiteral("Ошибка сверки данных, проверка данных прекращена."));
            sts.put(StsError);
            return false;
        }
        address += count;
        verified += count;
        remaining -= count;
        sts.put(StsProgress, qint32(verified));
    }
    postMessage(QStringLiteral("Ошибок при проверке не обнаружено, проверка данных завершена."));
    sts.put(StsDone);
    return true;
}

// Any address other than McuBootStart is checked as a McuSoftImage.
bool TThreadDev::acceptMcuImage(const QByteArray *data, TFifoByteArray *fifo, quint32 address)
{
    return acceptImage(data, fifo, address == McuBootStart ? McuBootImage : McuSoftImage);
}

void TThreadDev::cmdMcuWrite(const QByteArray *data, TFifoByteArray *fifo, quint32 address)
{
    if (!acceptMcuImage(data, fifo, address))
        return;
    TTaskSts sts(fifo);
    // The result is not needed here, because the outcome reaches the requester through sts.
    mcuFlashWrite(address, reinterpret_cast<const quint8 *>(data->constData()),
                  quint32(data->size()), sts);
}
