#ifndef TDEVLINK_H
#define TDEVLINK_H

#include "tfifobytearray.h"
#include "tlinkconfig.h"

#include <QMap>
#include <QObject>
#include <QString>

class TThreadDev;
class TThreadDevLocal;
class TThreadDevRemote;
struct TPkt;

typedef QMap<quint16, TFifoByteArray *> TFifoMap;

// The one object through which the program reaches the controller. It lives in
// the GUI thread and is called only there: it keeps the connection record, the
// service level and the FIFOs, creates and stops the worker thread, and relays
// the worker's state changes and text messages as sgConnect() and sgMessage().
class TDevLink : public QObject
{
    Q_OBJECT

public:
    TDevLink(QObject *parent, int level);
    ~TDevLink() override;

    void setConfig(const TLinkConfig *config);
    void getConfig(TLinkConfig *config) const;
    void disconnectDevice();
    bool isConnected() const;
    void setLevel(int level);
    int level() const { return serviceLevel; }

    // run: the reply FIFO's run (TFifoByteArray::follow) the command's status
    // records belong to; 0 for a command no task window follows.
    bool postCmd(quint16 code, const void *data, int length, quint32 run = 0);
    bool postPacket(const TPkt *pkt);
    bool postRequest(quint16 code, const TPkt *pkt);

    TFifoByteArray *fifo(quint16 code) const;
    void addFifo(quint16 code, int capacity,
                 TFifoByteArray::Backlog backlog = TFifoByteArray::KeepBacklog);
    void removeFifo(quint16 code); // refused while a worker exists

    bool getImage(void *image) const; // 7740 bytes
    bool getIdent(void *ident) const; // 32 bytes
    bool readMessage(QString &text);

    // The system's device-change notice, handed over by the main window.
    void deviceChange();

signals:
    void sgConnect();
    void sgMessage();

public slots:
    void slConnect();
    void slMessage();

private:
    void addStream(quint16 code);

    TLinkConfig config;
    int serviceLevel;
    TThreadDev *worker = nullptr;
    TThreadDevLocal *localWorker = nullptr;
    TThreadDevRemote *remoteWorker = nullptr;
    TFifoByteArray *cmdFifo;
    TFifoByteArray *msgFifo;
    TFifoMap streams;
};

#endif // TDEVLINK_H
