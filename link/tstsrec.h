#ifndef TSTSREC_H
#define TSTSREC_H

#include <QtGlobal>

// The status record a long command writes into the reply FIFO of its code.
struct TStsRec
{
    qint32 code;
    qint32 value;
};
static_assert(sizeof(TStsRec) == 8, "TStsRec must be 8 bytes");

enum TStsCode : qint32 {
    StsStart = 0,    // value: the controller's device type word
    StsVerify = 1,   // read-back verification begins
    StsDone = 2,     // the command ended successfully
    StsError = 3,    // refused or failed; the command's last record
    StsTotal = 4,    // value: the bytes that stand for 100 %
    StsProgress = 5, // value: bytes done so far
};

// Command codes (the low byte of a command record's code).
enum TCmdCode : quint16 {
    CmdReset = 0,
    CmdDisconnect = 1,
    CmdLevel = 2,
    CmdPacket = 3,
    CmdReadConfig = 4,
    CmdWriteConfig = 5,
    CmdWriteIdent = 6,
    CmdDspBoot = 8,
    CmdDspSoft = 9,
    CmdMcuSoft = 10,
    CmdMcuBoot = 11,
    CmdLast = 15, // records above this are dropped
};

// Stream codes: the keys of the link's reply FIFOs. The instance (port, IP
// channel, monitor input) goes into the high byte.
enum TChanCode : quint16 {
    ChanGeneral = 12,
    ChanPort = 13,
    ChanNet = 14,
    ChanNetCh = 15,
    ChanTrace = 16,
    ChanMonitor = 17,
};

inline quint16 chanCode(quint16 chan, int instance)
{
    return quint16(chan | (instance << 8));
}

enum : int {
    FifoCmdSize = 4096,     // command FIFO and message FIFO
    FifoReplySize = 2048,   // the status records of one command
    FifoStreamSize = 8192,  // statistics replies, trace data, monitor samples
    NetChannels = 12,       // IP channels 0-11
    RadioPorts = 2,         // radio ports 0-1
    MonitorInputs = 4,      // monitor inputs 0-3
};

#endif // TSTSREC_H
