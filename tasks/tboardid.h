#ifndef TBOARDID_H
#define TBOARDID_H

#include <QDate>
#include <QString>
#include <QtGlobal>

// The board identifier record: 12 bytes at image offset 7728, the last bytes
// of the image (MAC address, serial number, date; numbers little-endian). It
// travels to the controller byte for byte and carries no check value. Works on
// a record it does not own.
class TBoardId
{
public:
    enum : int {
        Size = 12,
        MacSize = 6, // offsets 0-5, first octet first
        OffSerial = 6,
        OffYear = 8,
        OffMonth = 10,
        OffDay = 11,
    };
    enum : int {
        SerialMin = 1,
        SerialMax = 10000,
        MacSerialBase = 715, // the last two MAC octets carry serial + 715
    };

    explicit TBoardId(uchar *record);

    QString macText() const;
    quint16 serial() const;
    // The stored year, month and day (an invalid date when they are not one).
    int year() const;
    int month() const;
    int day() const;

    // The serial number and the MAC address derived from it.
    void setSerial(quint16 serial);
    void setDate(const QDate &date);
    // MAC 00 50 C2 B6 00 00, serial number 0, the date.
    void setDefaults(const QDate &date);

    // 00 50 C2 B6, then serial + 715 with its high byte first.
    static void macForSerial(quint16 serial, quint8 mac[MacSize]);
    // The six octets as upper-case hexadecimal pairs joined by ":".
    static QString macText(const quint8 mac[MacSize]);

private:
    uchar *rec;
};

#endif // TBOARDID_H
