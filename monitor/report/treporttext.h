#ifndef TREPORTTEXT_H
#define TREPORTTEXT_H

#include <QString>
#include <QtGlobal>

// How the report pages read the fields of a statistics record and write them
// as text. Records keep the controller's byte order; the reader says which.
struct TReportText
{
    // An unsigned field of 1, 2 or 4 bytes at a record offset.
    static quint32 word(const uchar *record, int at, int width, bool bigEndian = false);

    static QString number(quint32 value); // unsigned decimal, no grouping
    // A statistics address: the first number of the dotted form in bits 24-31.
    static QString ipv4(quint32 address);
    static QString ipv4Port(quint32 address, quint32 port); // "a.b.c.d [port]"
    static QString hex(quint32 value); // "0x" and lower-case digits
    static QString mac(const uchar *bytes); // six upper-case pairs joined by ":"
    static QString fixed16(quint32 value); // 16.16 fixed point, four decimals
    static QString fixed16Ms(quint32 value); // 16.16 seconds as milliseconds, two decimals
    static QString volt(quint16 value); // 4.12 fixed point, four decimals
    static QString temperature(qint32 value); // signed 8.8 fixed point, two decimals
    static QString timerMs(quint32 ticks); // 31.25 ms ticks as milliseconds, two decimals
    static QString timerSec(quint32 ticks); // 31.25 ms ticks as seconds, four decimals
    // A name of at most `size` bytes, one Latin-1 character each, ending at the first NUL.
    static QString latin1(const uchar *bytes, int size);

    // used x 100 / size, truncated, in 64 bits: a 32-bit product wraps to a
    // plausible value. -1 for a size of 0 (no percentage).
    static qint64 percent(quint64 used, quint64 size);
};

#endif // TREPORTTEXT_H
