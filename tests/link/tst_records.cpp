/*
 * Pins down two formats: the packet header exchanged with the controller, and the command record
 * that carries work to a thread through a FIFO. The header tests need no device, only a TPkt in
 * memory. The record tests follow a payload from post() to take() or drain(), since the FIFO holds
 * just a handle to it and someone has to release it on every path.
 */
#include "link/tdevcmd.h"
#include "link/tfifobytearray.h"
#include "link/tpkt.h"
#include "link/tstsrec.h"

#include <QtTest>

class TstRecords : public QObject
{
    Q_OBJECT

private slots:
    void headerOnTheWire();
    void replyDataBytes();
    void commandRecordCarriesHandle();
    void refusedCommandReleasesPayload();
    void drainReleasesPayloads();
};

void TstRecords::headerOnTheWire()
{
    TPkt pkt{};
    pktSetHeader(&pkt, 0x0009, 2, 0, 0, 1528);
    pktSwapHeader(&pkt);
    QCOMPARE(QByteArray((const char *)&pkt, 8).toHex(' '), QByteArray("00 09 02 00 00 00 05 f8"));
    // Swapping is its own inverse, so one function serves for sending and receiving; 1528 is
    // 0x05F8 on the wire and 1528 again here.
    pktSwapHeader(&pkt);
    QCOMPARE(pkt.Id, quint16(9));
    QCOMPARE(pkt.Op, quint8(2));
    QCOMPARE(pkt.Ch, quint8(0));
    QCOMPARE(pkt.WdS, quint16(0));
    QCOMPARE(pkt.RdS, quint16(1528));

    // Op travels in the high byte of the second word, Ch in its low byte.
    pktSetHeader(&pkt, 0x1234, 0xAB, 0xCD, 0x0102, 0x0304);
    pktSwapHeader(&pkt);
    QCOMPARE(QByteArray((const char *)&pkt, 8).toHex(' '), QByteArray("12 34 ab cd 01 02 03 04"));
}

void TstRecords::replyDataBytes()
{
    TPkt reply{};
    reply.RdS = 12;
    // The second argument is the whole received length, 8 header bytes included. The result is the
    // smaller of what arrived and RdS, and 0 for a failed receive such as -5.
    QCOMPARE(pktReplyData(&reply, 8 + 12), 12);
    QCOMPARE(pktReplyData(&reply, 8 + 5), 5);   // fewer arrived than RdS says
    QCOMPARE(pktReplyData(&reply, 8 + 40), 12); // more arrived than RdS says
    QCOMPARE(pktReplyData(&reply, 8), 0);
    QCOMPARE(pktReplyData(&reply, -5), 0);
}

void TstRecords::commandRecordCarriesHandle()
{
    // A payload far larger than the FIFO's budget travels as a handle.
    TFifoByteArray fifo(FifoCmdSize);
    const QByteArray payload(300 * 1024, '\x42');
    QVERIFY(TDevCmd::post(&fifo, CmdDspSoft, payload.constData(), payload.size()));
    QVERIFY(TDevCmd::post(&fifo, chanCode(ChanNetCh, 3), nullptr, 0));
    QVERIFY(fifo.usedBytes() < 64);

    TDevCmd cmd;
    QVERIFY(TDevCmd::take(&fifo, cmd));
    QCOMPARE(cmd.code, quint16(CmdDspSoft));
    QVERIFY(cmd.data);
    QCOMPARE(*cmd.data, payload);
    // The same TDevCmd is reused on purpose: taking a record without payload must drop the data of
    // the one before.
    QVERIFY(TDevCmd::take(&fifo, cmd));
    // The channel is in the high byte and the command in the low one: channel 3 and command 15
    // give 0x030F.
    QCOMPARE(cmd.code, quint16(0x030F));
    QCOMPARE(cmd.command(), quint8(15));
    QVERIFY(!cmd.data);
    QVERIFY(!TDevCmd::take(&fifo, cmd));
}

void TstRecords::refusedCommandReleasesPayload()
{
    // A FIFO without room refuses the record; LeakSanitizer sees the payload freed.
    TFifoByteArray fifo(4);
    QSignalSpy spy(&fifo, SIGNAL(sgData()));
    QVERIFY(!TDevCmd::post(&fifo, CmdWriteConfig, "abc", 3));
    // The signal comes once even though the record was refused, so a receiver must cope with
    // finding nothing to take.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(fifo.usedBytes(), 0);
}

void TstRecords::drainReleasesPayloads()
{
    TFifoByteArray fifo(FifoCmdSize);
    for (int i = 0; i < 10; ++i)
        QVERIFY(TDevCmd::post(&fifo, quint16(0x10 + i), "payload", 7));
    // Discarding the raw bytes would lose the handles, so the records are drained through TDevCmd,
    // which releases their payloads.
    TDevCmd::drain(&fifo);
    QCOMPARE(fifo.usedBytes(), 0);
    QCOMPARE(fifo.freeBytes(), int(FifoCmdSize));
}

QTEST_GUILESS_MAIN(TstRecords)
#include "tst_records.moc"
