#ifndef TFIELD_H
#define TFIELD_H

#include "tlevels.h"

#include <QList>
#include <QString>

// How a field's value lies in its record.
enum class TEncoding {
    None, // the control only; the page's hooks store it (or nothing does)
    U8,
    U16, // little-endian, as every field of the image unless its page says otherwise
    U32,
    U16Be,
    U32Be,
    Ip4, // an IPv4 address, u32 little-endian in host order
    Latin1, // text of size bytes: zero-filled, no zero when full, "?" for other characters
    Utf16, // text of size / 2 units: one zero unit after a shorter text
};

// What the record of a text field keeps, and so what its line edit takes
// (tfieldvalidator.h): a character the record cannot keep is refused as it
// is typed or pasted, never changed when stored.
enum class TTextKind {
    Free, // whatever the line edit holds
    Latin1, // one byte a character, U+0001 .. U+00FF
    HostName, // Latin-1 without blanks or control characters: a name a resolver takes
    Utf8, // UTF-8 of at most the field's bytes, whole characters (StringToField)
};

enum class TControl {
    Spin, // QSpinBox, 60 x 20, range minimum .. maximum, in steps (tstepped.h)
    Combo, // QComboBox with the choices' values as item data
    Check, // QCheckBox, 20 x 20: 1 or 0, or one bit of the value
    Line, // QLineEdit of maximum length
    Address, // TIpAddrEdit for an IPv4 address; an address that does not read refuses the store
    Hex, // "0x" and a line edit of maximum digits hexadecimal characters (thex.h)
    Timer, // QDoubleSpinBox, 60 x 20, in ms: a count of timer ticks, minimum .. maximum ticks;
           // a typed time is held to a whole tick (tstepped.h)
};

// The controller's timer tick. A timer is shown as ticks x 31.25 ms and
// stored as the milliseconds shown / 31.25, cut toward zero.
constexpr double TimerTickMs = 31.25;
quint32 timerTicks(double milliseconds);

struct TChoice
{
    QString text;
    int value;
};

// One field of a form, given once: the key (also the control's object name),
// the row label, where and how it is stored, the control and its range, the
// default, the service levels at which it is shown (hidden fields still load
// and store) and the group (a grid part of the form) it belongs to.
struct TField
{
    static TField spin(const char *key, const QString &label, int offset, TEncoding encoding,
                       int minimum, int maximum);
    static TField combo(const char *key, const QString &label, int offset, TEncoding encoding,
                        const QList<TChoice> &choices);
    static TField check(const char *key, const QString &label, int offset, TEncoding encoding);
    // A text field of size bytes, or a None field the hooks store.
    static TField line(const char *key, const QString &label, int offset, TEncoding encoding,
                       int size, int maxLength);
    static TField address(const char *key, const QString &label, int offset);
    // A number shown as digits hexadecimal characters behind "0x", in the
    // second and third columns of a three-column form; the edit is width x 20.
    static TField hex(const char *key, const QString &label, int offset, TEncoding encoding,
                      int digits, int width);
    // A timer of minimum .. maximum ticks, shown in milliseconds; the value
    // (and the default) is the count of ticks.
    static TField timer(const char *key, const QString &label, int offset, TEncoding encoding,
                        int minimum, int maximum);

    TField byDefault(qint64 value) const;
    TField byDefault(const QString &text) const;
    TField shownAt(TLevels levels) const;
    TField inGroup(int group) const;
    // A check box on bit n of its value; the other bits keep what was stored.
    TField bit(int n) const;
    // A combo box or spin box on bits first .. first + count - 1 of its value
    // (a control word); the other bits keep what was stored.
    TField bits(int first, int count) const;
    // A line edit of a field its page stores (TEncoding::None) in text of
    // that kind and that many bytes; a Latin-1 field has its kind already.
    TField keeps(TTextKind kind, int bytes) const;
    // A line edit that shows its text masked.
    TField masked() const;
    // A spin box of a value its record keeps in whole steps (value / step, the
    // rest dropped): a typed value is held to the step below (tstepped.h).
    TField inSteps(int step) const;

    // The bytes of the record the field stores (0 for None).
    int storedSize() const;

    const char *key = "";
    QString label;
    int offset = 0;
    TEncoding encoding = TEncoding::None;
    int size = 0; // bytes of a text field
    TTextKind textKind = TTextKind::Free;
    TControl control = TControl::Spin;
    int minimum = 0;
    int maximum = 0; // of a spin box or timer; the maximum length of a line edit; hex digits
    int width = 0; // of a hex edit
    int step = 1; // of a spin box
    QList<TChoice> choices;
    qint64 value = 0; // the default of a number
    QString text; // the default of a text
    TLevels levels = AllLevels;
    int group = 0;
    int bitIndex = -1;
    int bitCount = 0; // of bits(): the width of the bit range at bitIndex
    bool password = false;
};

#endif // TFIELD_H
