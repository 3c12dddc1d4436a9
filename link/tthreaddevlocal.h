#ifndef TTHREADDEVLOCAL_H
#define TTHREADDEVLOCAL_H

#include "tthreaddev.h"

#include <QString>

class QTimer;
struct usb_dev_handle;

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

private slots:
    void slMon();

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
    int exchange(TPkt *pkt, int timeout) override;

    // At start and on every notice: drops a controller that left the bus, or,
    // when not connected, looks for it and opens it.
    void scanUsb();
    // Walks the bus and keeps the last controller that opens and is claimed
    // with the given configuration (2 normal, 1 DSP boot mode).
    void findDevice(quint8 configuration);
    // Completes the connection of the handle findDevice kept.
    void openLink();

    QString devName;
    int maxXfer;
    QTimer *monTimer = nullptr;
    usb_dev_handle *handle = nullptr;
    void *epContext[3] = {};

private:
    // Releases and closes the held handle, if any; true when there was one.
    bool releaseHandle();
};

#endif // TTHREADDEVLOCAL_H
