// The MCU's UART boot loader, relayed by the DSP over USB: enter, program,
// verify, leave.
#include "tthreaddevlocal.h"

#include "tflashplan.h"
#include "thex.h"
#include "tpkt.h"
#include "tstsrec.h"
#include "ttasksts.h"
#include "tusbport.h"

#include <cstring>

namespace {
// The boot-loader relay (Id 0 Op 7) and the MCU lines (Id 0 Op 6).
const quint8 RelayOp = 7;
const quint8 LinesOp = 6;
const int LinesTimeout = 1000;
const int BootBlockMax = 128;
const int BootBlockReserve = 10;
const int BootAttempts = 5;
const int ResetHoldMs = 5;
const int BootStartMs = 200;
// Line words: which lines the DSP drives, then their levels.
const quint16 LinesDrive = 0x3000; // reset and boot driven; as levels: both high
const quint16 LinesReset = 0x2000; // reset low, boot high
const quint16 LinesNone = 0x0000;
const quint16 LinesReleased = 0xFFFF;

// The STM32 USART boot-loader protocol.
const quint8 BootAck = 0x79;
const quint8 BootSync = 0x7F;
const quint8 BootGet = 0x00;
const quint8 BootGetVersion = 0x01;
const quint8 BootGetId = 0x02;
const quint8 BootReadMemory = 0x11;
const quint8 BootWriteMemory = 0x31;
const quint8 BootErase = 0x44;
} // namespace

namespace {
// "0x.." + "; " for data bytes from to last, both included.
QString byteList(const quint8 *data, int from, int last)
{
    QString text;
    for (int i = from; i <= last; ++i)
        text += QStringLiteral("0x") + hexUpper(data[i]) + QStringLiteral("; ");
    return text;
}

} // namespace

int TThreadDevLocal::bootBlock() const
{
    return qMin(BootBlockMax, maxXfer - BootBlockReserve);
}

int TThreadDevLocal::exchangeBoot(TPkt *pkt)
{
    // Every relayed message has the same Id and Op: after one that went
    // wrong, the sync before the next tells the late answers from its own.
    int said = 0;
    const int result = exchange(pkt, timing.relayMs, AskQuiet, &said);
    return result >= PktHeaderSize ? result : said;
}

bool TThreadDevLocal::bootAnswer(TPkt *pkt, int received, const char *kind, quint8 sent)
{
    const QString head
        = QStringLiteral("Ошибка") + QStringLiteral(" Boot ") + QString::fromLatin1(kind);
    if (received < PktHeaderSize) {
        postMessage(head + QStringLiteral(" Res=>0x") + hexUpper(quint64(qint64(received))));
        // The controller has left the bus: the link is lost, as on the
        // ordinary road.
        if (TUsbPort::deviceGone(received))
            cmdDisconnect();
        return false;
    }
    // An answer needs a byte, and what RdS promises must have arrived.
    const int rds = pkt->RdS;
    if (rds == 0 || rds == 0xFFFF || rds > received - PktHeaderSize) {
        postMessage(head + QStringLiteral(" RdN=") + QString::number(rds));
        return false;
    }
    if (pkt->Data[0] == BootAck)
        return true;
    postMessage(head + QStringLiteral("[0x") + hexUpper(sent) + QStringLiteral("]=>0x")
                + hexUpper(pkt->Data[0]));
    return false;
}

bool TThreadDevLocal::bootCmd(TPkt *pkt, quint8 c)
{
    pktSetHeader(pkt, 0, RelayOp, 0, c == BootSync ? 1 : 2, quint16(bootBlock()));
    pkt->Data[0] = c;
    pkt->Data[1] = quint8(c ^ 0xFF);
    return bootAnswer(pkt, exchangeBoot(pkt), "Cmd", c);
}

bool TThreadDevLocal::bootPkt(TPkt *pkt, int n)
{
    // A single byte travels with its complement, a block with its XOR.
    quint8 sum = n == 1 ? 0xFF : 0x00;
    for (int i = 0; i < n; ++i)
        sum ^= pkt->Data[i];
    pkt->Data[n] = sum;
    const quint8 first = pkt->Data[0];
    pktSetHeader(pkt, 0, RelayOp, 0, quint16(n + 1), quint16(bootBlock()));
    return bootAnswer(pkt, exchangeBoot(pkt), "Pkt", first);
}

bool TThreadDevLocal::bootLines(quint16 driven, quint16 levels, const char *what, TTaskSts &sts)
{
    TPkt pkt;
    pkt.Data[0] = quint8(driven >> 8);
    pkt.Data[1] = quint8(driven);
    pkt.Data[2] = quint8(levels >> 8);
    pkt.Data[3] = quint8(levels);
    const int result = transact(&pkt, 0, LinesOp, 0, 4, 0, LinesTimeout);
    if (result >= 0)
        return true;
    postMessage(QStringLiteral("Ошибка") + QString::fromLatin1(what) + QString::number(result));
    sts.put(StsError);
    return false;
}

template<typename Step>
bool TThreadDevLocal::bootRetry(Step step, TTaskSts &sts)
{
    for (int attempt = 1; attempt <= BootAttempts && !stopRequested(); ++attempt) {
        if (step())
            return true;
        // A lost link is not tried again: the command ends and says why.
        if (!handle)
            break;
        replies.lostStep();
        if (attempt < BootAttempts)
            postMessage(QStringLiteral("Ошибка, повтор команды") + ' ' + QString::number(attempt));
    }
    sts.put(StsError);
    return false;
}

bool TThreadDevLocal::bootRead(TPkt *pkt, quint32 address, quint32 size)
{
    if (!bootCmd(pkt, BootReadMemory))
        return false;
    putBe32(pkt->Data, address);
    if (!bootPkt(pkt, 4))
        return false;
    pkt->Data[0] = quint8(size - 1);
    return bootPkt(pkt, 1);
}

bool TThreadDevLocal::bootWrite(quint32 address, const quint8 *src, quint32 length, TTaskSts &sts)
{
    postMessage(QStringLiteral("Boot mode, ") + QStringLiteral("Процесс записи MCU запущен"));
    TPkt pkt;
    quint32 written = 0;
    if (!bootEnter(&pkt, sts) || !bootProgram(&pkt, address, src, length, &written, sts))
        return false;
    beginVerify(written, sts);
    return bootVerify(&pkt, address, src, length, sts) && bootLeave(sts);
}

bool TThreadDevLocal::bootEnter(TPkt *pkt, TTaskSts &sts)
{
    if (!bootLines(LinesDrive, LinesReset, " MCU[RST=0]=>", sts))
        return false;
    if (!pause(ResetHoldMs, sts))
        return false;
    if (!bootLines(LinesDrive, LinesDrive, " MCU[RST=1]=>", sts))
        return false;
    if (!pause(BootStartMs, sts))
        return false;

    const bool verbose = level == TraceLevel;
    if (!bootRetry([&] { return bootCmd(pkt, BootSync); }, sts))
        return false;
    // The Get answers: data byte 0 the ACK, then what the command returns;
    // nothing is listed beyond what the reply carries.
    if (!bootRetry([&] { return bootCmd(pkt, BootGet); }, sts))
        return false;
    if (verbose) {
        const int last = pkt->RdS >= 2 ? qMin(pkt->Data[1] + 2, pkt->RdS - 1) : 0;
        postMessage(QStringLiteral("Boot command enabled=") + byteList(pkt->Data, 2, last));
    }
    if (!bootRetry([&] { return bootCmd(pkt, BootGetVersion); }, sts))
        return false;
    if (verbose)
        postMessage(QStringLiteral("Get Version=") + byteList(pkt->Data, 1, pkt->RdS - 2));
    if (!bootRetry([&] { return bootCmd(pkt, BootGetId); }, sts))
        return false;
    if (verbose)
        postMessage(QStringLiteral("Get MCU ID=") + byteList(pkt->Data, 1, pkt->RdS - 2));
    return true;
}

bool TThreadDevLocal::bootProgram(TPkt *pkt, quint32 address, const quint8 *src, quint32 length,
                                  quint32 *written, TTaskSts &sts)
{
    sts.put(StsProgress, 0);
    // Whole words go out; the last one is filled with the erased value.
    const QByteArray padded = wordPadded(src, length);
    const quint8 *image = reinterpret_cast<const quint8 *>(padded.constData());
    TFlashPlan plan(TSectorMap::mcu(), TFlashPlan::TChunks::McuWords, address, length,
                    quint32(bootBlock()));
    for (TFlashStep step = plan.next(); step.kind != TFlashStep::Done; step = plan.next()) {
        if (step.kind == TFlashStep::Overflow) {
            sts.put(StsError);
            return false;
        }
        if (step.kind == TFlashStep::Erase) {
            const bool erased = bootRetry(
                [&] {
                    if (!bootCmd(pkt, BootErase))
                        return false;
                    // One sector: count less one 0, then its number.
                    pkt->Data[0] = 0;
                    pkt->Data[1] = 0;
                    pkt->Data[2] = 0;
                    pkt->Data[3] = quint8(step.sector);
                    return bootPkt(pkt, 4);
                },
                sts);
            if (!erased)
                return false;
            if (level == TraceLevel)
                postMessage(QStringLiteral("Erase Page[") + QString::number(step.sector)
                            + QStringLiteral("] OK"));
            continue;
        }
        const quint8 *from = image + step.offset;
        // A block that went out may have been written though its answer did
        // not come: programmed cells refuse it a second time.
        bool blockSent = false;
        const bool sent = bootRetry(
            [&] {
                // Written again only once the read-back has shown it is not.
                if (blockSent) {
                    if (!bootRead(pkt, step.address, step.count))
                        return false;
                    if (pkt->RdS >= step.count + 1
                        && std::memcmp(pkt->Data + 1, from, step.count) == 0)
                        return true;
                }
                if (!bootCmd(pkt, BootWriteMemory))
                    return false;
                putBe32(pkt->Data, step.address);
                if (!bootPkt(pkt, 4))
                    return false;
                pkt->Data[0] = quint8(step.count - 1);
                std::memcpy(pkt->Data + 1, from, step.count);
                blockSent = true;
                return bootPkt(pkt, int(step.count) + 1);
            },
            sts);
        if (!sent)
            return false;
        sts.put(StsProgress, qint32(plan.written()));
    }
    *written = plan.written();
    return true;
}

bool TThreadDevLocal::bootVerify(TPkt *pkt, quint32 address, const quint8 *src, quint32 length,
                                 TTaskSts &sts)
{
    const QString repeatsText
        = QStringLiteral("Количество повторных запросов") + QStringLiteral(" =");
    quint32 a = address;
    quint32 remaining = length;
    quint32 verified = 0;
    int repeats = 0;
    quint32 size = quint32(bootBlock());
    const quint8 *from = src;
    while (remaining) {
        size = qMax<quint32>(qMin(size, remaining) & ~1u, 2);
        const quint32 compared = qMin(size, remaining);
        bool matched = false;
        for (int attempt = 1; attempt <= BootAttempts && !matched && !stopRequested() && handle;
             ++attempt) {
            if (attempt > 1)
                ++repeats;
            if (bootRead(pkt, a, size)) {
                // The bytes read follow the ACK; only those that arrived count.
                matched
                    = pkt->RdS >= compared + 1 && std::memcmp(pkt->Data + 1, from, compared) == 0;
                if (!matched)
                    postMessage(QStringLiteral("Ошибка сверки данных."));
            }
            if (!matched)
                replies.lostStep();
            if (!matched && attempt < BootAttempts && handle)
                postMessage(QStringLiteral(" Повтор команды, попытка номер") + ' '
                            + QString::number(attempt));
        }
        if (!matched) {
            postMessage(repeatsText + QString::number(repeats));
            postMessage(QStringLiteral("Ошибка, проверка данных прекращена."));
            sts.put(StsError);
            return false;
        }
        size = compared;
        verified += compared;
        sts.put(StsProgress, qint32(verified));
        a += compared;
        from += compared;
        remaining -= compared;
    }
    postMessage(repeatsText + QString::number(repeats));
    postMessage(QStringLiteral("Ошибок при проверке не обнаружено."));
    return true;
}

bool TThreadDevLocal::bootLeave(TTaskSts &sts)
{
    if (!bootLines(LinesNone, LinesReleased, " Stop Bootload", sts))
        return false;
    postMessage(QStringLiteral("Проверка данных завершена."));
    sts.put(StsDone);
    return true;
}
