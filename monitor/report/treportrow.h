#ifndef TREPORTROW_H
#define TREPORTROW_H

#include <QtGlobal>

// One row of a report page, declared once in the page's table: where its value
// lies in the record and how it is shown. WDevReportBase builds the form from
// the table and fills the rows that name a field from each record; a row
// without a field (RepNoField) gets its widget and waits for the page's own
// code (loads, texts from several bits, ...), which finds it by its key.
//
//   const double Cols[] = {0.7, 0.3};
//   const TRepRow Rows[] = {
//       repGroup(Cols),
//       repTitle("<b><bold>Интерфейс</b>"),
//       repIpPort("IP адрес[порт] контроллера:", 0, 8),
//       repField("Количество кадров:", TRepKind::Number, 12),
//       repBar("Загрузка передающего буфера:", 16, 14, 2),
//       repLeds("Подключение к IP каналам:", 8, 20).numbered(),
//       repLabel("Состояние:").withKey(KeyLink).level12(),
//   };

enum class TRepKind : quint8 {
    // layout
    Group, // a new group with the column fractions (the one before it is added)
    Header, // a centred heading of the page, between groups
    Line, // a sunken separator, between groups
    Title, // a bold title across the group
    Heading, // a caption alone in column 0
    // value widgets
    Label, // a value label, "-" until the page sets it
    Bar, // a progress bar: used at `at`, size at `arg`; 0 for a size of 0
    Leds, // `count` LEDs from the bits `arg`... of the word at `at`
    BitLeds, // one LED per entry of `bits`, each from a bit of a byte of its own
    // value labels filled from the record
    Number, // unsigned decimal
    Hundreds, // unsigned decimal of 100 x the field (a speed in 100 bit/s as bit/s)
    Hex, // "0x" and lower-case hexadecimal
    HexTag, // "0x" and hexadecimal (u32 at `at`) and " [tag]" (decimal at `arg`, `width` bytes)
    Ip, // dotted IPv4 address (u32)
    IpPort, // dotted address (u32 at `at`) and " [port]" (port at `arg`, `width` bytes)
    Mac, // six bytes
    Fixed16, // 16.16, four decimals
    Fixed16Ms, // 16.16 seconds as milliseconds, two decimals
    Percent256, // a fraction in 1/256 as percent, two decimals
    Volt, // 4.12 volts (u16), four decimals
    Temperature, // signed 8.8 (s32), two decimals
    TimerMs, // 31.25 ms ticks as milliseconds, two decimals
    TimerSec, // 31.25 ms ticks as seconds, four decimals
    State, // the text of the value in `states`
    Pair, // unsigned decimal of `at`, "/" and of `arg` (both `width` bytes)
    Latin1, // a name of `width` bytes, one Latin-1 character each, ending at a NUL
};

enum : quint16 {
    RepNoField = 0xFFFF, // the page's own code fills the row
};

enum TRepFlag : quint8 {
    RepLevel12 = 0x01, // placed only at service level 12 (the widget exists and is written)
    RepBigEndian = 0x02, // the field's words are big-endian
    RepNumbered = 0x04, // LEDs numbered 1..count
    RepSpan = 0x08, // the value spans the group's value columns
    RepCentred = 0x10, // caption and value centred in their cells
};

// One LED of a BitLeds row: bit `bit` of the byte at `at`.
struct TRepBit
{
    quint16 at;
    quint8 bit;
};

struct TRepState
{
    quint32 value;
    const char *text;
};

// The texts of a state field; a value not in the list shows `other`.
struct TRepStates
{
    const TRepState *items;
    int count;
    const char *other;
};

struct TRepRow
{
    TRepKind kind = TRepKind::Label;
    const char *text = nullptr; // caption, title or header (UTF-8)
    int key = 0; // finds the widget for the page's code; 0: none
    quint16 at = RepNoField; // record offset of the value
    quint16 arg = 0; // second field (port, bar size) or first LED bit
    quint8 width = 4; // bytes of the field, 1 to 4 (and of the second field)
    quint8 count = 0; // LEDs; group: columns
    quint8 column = 0; // 0: a new grid row (caption in column 0, value in 1);
                       // c > 0: into the last row, caption in c, value in c + 1
    quint8 source = 0; // which record of the page the field belongs to
    quint8 flags = 0;
    double cell = 0; // LED cell width; 0: the value columns' width less 2, / 8
    const double *fractions = nullptr; // group: column fractions of the page width
    const TRepStates *states = nullptr;
    const TRepBit *bits = nullptr; // BitLeds: `count` entries
    const char *widestText = nullptr; // a label the page's code sets: its widest text

    constexpr TRepRow withKey(int k) const
    {
        TRepRow r = *this;
        r.key = k;
        return r;
    }
    constexpr TRepRow from(quint8 s) const
    {
        TRepRow r = *this;
        r.source = s;
        return r;
    }
    constexpr TRepRow inColumn(quint8 c) const
    {
        TRepRow r = *this;
        r.column = c;
        return r;
    }
    constexpr TRepRow cellWidth(double w) const
    {
        TRepRow r = *this;
        r.cell = w;
        return r;
    }
    // The widest text the page's code puts into its label: the label is made
    // as wide, so that no later text squeezes the captions or is cut.
    constexpr TRepRow widest(const char *text) const
    {
        TRepRow r = *this;
        r.widestText = text;
        return r;
    }
    constexpr TRepRow level12() const { return flagged(RepLevel12); }
    constexpr TRepRow bigEndian() const { return flagged(RepBigEndian); }
    constexpr TRepRow numbered() const { return flagged(RepNumbered); }
    constexpr TRepRow spanning() const { return flagged(RepSpan); }
    constexpr TRepRow centred() const { return flagged(RepCentred); }

    constexpr bool hasField() const { return at != RepNoField; }

private:
    constexpr TRepRow flagged(quint8 f) const
    {
        TRepRow r = *this;
        r.flags = quint8(r.flags | f);
        return r;
    }
};

constexpr TRepRow repLayout(TRepKind kind, const char *text = nullptr)
{
    TRepRow r;
    r.kind = kind;
    r.text = text;
    return r;
}

template<int N>
constexpr TRepRow repGroup(const double (&fractions)[N])
{
    TRepRow r = repLayout(TRepKind::Group);
    r.fractions = fractions;
    r.count = quint8(N);
    return r;
}

constexpr TRepRow repHeader(const char *text)
{
    return repLayout(TRepKind::Header, text);
}

constexpr TRepRow repLine()
{
    return repLayout(TRepKind::Line);
}

constexpr TRepRow repTitle(const char *text)
{
    return repLayout(TRepKind::Title, text);
}

constexpr TRepRow repHeading(const char *text)
{
    return repLayout(TRepKind::Heading, text);
}

// A value label filled from the field at `at` (width 1, 2 or 4 bytes).
constexpr TRepRow repField(const char *caption, TRepKind kind, quint16 at, quint8 width = 4)
{
    TRepRow r = repLayout(kind, caption);
    r.at = at;
    r.width = width;
    return r;
}

// A value label that the page's code sets.
constexpr TRepRow repLabel(const char *caption)
{
    return repLayout(TRepKind::Label, caption);
}

constexpr TRepRow repIpPort(const char *caption, quint16 at, quint16 portAt, quint8 portWidth = 2)
{
    TRepRow r = repField(caption, TRepKind::IpPort, at, portWidth);
    r.arg = portAt;
    return r;
}

// An identifier in hexadecimal with the number that belongs to it (an SSRC
// and its payload type).
constexpr TRepRow repHexTag(const char *caption, quint16 at, quint16 tagAt, quint8 tagWidth = 4)
{
    TRepRow r = repField(caption, TRepKind::HexTag, at, tagWidth);
    r.arg = tagAt;
    return r;
}

constexpr TRepRow repState(const char *caption, quint16 at, const TRepStates *states,
                           quint8 width = 2)
{
    TRepRow r = repField(caption, TRepKind::State, at, width);
    r.states = states;
    return r;
}

// Two counters shown as "first/second".
constexpr TRepRow repPair(const char *caption, quint16 at, quint16 secondAt, quint8 width = 4)
{
    TRepRow r = repField(caption, TRepKind::Pair, at, width);
    r.arg = secondAt;
    return r;
}

// A bar of used x 100 / size; without a field the page sets it.
constexpr TRepRow repBar(const char *caption, quint16 usedAt = RepNoField, quint16 sizeAt = 0,
                         quint8 width = 4)
{
    TRepRow r = repField(caption, TRepKind::Bar, usedAt, width);
    r.arg = sizeAt;
    return r;
}

// count LEDs, LED i from bit firstBit + i of the word at `at`.
constexpr TRepRow repLeds(const char *caption, quint8 count, quint16 at = RepNoField,
                          quint8 firstBit = 0, quint8 width = 4)
{
    TRepRow r = repField(caption, TRepKind::Leds, at, width);
    r.count = count;
    r.arg = firstBit;
    return r;
}

// LEDs whose bits lie in different bytes: LED i from bits[i].
template<int N>
constexpr TRepRow repBitLeds(const char *caption, const TRepBit (&bits)[N])
{
    TRepRow r = repField(caption, TRepKind::BitLeds, bits[0].at, 1);
    r.bits = bits;
    r.count = quint8(N);
    return r;
}

#endif // TREPORTROW_H
