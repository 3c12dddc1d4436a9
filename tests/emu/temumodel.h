#ifndef TEMUMODEL_H
#define TEMUMODEL_H

#include "temubootloader.h"
#include "temucodec.h"
#include "temumcuflash.h"
#include "temuspiflash.h"
#include "temustats.h"
#include "temutally.h"
#include "temutrace.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// Which front a request came through: some requests exist on one only, and the
// largest reply differs (1528 data bytes over USB, 512 over the network).
enum class TEmuFront { Usb, Net };

// Fault switches of the model. Each is one-shot or lasting, for every request
// or for one Id/Op, and may take a parameter (see TEmuModel::setFault).
enum class TEmuFault {
    NoReply, // the request is ignored: it has no effect and gets no reply
    WrongId, // the reply carries Id + 1
    WrongOp, // the reply carries Op + 1
    HeaderOnly, // an 8-byte reply with RdS 0
    ShortData, // RdS as usual, param data bytes (default 1) missing at the end
    Fragment, // only the first param bytes (default 7) of the reply
    Late, // the reply comes param ms (default 1000) late; replies stay in order
    FlashBusy, // status reads (SPI RDSR, MCU flash status) report busy
    CorruptRead, // a read-back (SPI read, MCU read, boot-loader read) has data byte param (default
                 // 0) inverted
    Unplug, // the request does not arrive: USB: the controller leaves the bus; network: the
            // connection is closed
    RefuseLogin, // the credentials are refused (header-only reply)
    BootNack, // the boot loader answers a relayed message with NACK, unread
    Repeat, // the reply goes twice, the copy param ms (default 0) after it (a retransmission)
    Twice, // the request is carried out twice: a second, fresh reply follows param ms (default 0)
           // after the first
};

// One request as the model saw it.
struct TEmuRequest
{
    TEmuFront front = TEmuFront::Usb;
    quint16 id = 0;
    quint8 op = 0;
    quint8 ch = 0;
    quint16 wds = 0;
    quint16 rds = 0;
    QByteArray data; // the data bytes sent
    int replyRds = -1; // RdS of the reply, -1 when none was sent
    QStringList faults; // the switches that hit it, by name
};

// What a front does with a request.
struct TEmuReply
{
    enum Action { Send, Drop, Unplug };
    Action action = Drop;
    QByteArray bytes; // the reply as it travels: header in wire order, then data
    int delayMs = 0;
    int repeatMs = -1; // a copy follows this many ms after the reply; -1: none
    QByteArray again; // a second reply nobody asked for, empty for none
    int againMs = 0; // ms after the reply
};

// The login and RTP state of one network session, kept by the network front.
struct TEmuSession
{
    quint32 ownSsrc = 0; // what the controller puts into the program's RTCP as send SSRC
    quint16 udpPort = 0; // the controller's UDP port
    bool loggedIn = false;
    QByteArray challenge; // outstanding challenge, empty when none
    int answerLength = 0; // challenge bytes the program must encipher
    bool rtp = false; // the RTP parameters have been exchanged
    quint32 peerSsrc = 0; // the program's own SSRC of channel 5
    quint16 peerPort = 0; // the program's UDP port
    quint8 peerType = 0; // the program's payload type of channel 5
};

// The R-740 as its link sees it: packet in, reply out. Deterministic: the same
// requests from the same state give the same replies, but for the statistics
// uptimes, which follow the clock. Every public operation is locked, so a
// front may call in from its thread while a test flips switches.
class TEmuModel
{
public:
    enum : quint32 {
        DspArea = 0x00000,
        BoardIdArea = 0x60000,
        ConfigArea = 0x70000,
    };
    enum : int {
        BoardIdSize = 12,
        ConfigSize = 7688, // image bytes 40-7727
        ConfigBlockSize = 7692, // CRC-32 (little-endian) and the configuration
        UsbDataLimit = 1528,
        NetDataLimit = 512,
        MonitorBlockSamples = 160, // 20 ms at 8 kHz
        PayloadType = 101, // RTP channel 5
    };

    TEmuModel();
    TEmuModel(const TEmuModel &) = delete;
    TEmuModel &operator=(const TEmuModel &) = delete;

    // Factory state: memories filled (a valid configuration block), identity
    // 05 01 / 3.4.2 / 3.4.2, no switches, default credentials, empty log.
    void reset();

    // One request as it travels (header in wire order). session: the network
    // session, none over USB.
    TEmuReply request(const QByteArray &wire, TEmuFront front, TEmuSession *session = nullptr);

    // --- identity and settings
    void setDeviceType(quint16 word); // default 0x0501
    void setDspVersion(int major, int minor, int build); // default 3.4.2
    void setMcuVersion(int major, int minor, int build); // default 3.4.2
    void setSizeAnswer(int size); // answer to every size offer; -1: the offer, at most 1536
    // A reply for an Id/Op the model does not handle itself (statistics records,
    // for example); an empty array goes back to the header-only reply.
    void setReply(quint16 id, quint8 op, const QByteArray &data);

    // --- fault switches. times: how many requests it hits, 0 = lasting;
    // id/op: only requests of that Id (and Op), -1 = any; param: see TEmuFault.
    void setFault(TEmuFault fault, int times = 1, int id = -1, int op = -1, int param = -1);
    // The same, once skip of the requests it would hit have passed unhit
    // (a fault in the middle of an upload).
    void setFaultLater(TEmuFault fault, int skip, int times = 1, int id = -1, int op = -1,
                       int param = -1);
    // A lasting fault that ends by itself ms after it was set (a controller
    // that goes silent for a while with NoReply).
    void setFaultFor(TEmuFault fault, int ms, int id = -1, int op = -1, int param = -1);
    void clearFault(TEmuFault fault);
    void clearFaults();
    int faultHits(TEmuFault fault) const; // since the last reset

    // --- network login. Defaults: TSecurity's default user and password.
    void setCredentials(const QString &user, const QString &password);
    // A fixed challenge (in place of the generated 16 bytes), sent with RdS
    // rds when not negative (the program answers from the first RdS bytes).
    void setChallenge(const QByteArray &bytes, int rds = -1);

    // --- memories, direct access without rules
    QByteArray spiPeek(quint32 address, int length) const;
    void spiPoke(quint32 address, const QByteArray &bytes);
    QByteArray mcuPeek(quint32 address, int length) const;
    void mcuPoke(quint32 address, const QByteArray &bytes);
    // The 7688 configuration bytes (image bytes 40-7727) with a fresh CRC-32.
    void setConfiguration(const QByteArray &config);
    QByteArray configuration() const;
    bool configurationValid() const; // the stored CRC matches

    // --- trace and monitor
    // A frame captured on trace source 0-3; polls return it while its bit is set.
    void pushTrace(int source, const QByteArray &frame);
    // Made-up traffic when nothing is queued: perSecond records a second (0
    // none, TEmuTrace::Unlimited one per poll) of the sources that are on, in
    // turn; length: TEmuTrace::Varied, TEmuTrace::FullSize or a byte count.
    void setTraceTraffic(int perSecond, int length = TEmuTrace::Varied);
    quint8 traceMask() const;
    quint8 monitorMask() const;
    quint16 generatorFrequency(int input) const;
    quint16 generatorLevel(int input) const;
    // The next USB monitor block (word: input, two unused bytes, big-endian
    // samples) of the inputs that are on, in turn, or of the one input asked
    // for; empty when none (or that one) is on.
    QByteArray monitorBlock(int maxBytes, int input = -1);
    // count big-endian samples of one input (the test tone, or silence),
    // counted as "monitor.samples<input>".
    QByteArray monitorSamples(int input, int count);
    bool bootLoaderActive() const;

    // --- live codec control (Id 11 and 12, temucodec.h)
    QByteArray codecRegisters(quint8 codec = 0) const; // 256 bytes
    // A line for every live packet applied; called with the model locked, so
    // it must not call the model.
    void setCodecSink(std::function<void(const QString &)> sink);

    // --- what it was sent
    QList<TEmuRequest> requests() const; // the last 100000
    void clearLog();
    // The log, emptied in the same step (nothing logged meanwhile is lost).
    QList<TEmuRequest> takeRequests();
    int count(quint16 id, quint8 op) const;
    int counter(const QString &name) const; // "spi.erase", "mcu.write", "reset", ...
    QStringList violations() const; // "spi.noWren: ...", empty when none
    void noteViolation(const QString &name, const QString &detail); // for the fronts

    static QString requestName(quint16 id, quint8 op);

private:
    struct Fault
    {
        int times = 0;
        int id = -1;
        int op = -1;
        int param = -1;
        int skip = 0; // requests it lets pass before it hits
        qint64 endsAt = -1; // ms of the clock; -1: when its times are spent
    };

    bool hit(TEmuFault fault, quint16 id, quint8 op, int *param = nullptr);
    QByteArray execute(quint16 id, quint8 op, quint8 ch, const QByteArray &data, quint16 rds,
                       TEmuFront front, TEmuSession *session, int *replyRds);
    QByteArray spi(const QByteArray &data, quint16 rds, int limit);
    QByteArray lines(const QByteArray &data);
    QByteArray mcu(quint8 op, const QByteArray &data);
    QByteArray login(const QByteArray &data, TEmuSession *session, int *replyRds);
    QByteArray answer(const QByteArray &data, TEmuSession *session);
    QByteArray rtpParameters(const QByteArray &data, TEmuSession *session);
    void powerOn();
    void fillFactory();
    void writeConfigBlock(const QByteArray &config);
    quint32 nextRandom();

    mutable QMutex mutex;
    TEmuTally tally;
    TEmuSpiFlash spiFlash;
    TEmuMcuFlash mcuFlash;
    TEmuBootLoader bootLoader;
    TEmuStats stats;

    quint16 deviceType;
    quint8 dspVersion[2]; // minor << 4 | build, major
    quint8 mcuVersion[2];
    int sizeAnswer;
    QHash<quint32, QByteArray> replies;
    QMap<int, Fault> faults;
    QElapsedTimer clock; // of the timed faults
    QMap<int, int> hits;
    bool credentialsSet;
    QString user;
    QString password;
    QByteArray fixedChallenge;
    int challengeRds;
    quint32 random;

    bool mcuUnlocked;
    bool mcuInReset;
    quint8 monMask;
    quint16 genFrequency[4];
    quint16 genLevel[4];
    quint32 genPhase[4];
    int nextMonitorInput;
    TEmuTrace trace;
    TEmuCodec codec;

    QList<TEmuRequest> log;
    QHash<quint32, int> counts;
};

#endif // TEMUMODEL_H
