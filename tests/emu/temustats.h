#ifndef TEMUSTATS_H
#define TEMUSTATS_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QtGlobal>

// The controller's statistics records as the emulator keeps them: counters
// that grow with every read and fall to nothing on their record's reset,
// uptimes that follow the clock from power-on, loads and temperatures that
// move from read to read. Each record is one table of fields (temustats.cpp);
// a new record joins as one more table and one line in the record list.
class TEmuStats
{
public:
    TEmuStats();

    // Power-on: uptimes start at 0, every record's counters are cleared.
    void powerOn();

    // The reply data of a statistics read, or an empty reply to a reset;
    // false for a request that is no statistics request of this model.
    bool answer(quint16 id, quint8 op, quint8 ch, const QByteArray &data, QByteArray *reply);

    // The name of a statistics request for the emulator's request lines.
    static QString requestName(quint16 id, quint8 op);

    // How a field's value follows the reads.
    enum class Gen : quint8 {
        Const, // base
        Uptime, // seconds since power-on
        Count, // base + step x reads since the record's reset
        Wave, // base + step x a triangle over the record's reads: 8 up, 8 down
    };

    struct Field
    {
        quint16 at;
        quint8 width; // 1, 2 or 4 bytes
        Gen gen;
        quint32 base;
        quint32 step;
    };

    // Content a field table cannot hold (tables that grow and shrink),
    // written after the fields; reads counts every read of the instance.
    typedef void (*Fill)(uchar *record, int length, quint32 reads);

    struct Record
    {
        const char *name;
        quint16 id;
        quint8 readOp;
        int resetOp; // -1: none
        int length;
        bool bigEndian; // the DSP sends its words big-endian
        const Field *fields;
        int count;
        Fill fill = nullptr;
    };

private:
    QByteArray build(const Record &record, quint32 key);

    QElapsedTimer clock;
    QHash<quint32, quint32> sinceReset; // reads since the reset, by record instance
    QHash<quint32, quint32> reads; // every read, by record instance
};

#endif // TEMUSTATS_H
