/*
 * Reads and writes the fields of a board record directly in the caller's bytes, so a change takes
 * effect at once and the buffer must outlive the object.
 */
#include "tboardid.h"

#include <QStringList>
#include <QtEndian>

#include <cstring>

namespace {
const quint8 MacPrefix[4] = {0x00, 0x50, 0xC2, 0xB6};
}

TBoardId::TBoardId(uchar *record)
    : rec(record)
{
}

QString TBoardId::macText() const
{
    return macText(rec);
}

quint16 TBoardId::serial() const
{
    return qFromLittleEndian<quint16>(rec + OffSerial);
}

int TBoardId::year() const
{
    return qFromLittleEndian<quint16>(rec + OffYear);
}

int TBoardId::month() const
{
    return rec[OffMonth];
}

int TBoardId::day() const
{
    return rec[OffDay];
}

void TBoardId::setSerial(quint16 serial)
{
    // The MAC address fills the first six bytes of the record, so the record itself serves as the
    // target.
    macForSerial(serial, rec);
    qToLittleEndian<quint16>(serial, rec + OffSerial);
}

void TBoardId::setDate(const QDate &date)
{
    qToLittleEndian<quint16>(quint16(date.year()), rec + OffYear);
    rec[OffMonth] = quint8(date.month());
    rec[OffDay] = quint8(date.day());
}

void TBoardId::setDefaults(const QDate &date)
{
    std::memcpy(rec, MacPrefix, sizeof MacPrefix);
    // Zeros, not the derived tail: setSerial(0) would write 02 CB here, since 715 is 0x02CB.
    rec[4] = 0;
    rec[5] = 0;
    qToLittleEndian<quint16>(0, rec + OffSerial);
    setDate(date);
}

void TBoardId::macForSerial(quint16 serial, quint8 mac[MacSize])
{
    // Serial number 1 gives 716, 0x02CC, so the last octets are 02 and CC; 10000 gives 10715,
    // 0x29DB.
    const quint16 tail = quint16(serial + MacSerialBase);
    std::memcpy(mac, MacPrefix, sizeof MacPrefix);
    mac[4] = quint8(tail >> 8);
    mac[5] = quint8(tail & 0xFF);
}

QString TBoardId::macText(const quint8 mac[MacSize])
{
    QStringList octets;
    for (int i = 0; i < MacSize; ++i)
        octets << QStringLiteral("%1").arg(mac[i], 2, 16, QLatin1Char('0')).toUpper();
    return octets.join(QLatin1Char(':'));
}
