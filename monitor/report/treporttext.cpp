/*
 * Turns raw record bytes into numbers and those numbers into display text, with no state kept
 * between calls. A caller first reads a field with word(), then passes the value to the formatter
 * for its unit; mac() and latin1() take the bytes themselves.
 */
#include "treporttext.h"

#include "kit/tipaddredit.h"

#include <QStringList>
#include <QtEndian>

quint32 TReportText::word(const uchar *record, int at, int width, bool bigEndian)
{
    const uchar *p = record + at;
    // Any width other than 1 or 2 reads four bytes, so the record must reach at least at + 4
    // there.
    switch (width) {
    case 1:
        return p[0];
    case 2:
        return bigEndian ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
    default:
        return bigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
    }
}

QString TReportText::number(quint32 value)
{
    return QString::number(value);
}

QString TReportText::ipv4(quint32 address)
{
    return TIpAddrEdit::addressText(address);
}

QString TReportText::ipv4Port(quint32 address, quint32 port)
{
    return ipv4(address) + QStringLiteral(" [") + number(port) + QLatin1Char(']');
}

QString TReportText::hex(quint32 value)
{
    return QStringLiteral("0x") + QString::number(value, 16);
}

QString TReportText::mac(const uchar *bytes)
{
    QStringList pairs;
    for (int i = 0; i < 6; ++i)
        pairs << QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
    return pairs.join(QLatin1Char(':'));
}

QString TReportText::fixed16(quint32 value)
{
    // Whole and fractional halves are converted apart: 0x00018000 gives 1 + 32768 / 65536, shown
    // as "1.5000".
    return QString::number(double(value >> 16) + double(value & 0xFFFF) / 65536.0, 'f', 4);
}

QString TReportText::fixed16Ms(quint32 value)
{
    return QString::number((double(value >> 16) + double(value & 0xFFFF) / 65536.0) * 1000.0, 'f',
                           2);
}

QString TReportText::volt(quint16 value)
{
    return QString::number(double(value) / 4096.0, 'f', 4);
}

QString TReportText::temperature(qint32 value)
{
    return QString::number(double(value) / 256.0, 'f', 2);
}

QString TReportText::timerMs(quint32 ticks)
{
    return QString::number(double(ticks) * 31.25, 'f', 2);
}

QString TReportText::timerSec(quint32 ticks)
{
    // 32 ticks make 1000 ms, shown here as "1.0000".
    return QString::number(double(ticks) * 31.25 / 1000.0, 'f', 4);
}

QString TReportText::latin1(const uchar *bytes, int size)
{
    // A name that fills all its bytes has no NUL, so size ends the scan.
    int n = 0;
    while (n < size && bytes[n] != 0)
        ++n;
    return QString::fromLatin1(reinterpret_cast<const char *>(bytes), n);
}

qint64 TReportText::percent(quint64 used, quint64 size)
{
    // Tested before the division; 2 of 3 gives 66.
    if (size == 0)
        return -1;
    // Both at most 32 bits wide here, so the product fits.
    return qint64(used * 100u / size);
}
