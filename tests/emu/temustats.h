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
// a new record joins as one more table and one line in the record list, where
// modifiers add what a table cannot say: content filled in by code
// (.filled), index bytes of the request (.prefixed) and whether the held
// configuration has the record at all (.reportedIf).
class TEmuStats
{
public:
    TEmuStats();

    // Power-on: uptimes start at 0, every record's counters are cleared.
    void powerOn();

    // The reply data of a statistics read, or an empty reply to a reset;
    // false for a request that is no statistics request of this model.
    // config: the configuration the controller holds (image bytes 40-7727).
    bool answer(quint16 id, quint8 op, quint8 ch, const QByteArray &data, const QByteArray &config,
                QByteArray *reply);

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
    using Fill = void (*)(uchar *record, int length, quint32 reads);

    // Whether the controller has the record of this instance (Ch and the
    // request's prefix bytes), by the configuration it holds. A record it
    // does not have gets a header-only reply.
    using Reports = bool (*)(const QByteArray &config, quint8 ch, const QByteArray &prefix);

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
        // Leading request data bytes (an index) that name the instance too and
        // come back ahead of the record; a request without them gets a
        // header-only reply.
        int prefix = 0;
        Reports reports = nullptr; // null: always there

        constexpr Record filled(Fill with) const
        {
            Record r = *this;
            r.fill = with;
            return r;
        }
        constexpr Record prefixed(int bytes) const
        {
            Record r = *this;
            r.prefix = bytes;
            return r;
        }
        constexpr Record reportedIf(Reports test) const
        {
            Record r = *this;
            r.reports = test;
            return r;
        }
    };

    // Records kept outside the table (the radio ports', temuport.cpp), on
    // instance keys of their keeper's own: a read, and a reset.
    QByteArray read(const Record &record, const QByteArray &instance)
    {
        return build(record, instance);
    }
    void reset(const QByteArray &instance) { sinceReset.remove(instance); }

private:
    QByteArray build(const Record &record, const QByteArray &key);

    QElapsedTimer clock;
    QHash<QByteArray, quint32> sinceReset; // reads since the reset, by record instance
    QHash<QByteArray, quint32> reads; // every read, by record instance
};

#endif // TEMUSTATS_H
