#ifndef TTHREADDEV_H
#define TTHREADDEV_H

#include "tcrc32.h"
#include "tdevident.h"
#include "tdevlink.h"
#include "treplyorder.h"

#include "layout/timagelayout.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QThread>

class QDeadlineTimer;
class QTimer;
class TFifoByteArray;
class TTaskSts;
struct TImageArea;
struct TPkt;

enum : int {
    XferTimeout = 5000, // ms, the time-out of every ordinary exchange
};

// How an exchange that brought no reply of its own ended.
enum TXferFail : int {
    XferTimedOut = -1, // no reply of its own within the time-out
    XferLinkDown = -2, // no device or session, or it went meanwhile
    XferNotSent = -3, // the request did not go out
    XferShort = -4, // a reply shorter than a header
    XferTooLong = -5, // longer than the road carries: not sent
    XferStray = -6, // a reply of no request, or of the wrong size, ended the wait
};

// The controller's memory map.
enum : quint32 {
    SpiDspStart = 0x00000,
    SpiBoardIdStart = 0x60000,
    SpiConfigStart = 0x70000,
    SpiFlashSize = 0x80000,
    DspSoftMaxSize = SpiBoardIdStart - SpiDspStart, // more would overwrite the identifiers
    McuFlashStart = 0x08000000,
    McuFlashEnd = 0x08100000, // first address past the MCU flash
    McuBootStart = 0x08000000, // sector 0 on
    McuSoftStart = 0x080A0000, // sector 9 on
    // Each MCU area ends where the next one begins.
    McuBootMaxSize = McuSoftStart - McuBootStart,
    McuSoftMaxSize = McuFlashEnd - McuSoftStart,
};

// The worker thread of the link: one per connection, with its own event loop.
// Every exchange with the controller runs here, one at a time, each bounded by
// its time-out. The roads (USB, network) carry the bytes: send, and receive
// by a deadline; this base holds the one exchange loop over them and the rule
// that keeps the link in step (tthreaddevxfer.cpp), the packet trace
// (tthreaddevtrace.cpp), the SPI flash (tthreaddevspi.cpp) and the MCU flash
// (tthreaddevmcu.cpp) transfers, the command dispatch, the connected state,
// the device block with the identity record, the trace poll and the monitor
// routing.
//
// Stopping: the link requests an interruption, ends the event loop and waits.
// So every wait in a command must be bounded, and every loop of a long command
// must also end on stopRequested() (use pause() for sleeps).
class TThreadDev : public QThread
{
    Q_OBJECT

public:
    // Runs in the GUI thread. The object moves into its own thread, so its
    // slots run there.
    TThreadDev(int level, TFifoByteArray *cmdFifo, TFifoByteArray *msgFifo,
               const TFifoMap &streams);
    ~TThreadDev() override;

    // GUI side. getIdent and getImage try the block lock for at most 100 ms.
    bool isConnected() const;
    bool getIdent(void *ident) const; // 32 bytes
    bool getImage(void *image) const; // 7740 bytes
    // run: the reply FIFO's run the command's records belong to (0: none).
    bool postCmd(quint16 code, const void *data, int length, quint32 run = 0);
    bool postLevel(int level);
    bool postPacket(const TPkt *pkt);
    bool postRequest(quint16 code, const TPkt *pkt);

signals:
    void sgConnect();
    void sgCmd(); // declared for the forms' peers; never emitted

private slots:
    void slCmd();
    void slTrc();

protected:
    void run() override;

    // --- what each form implements -------------------------------------------
    // First call in the worker thread, before the event loop: the form's timers,
    // then (USB) the first look for the controller.
    virtual void devOpen() = 0;
    // Last call, after cmdDisconnect: deletes what devOpen made.
    virtual void devClose() = 0;
    // When connected, asks the controller to restart; no status record.
    virtual void cmdReset() = 0;
    // Closes the connection, then setConnected(false).
    virtual void cmdDisconnect() = 0;
    // Long commands of the forms; data may be null, fifo is the reply FIFO.
    virtual void cmdDspBoot(const QByteArray *data, TFifoByteArray *fifo) = 0;
    virtual void cmdMcuSoft(const QByteArray *data, TFifoByteArray *fifo) = 0;
    virtual void cmdMcuBoot(const QByteArray *data, TFifoByteArray *fifo) = 0;
    // The reply of a monitor packet (Id 10). Not connected: the mask := 0.
    // Otherwise op 0 sets (value non-zero) or clears bit ch; use setMaskBit.
    virtual void setMonMask(quint8 op, quint8 ch, quint8 value) = 0;
    // After a failed exchange has been reported (USB: disconnects).
    virtual void onXferError();

    // --- what each road carries ---------------------------------------------------
    // Sends length bytes of pkt (its header in wire order) within ms: a
    // positive count or the transport's negative code.
    virtual int sendRaw(TPkt *pkt, int length, int ms) = 0;
    // One reply into pkt, its header left in wire order, by the deadline: the
    // bytes received, or the transport's negative code (its time-out's once
    // the deadline has passed).
    virtual int receiveRaw(TPkt *pkt, const QDeadlineTimer &deadline) = 0;
    // A reply that already waits (the wait at most what the bus needs to
    // say so), or a negative code when none does.
    virtual int receiveWaiting(TPkt *pkt) = 0;
    // How many replies wait now, where the road knows (else a bound).
    virtual int waitingCount() const { return TReplyOrder::PendingMax; }
    // Whether a transport code says the device or the session has gone.
    virtual bool linkGone(int code) const = 0;
    // Whether the road can carry a request now; an exchange without it fails
    // at once, unreported (the network between sessions).
    virtual bool roadOpen() const { return true; }
    // Whether the road carries this request; one it does not is refused,
    // with the road's own line, before anything is sent.
    virtual bool carries(const TPkt *pkt);
    // The reply wait of an exchange that asked for timeout ms: the ordinary
    // one is a setting of the road (tests shorten it), any other stays.
    virtual int replyWaitMs(int timeout) const;
    // An exchange heard nothing at all within its time-out.
    virtual void onSilence(quint16 id);
    // Harmless requests the controller always answers, Id << 8 | Op, in the
    // order a sync tries them: the device type, then the DSP identity (both
    // the DSP's own, answered also while the MCU runs its boot loader).
    virtual QVector<quint32> syncClasses() const;

    // --- the exchange rule, shared by the roads -----------------------------------
    // How a request is asked (flags).
    enum TAsk : int {
        AskOnce = 0,
        // A read whose reply carries exactly the RdS asked: one of another
        // size is no answer of it, and the read, harmless, is asked once
        // more after a sync.
        AskExact = 1,
        // The boot-loader relay: neither traced nor reported; the caller
        // tells the failure from the transport's result.
        AskQuiet = 2,
    };
    // Fills the header, then exchange.
    int transact(TPkt *pkt, quint16 id, quint8 op, quint8 ch, quint16 wds, quint16 rds,
                 int timeout, int ask = AskOnce);
    // One request and its reply within timeout ms. Returns the bytes
    // received, header included (at least 8), the reply in pkt with its header
    // in host order; or a TXferFail, the request left in pkt. transport, when
    // given, gets what the transport said: the bytes of a short reply or its
    // code. Every failure but a quiet one is reported once.
    int exchange(TPkt *pkt, int timeout, int ask = AskOnce, int *transport = nullptr);
    // Waits until no request sent before can still answer: a sync request
    // goes out, and every reply is passed over until its answer, within ms.
    // Returns 0 in step, else the transport's code of the wait or -1
    // (nothing to ask); heard: some reply came meanwhile.
    int syncUntilSettled(int ms, bool *heard);
    // What waits in the reply pipe before a request goes out is no answer of
    // it: passed over, unless the request follows the one before back to
    // back inside a command (a pause before it has listened already).
    void readOff();
    // Spends up to ms listening to the reply pipe: what comes answers no
    // request. False when the road has nothing to listen to.
    bool listen(int ms);
    // A reply no request waits for: settles what it shows answered, is
    // traced, and one of no request is reported once per exchange (tell).
    TReplyOrder::TWhose passOver(const TPkt *reply, int received, bool tell);
    // The line of a reply of no request, once per exchange; none for what a
    // renewed pipe leaves over.
    void tellMismatch();
    // The same for one as received (its header in wire order), unreported; a
    // fragment puts the link out of step.
    void passOverRaw(TPkt *reply, int received);
    // Traces the request and turns its header into wire order. Returns the
    // number of bytes to send: 8 + WdS, never beyond the packet buffer.
    int wireRequest(TPkt *pkt);

    // --- the packet trace of level 12 ----------------------------------------------
    // received: the bytes of the reply that arrived, header included; whose:
    // a reply passed over is marked late (an earlier request's).
    void traceSend(const TPkt *pkt);
    void traceRecv(const TPkt *pkt, int received,
                   TReplyOrder::TWhose whose = TReplyOrder::TWhose::Own);
    // The report of a failed exchange of a request of this Id; lost: the
    // link may be gone (onXferError follows).
    void reportError(quint16 id, int result, bool lost = true);

    // --- state ----------------------------------------------------------------
    // Every call that gets past the compatibility check posts its message and
    // emits sgConnect(); losing the connection clears both masks.
    void setConnected(bool on);
    // The form's transport has gone (the network session closed) before the
    // connected state could follow; setConnected(false) counts as well.
    void markLinkLost() { linkLost = true; }
    // Puts the text into the message FIFO; during an outage a line the
    // outage has told already is not told again.
    void postMessage(const QString &text);
    // An outage: the link is down and the worker keeps looking for the
    // controller. It begins with the line posted last (the failure's report)
    // and ends with the connection, or when the looks stop.
    void beginOutage();
    void endOutage();
    bool inOutage() const { return outage; }
    // Monitor samples of input n; routed only while bit n of the mask is set.
    void routeMonitor(quint8 input, const void *data, quint16 length);
    void setTrcMask(quint8 op, quint8 ch, quint8 value);
    // Sets or clears one bit of an 8-bit mask; a bit number outside the mask
    // changes nothing (it comes from the controller and is never a shift).
    static void setMaskBit(quint8 &mask, quint8 bit, bool on);

    // Reads the identity into the device block and requires DSP and MCU 3.4.
    // With skip allowed, service levels 10-12 pass without an exchange.
    bool checkDevice(bool skipAllowed);

    // --- long commands that do not depend on the transport ----------------------
    void cmdReadConfig(TFifoByteArray *fifo);
    void cmdWriteConfig(const QByteArray *data, TFifoByteArray *fifo);
    void cmdWriteIdent(const QByteArray *data, TFifoByteArray *fifo);
    void cmdDspSoft(const QByteArray *data, TFifoByteArray *fifo);
    // Clears the reply FIFO and answers StsError: a command this worker does
    // not carry out.
    void refuseCmd(TFifoByteArray *fifo);
    // The first steps of a payload command: clears the reply FIFO and, when not
    // connected or without payload, answers StsError and returns false.
    bool acceptPayload(const QByteArray *data, TFifoByteArray *fifo);
    // The first steps of a firmware command: those of acceptPayload, then an
    // image larger than its area is refused with its size and the limit
    // before anything is sent; else StsTotal. False after StsError.
    bool acceptImage(const QByteArray *data, TFifoByteArray *fifo, const TImageArea &area);
    // acceptImage for the MCU area that starts at address (McuSoftStart or
    // McuBootStart). Every road that writes the MCU passes here.
    bool acceptMcuImage(const QByteArray *data, TFifoByteArray *fifo, quint32 address);
    // CmdMcuSoft / CmdMcuBoot through mcuFlashWrite: acceptMcuImage, then the
    // write at address.
    void cmdMcuWrite(const QByteArray *data, TFifoByteArray *fifo, quint32 address);

    // --- flash primitives; each reports through sts and the log ------------------
    // Reads length bytes of the SPI flash in odd chunks of at most 255, 10 ms
    // apart; adds each chunk to progress and reports it.
    bool flashRead(quint32 address, int &progress, quint8 *dst, int length, TTaskSts &sts);
    // Erases, programs and verifies; the command's records from StsStart to its
    // last one. True when every byte read back equals the source.
    bool flashWrite(quint32 address, const quint8 *src, int length, TTaskSts &sts);
    // The MCU's own flash through the DSP (Id 5), sector by sector, then read
    // back; from StsStart to the command's last record.
    bool mcuFlashWrite(quint32 address, const quint8 *src, quint32 length, TTaskSts &sts);

    // A copy of the source filled with FF (the erased value) up to a whole
    // 32-bit word: the MCU is written in words.
    static QByteArray wordPadded(const quint8 *src, quint32 length);
    static void putBe32(quint8 *dst, quint32 value);
    // A busy flash: waits one step or, once the wait has passed its bound,
    // posts the time-out (flash names which one) and answers StsError. False
    // when the command ends.
    bool waitBusy(bool expired, int stepMs, const QString &flash, TTaskSts &sts);
    // The start of a write: the compatibility check (skip allowed), StsStart,
    // the text. False after StsError.
    bool beginWrite(const QString &text, TTaskSts &sts);
    // The end of a write's first half: the count written, StsVerify, StsProgress 0.
    void beginVerify(quint32 written, TTaskSts &sts);

    // Sleeps ms milliseconds; returns false early when the worker is asked to
    // stop. Every pause of a command goes through it.
    bool pause(int ms);
    // The same inside a command: on a stop request it answers StsError.
    bool pause(int ms, TTaskSts &sts);
    bool stopRequested() const { return isInterruptionRequested(); }

    // Holds the block lock for its scope. Nested use in the worker thread is
    // safe: a command that holds the lock (the configuration read) can call
    // checkDevice, whose own locker then takes nothing.
    class TBlockLocker
    {
    public:
        explicit TBlockLocker(TThreadDev *worker);
        ~TBlockLocker();
        TBlockLocker(const TBlockLocker &) = delete;
        TBlockLocker &operator=(const TBlockLocker &) = delete;

    private:
        TThreadDev *owner;
        bool taken;
    };

    static constexpr int TraceLevel = 12; // the packet trace and the step-by-step lines
    // Service levels at which the compatibility check may be skipped.
    bool checkMaySkip() const { return level >= 10 && level <= TraceLevel; }
    static constexpr const char *DevName = "R-740";

    int level;
    // Posted by setConnected(true) just before its own line, when it connects.
    QString connectLine;
    // The last checkDevice that asked got all three answers: a failure after
    // them was the versions'.
    bool identityRead = false;
    // The requests on the link whose replies have not been taken; the forms
    // clear it with each new USB handle or network session.
    TReplyOrder replies;
    // The pipe was renewed just now (a new USB configuration): a reply of no
    // request is left over from before, passed over without a word.
    bool freshPipe = false;
    TCrc32 crc;
    TDevIdent ident; // attached to the identity record inside the block
    quint8 monMask = 0;
    TFifoByteArray *cmdFifo;
    TFifoByteArray *msgFifo;
    TFifoMap streams;
    quint8 block[ImageLayout::Image.size] = {}; // laid out as the configuration image
    quint8 trcMask = 0;

private:
    // One SPI flash command (Id 0 Op 1): the command byte, the 24-bit address
    // when address is not negative, count data bytes. Returns the data bytes of
    // the reply, or a negative code: the exchange's, or -1 when the reply lacks
    // the rds bytes asked for.
    // lacking, when given: set when the reply came without those bytes.
    int spiCommand(TPkt *pkt, quint8 cmd, qint64 address, const quint8 *data, int count, int rds,
                   bool *lacking = nullptr);
    // A failed SPI step of a write: the message, then StsError.
    void spiFailed(const char *step, int result, TTaskSts &sts);
    void cmdPacket(const QByteArray *data);
    void cmdRequest(const QByteArray *data, TFifoByteArray *fifo);
    // The trace lines of a packet with count data bytes; shortReply: fewer
    // arrived than RdS.
    void tracePacket(const char *prefix, const TPkt *pkt, int count, bool shortReply,
                     const char *note);
    void postTrace(const QByteArray &line);

    bool connected = false;
    // A long command runs: its exchanges follow each other back to back.
    bool inTask = false;
    // Since the pipe was last heard or listened to.
    QElapsedTimer quietClock;
    // A reply of no request has been reported in the exchange that runs.
    bool mismatchTold = false;
    mutable QMutex connLock;
    mutable QMutex blockLock;
    bool blockHeld = false; // worker thread only
    bool linkLost = false; // the link went away during the running command
    bool traceBehind = true; // the log has not taken the trace in time (or not yet read)
    // Worker thread only: the outage and what it has told, the line posted last.
    bool outage = false;
    QSet<QString> told;
    QString lastLine;
    QTimer *trcTimer = nullptr;
};

#endif // TTHREADDEV_H
