#ifndef TEMUCODEC_H
#define TEMUCODEC_H

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QtGlobal>

#include <functional>

class TEmuTally;

// The running codecs of the controller as the live-control packets set them:
// one map of 256 registers per codec (the packet's Ch), all 0 at power-on.
// Id 11 carries codec register pairs {value, register}, Id 12 the recorder's
// selector record (five pairs); every pair is written in its order. The reply
// is the bare header. Not locked itself: the model guards it.
class TEmuCodec
{
public:
    enum : int {
        Registers = 256,
        RecorderRecord = 10, // the data of an Id 12 packet
    };

    explicit TEmuCodec(TEmuTally *tally);

    void powerOn();

    // A live packet: counts "codec.packets" and "codec.pairs"; a packet
    // without pairs, with an odd byte, or a recorder record of another size
    // is a violation and changes nothing.
    void live(quint16 id, quint8 codec, const QByteArray &data);

    // The registers of a codec, 256 bytes.
    QByteArray registers(quint8 codec) const;

    // Called with a line for every live packet applied ("codec 0 <- 22=44 1c=aa").
    void setSink(std::function<void(const QString &)> sink) { lineSink = std::move(sink); }

private:
    TEmuTally *tally;
    QMap<quint8, QByteArray> maps;
    std::function<void(const QString &)> lineSink;
};

#endif // TEMUCODEC_H
