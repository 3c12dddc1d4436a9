#ifndef TTRACEREC_H
#define TTRACEREC_H

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The trace sources: the bit of the trace mask and the source byte of a record.
enum TTraceSource : int {
    TrcRadioRx = 0,
    TrcRadioTx = 1,
    TrcLanRx = 2,
    TrcLanTx = 3,
    TrcSources = 4,
};

enum : int {
    PcapHeaderSize = 24,
    PcapRecordSize = 16,
};

// One chunk of the ChanTrace FIFO: the source byte, then the captured frame.
// The record has no length of its own; the chunk's length is it. The text line
// and both file formats of the trace window are made here.
class TTraceRec
{
public:
    // False for an empty chunk, which carries no record. The frame points
    // into the chunk.
    bool parse(const QByteArray &chunk);

    int source = 0;
    const uchar *frame = nullptr;
    int length = 0; // L, the frame bytes

    // "HH:MM:SS:mmm; <label>0xAB, 0xCD, " for a source 0-3, at the local
    // time of day of when.
    QString line(const QDateTime &when) const;
    // The 16-byte PCAP record header of the frame: when as seconds and
    // microseconds since 1970 (UTC), as every reader of the format takes them.
    QByteArray pcapRecord(const QDateTime &when) const;

    // The line label of a source 0-3.
    static const char *label(int source);
    // The 24-byte classic PCAP global header: microseconds, link type 1.
    static QByteArray pcapHeader();
};

#endif // TTRACEREC_H
