#ifndef TTHREADDEVLOCAL_H
#define TTHREADDEVLOCAL_H

#include "tthreaddev.h"

#include <QString>

class QTimer;
class TTaskSts;
struct usb_dev_handle;

enum : int {
    UsbRelayTimeout = 5000, // ms, each way of a boot-loader relay exchange
    UsbLookAgainMs = 1000, // after a failed transfer closed the device
    UsbSettleMs = 1000, // after the size offer, before the controller counts as connected
};

// The waits of the USB worker. The program keeps the defaults; tests shorten
// them (setTiming, before the link makes its worker). A wait a command asks
// for besides the ordinary one (a sector erase, the size offer) stays.
struct TUsbTiming
{
    int replyMs = XferTimeout; // an ordinary exchange
    int relayMs = UsbRelayTimeout; // a relayed boot-loader message
    int lookAgainMs = UsbLookAgainMs; // the next look for a controller still on the bus
    int settleMs = UsbSettleMs; // between the size offer and the connection
};

// The worker over USB (libusb 0.1): finds the controller by its ids, opens and
// claims it, agrees the transfer size, carries each request and reply as one
// bulk transfer each way, polls the monitor endpoint and follows the
// device-change notice. Everything runs in the worker thread.
class TThreadDevLocal : public TThreadDev
{
    Q_OBJECT

public:
    TThreadDevLocal(int level, TFifoByteArray *cmdFifo, TFifoByteArray *msgFifo,
                    const TFifoMap &streams);

    // The system's device-change notice; the link queues it into this thread.
    void deviceChange();

    // The waits of the workers made from now on (TUsbTiming() for the defaults).
    static void setTiming(const TUsbTiming &timing);

private slots:
    void slMon();
    // A failed transfer closed the device: the controller, while it stays on
    // the bus, is opened again as at start.
    void slLookAgain();

protected:
    void devOpen() override;
    void devClose() override;
    void cmdReset() override;
    void cmdDisconnect() override;
    void cmdDspBoot(const QByteArray *data, TFifoByteArray *fifo) override;
    void cmdMcuSoft(const QByteArray *data, TFifoByteArray *fifo) override;
    void cmdMcuBoot(const QByteArray *data, TFifoByteArray *fifo) override;
    void setMonMask(quint8 op, quint8 ch, quint8 value) override;
    void onXferError() override;
    int sendRaw(TPkt *pkt, int length, int ms) override;
    int receiveRaw(TPkt *pkt, const QDeadlineTimer &deadline) override;
    int receiveWaiting(TPkt *pkt) override;
    bool linkGone(int code) const override;
    int replyWaitMs(int timeout) const override;

    // At start and on every notice: drops a controller that left the bus, or,
    // when not connected, looks for it and opens it.
    void scanUsb();
    // Walks the bus and keeps the last controller that opens and is claimed
    // with the given configuration (2 normal, 1 DSP boot mode).
    void findDevice(quint8 configuration);
    // Completes the connection of the handle findDevice kept.
    void openLink();
    // Its first part: the endpoints and the transfer size. False when the
    // link goes no further (the device closed, or left open after a reply of
    // another class).
    bool negotiate();
    // Its second part: an R-740, after the settle pause, is connected. False
    // when the device stays open without the identity's answers (its request
    // met a reply of no request, or one without its data).
    bool completeLink();

    const TUsbTiming timing;
    QString devName;
    int maxXfer;
    QTimer *monTimer = nullptr;
    QTimer *lookTimer = nullptr;
    usb_dev_handle *handle = nullptr;
    void *epContext[3] = {};

    // --- the MCU's UART boot loader, relayed by the DSP (Id 0 Op 7) -------------
    // One relay exchange, neither traced nor closing the device on failure.
    // Returns the bytes received, or what the transport said (a short count
    // or its negative code).
    int exchangeBoot(TPkt *pkt);
    // Sends a command (or the synchronisation byte 0x7F); true on ACK.
    bool bootCmd(TPkt *pkt, quint8 c);
    // Sends the n data bytes at the start of the packet's data with their
    // checksum; true on ACK.
    bool bootPkt(TPkt *pkt, int n);
    // Resets the MCU into its boot loader, writes and reads back length bytes
    // at address, then releases the lines: enter, program, verify, leave.
    bool bootWrite(quint32 address, const quint8 *src, quint32 length, TTaskSts &sts);
    // The reset into the boot loader, its synchronisation and what it offers.
    bool bootEnter(TPkt *pkt, TTaskSts &sts);
    // Each sector erased as the walk enters it, then its blocks; written: the
    // source bytes written.
    bool bootProgram(TPkt *pkt, quint32 address, const quint8 *src, quint32 length,
                     quint32 *written, TTaskSts &sts);
    // Reads back and compares, each block up to five times.
    bool bootVerify(TPkt *pkt, quint32 address, const quint8 *src, quint32 length, TTaskSts &sts);
    // Releases the lines: the MCU runs what it holds.
    bool bootLeave(TTaskSts &sts);

private:
    // Releases and closes the held handle, if any; true when there was one.
    bool releaseHandle();
    // One read of the reply endpoint, at most size bytes, by the deadline.
    int readPipe(TPkt *pkt, int size, const QDeadlineTimer &deadline);
    // The relay's block size: 128, less for a small transfer size.
    int bootBlock() const;
    // A reply's answer to the relay, or a failure message (and, for a
    // controller gone from the bus, the link closed); true on ACK.
    bool bootAnswer(TPkt *pkt, int received, const char *kind, quint8 sent);
    // The MCU reset and boot lines (Id 0 Op 6); false after posting the failure.
    bool bootLines(quint16 driven, quint16 levels, const char *what, TTaskSts &sts);
    // A boot-loader step under the retry rule: up to five attempts.
    template<typename Step>
    bool bootRetry(Step step, TTaskSts &sts);
    // Read Memory of size bytes at address: true when all three messages were
    // acknowledged; the bytes read then follow the ACK in the packet's data.
    bool bootRead(TPkt *pkt, quint32 address, quint32 size);
    // CmdMcuSoft / CmdMcuBoot: the relay at levels 11 and 12, else mcuFlashWrite.
    void cmdMcu(const QByteArray *data, TFifoByteArray *fifo, quint32 address);
};

#endif // TTHREADDEVLOCAL_H
