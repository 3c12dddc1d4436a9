/*
 * Copies raw bytes, plain or with each 16- or 32-bit word reversed, and converts text to and from
 * fixed-size UTF-8 fields. StringToField asks FieldFittingLength where to cut, builds the field in
 * a byte array and writes it with CopyBytes. FieldToString stops at the first NUL, so the padding
 * behind it is not read back.
 */
#include "tbytes.h"

#include <QByteArray>
#include <QRandomGenerator>

void *CopyBytes(void *dst, const void *src, int length)
{
    quint8 *d = static_cast<quint8 *>(dst);
    const quint8 *s = static_cast<const quint8 *>(src);
    for (int i = 0; i < length; ++i)
        d[i] = s[i];
    return d + (length > 0 ? length : 0);
}

void CopySwap16(const void *src, void *dst, int length)
{
    const quint8 *s = static_cast<const quint8 *>(src);
    quint8 *d = static_cast<quint8 *>(dst);
    for (int i = 0; i + 1 < length; i += 2) {
        // Both bytes are read before either is written, which is what lets src and dst be the same
        // buffer.
        const quint8 lo = s[i];
        const quint8 hi = s[i + 1];
        d[i] = hi;
        d[i + 1] = lo;
    }
}

void CopySwap32(const void *src, void *dst, quint16 length)
{
    const quint8 *s = static_cast<const quint8 *>(src);
    quint8 *d = static_cast<quint8 *>(dst);
    for (int i = 0; i + 3 < length; i += 4) {
        const quint8 b0 = s[i], b1 = s[i + 1], b2 = s[i + 2], b3 = s[i + 3];
        d[i] = b3;
        d[i + 1] = b2;
        d[i + 2] = b1;
        d[i + 3] = b0;
    }
}

QString FieldToString(const void *field, int size)
{
    if (size <= 0)
        return QString();
    const char *p = static_cast<const char *>(field);
    int n = 0;
    // The bound is tested first, so a field without a NUL is not read past its end.
    while (n < size && p[n] != 0)
        ++n;
    return QString::fromUtf8(p, n);
}

void StringToField(const QString &text, void *field, int size)
{
    if (size <= 0)
        return;
    // Cut at a character boundary: a split character would not read back.
    QByteArray bytes = text.left(FieldFittingLength(text, size)).toUtf8();
    // A text that fills the field makes the array one byte too long, and the final copy of size
    // bytes leaves this NUL out. With "abc" and size 16 there are 4 bytes here, then 8 with zeros,
    // then 8 random ones.
    bytes.append('\0');
    if (bytes.size() < size) {
        while (bytes.size() % 8)
            bytes.append('\0');
        // The global generator is seeded once from the system's secure source.
        while (bytes.size() < size)
            bytes.append(char(QRandomGenerator::global()->generate() & 0xFF));
    }
    CopyBytes(field, bytes.constData(), size);
}

int FieldFittingLength(const QString &text, int size)
{
    int length = text.size();
    int bytes = text.toUtf8().size();
    // Characters are dropped from the end and their UTF-8 size subtracted: "aé" takes 3 bytes, so
    // for size 2 it loses the 2-byte "é" and length 1 is returned.
    while (length > 0 && bytes > size) {
        // A surrogate pair is one character.
        const int step = length > 1 && text.at(length - 1).isLowSurrogate()
                && text.at(length - 2).isHighSurrogate()
            ? 2
            : 1;
        bytes -= text.mid(length - step, step).toUtf8().size();
        length -= step;
    }
    return length;
}
