#ifndef TLIVECONTROL_H
#define TLIVECONTROL_H

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QTimer;
class TDevLink;

// The live control of an audio window: while its "Контроль" button is down,
// the codec follows the controls without a configuration write. Each change
// marks its codec register pair (mark) and restarts a single-shot 250 ms timer;
// when the controls have rested that long, one packet goes to the link, built
// from the record the controls hold at sending time. A post the link refuses
// keeps the marks and is tried again every 250 ms. A change of the link's
// connected state releases the button, enables it only while connected and
// drops what is pending; pressing the button sends nothing by itself, and
// changes made while it is up are not remembered.
//
//   live = new TLiveControl(this, link, controlButton(), TLiveControl::ChangedPairs,
//                           [this] { return record of the controls; });
//   connect(page, SIGNAL(sgChg(int)), this, SLOT(slChg(int)));  // slChg: live->mark(k)
//   live->start();                                          // last in the constructor
class TLiveControl : public QObject
{
    Q_OBJECT

public:
    // The packet's Id and what it carries of the record (codec register pairs,
    // value byte first).
    enum Packet : quint16 {
        ChangedPairs = 11, // the marked pairs (mark(k): pair k), ascending
        WholeRecord = 12, // the whole record, whatever is marked
    };
    enum : int {
        SendDelayMs = 250,
    };
    // The record as the controls hold it now.
    typedef std::function<QByteArray()> TRecordSource;

    TLiveControl(QObject *parent, TDevLink *link, QAbstractButton *control, Packet packet,
                 TRecordSource record);

    // Follows the link's connected state from now on, starting with the
    // current one.
    void start();
    // Pair k changed; remembered only while the button is down.
    void mark(int k);
    // The marks not sent yet, bit k for pair k.
    quint32 pending() const { return mask; }

    // The packet data of a record: the pairs of the mask's bits, ascending;
    // the whole record for WholeRecord.
    static QByteArray packetData(Packet packet, const QByteArray &record, quint32 mask);

public slots:
    // The send timer: the pending change as one packet.
    void slTest();
    // The link's connected state may have changed.
    void slConnect();

private:
    QPointer<TDevLink> link;
    QAbstractButton *control;
    Packet packet;
    TRecordSource record;
    QTimer *timer;
    quint32 mask = 0;
};

#endif // TLIVECONTROL_H
