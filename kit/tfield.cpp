/*
 * Builds descriptions of form fields as plain values. A static builder sets what its kind of
 * control needs, and the chained modifiers each return a changed copy, so a call whose result is
 * dropped has no effect. On the same member the later call wins: byDefault() after spin() replaces
 * the default that spin() took from the minimum. Ranges and sizes are stored as given, without a
 * check.
 */
#include "tfield.h"

#include <cmath>

quint32 timerTicks(double milliseconds)
{
    // Zero, negative and NaN times all give 0, because converting a negative double to an unsigned
    // type is undefined. 100 ms / 31.25 is 3.2, so 3 ticks.
    return milliseconds > 0 ? quint32(std::floor(milliseconds / TimerTickMs)) : 0u;
}

namespace {

TField make(const char *key, const QString &label, int offset, TEncoding encoding, TControl control)
{
    TField field;
    field.key = key;
    field.label = label;
    field.offset = offset;
    field.encoding = encoding;
    field.control = control;
    return field;
}

// A copy with one member set: the builders' common step.
template<typename T>
TField with(TField field, T TField::*member, const T &value)
{
    field.*member = value;
    return field;
}

} // namespace

TField TField::spin(const char *key, const QString &label, int offset, TEncoding encoding,
                    int minimum, int maximum)
{
    TField field = make(key, label, offset, encoding, TControl::Spin);
    field.minimum = minimum;
    field.maximum = maximum;
    // Keeps the default in range even where 0 lies below the minimum.
    field.value = minimum;
    return field;
}

TField TField::combo(const char *key, const QString &label, int offset, TEncoding encoding,
                     const QList<TChoice> &choices)
{
    TField field = make(key, label, offset, encoding, TControl::Combo);
    field.choices = choices;
    // The first choice is the default; an empty list has none to read, so 0 stands in.
    field.value = choices.isEmpty() ? 0 : choices.first().value;
    return field;
}

TField TField::check(const char *key, const QString &label, int offset, TEncoding encoding)
{
    return make(key, label, offset, encoding, TControl::Check);
}

TField TField::line(const char *key, const QString &label, int offset, TEncoding encoding, int size,
                    int maxLength)
{
    TField field = make(key, label, offset, encoding, TControl::Line);
    field.size = size;
    field.maximum = maxLength;
    // Other encodings stay Free until keeps() names a kind.
    if (encoding == TEncoding::Latin1)
        field.textKind = TTextKind::Latin1;
    return field;
}

TField TField::address(const char *key, const QString &label, int offset)
{
    return make(key, label, offset, TEncoding::Ip4, TControl::Address);
}

TField TField::hex(const char *key, const QString &label, int offset, TEncoding encoding,
                   int digits, int width)
{
    TField field = make(key, label, offset, encoding, TControl::Hex);
    field.maximum = digits;
    field.width = width;
    return field;
}

TField TField::timer(const char *key, const QString &label, int offset, TEncoding encoding,
                     int minimum, int maximum)
{
    // The limits are ticks: a minimum of 2 also makes the default 2, shown as 62.5 ms.
    TField field = spin(key, label, offset, encoding, minimum, maximum);
    field.control = TControl::Timer;
    return field;
}

TField TField::byDefault(qint64 number) const
{
    return with(*this, &TField::value, number);
}

TField TField::byDefault(const QString &defaultText) const
{
    return with(*this, &TField::text, defaultText);
}

TField TField::shownAt(TLevels shown) const
{
    return with(*this, &TField::levels, shown);
}

TField TField::inGroup(int number) const
{
    return with(*this, &TField::group, number);
}

TField TField::bit(int n) const
{
    return with(*this, &TField::bitIndex, n);
}

TField TField::bits(int first, int count) const
{
    // bits(4, 3) gives bitIndex 4 and bitCount 3, which is bits 4 to 6.
    return with(with(*this, &TField::bitIndex, first), &TField::bitCount, count);
}

TField TField::keeps(TTextKind kind, int bytes) const
{
    // Replaces the size given to line(); a None field still has a storedSize() of 0.
    return with(with(*this, &TField::textKind, kind), &TField::size, bytes);
}

TField TField::masked() const
{
    return with(*this, &TField::password, true);
}

TField TField::inSteps(int unit) const
{
    return with(*this, &TField::step, unit);
}

// Depends on the encoding alone: a field on a few bits of a U16 still counts both bytes.
int TField::storedSize() const
{
    switch (encoding) {
    case TEncoding::None:
        return 0;
    case TEncoding::U8:
        return 1;
    case TEncoding::U16:
    case TEncoding::U16Be:
        return 2;
    case TEncoding::U32:
    case TEncoding::U32Be:
    case TEncoding::Ip4:
        return 4;
    case TEncoding::Latin1:
    case TEncoding::Utf16:
        return size;
    }
    return 0;
}
