#ifndef WDEVREPORTPORTFORM_H
#define WDEVREPORTPORTFORM_H

#include "monitor/report/wdevreportpage.h"

#include <array>

// The form every port page shares: a header naming the interface mode, a
// line, group 1, a line, group 2, and the tab text "Общая". Its groups are
// one row table per page; the rows of the record head that the pages share
// are declared once in PortRow below.
class WDevReportPortForm : public WDevReportPage
{
    Q_OBJECT

public:
    // Every row that names a field; a page with rows of its own adds them.
    void setData(const uchar *record) override;

protected:
    // The header reads "<b><bold>" + title + suffix + "</b>". The row that
    // carries the key PortRow::KeyContacts gets the pin labels on its LEDs.
    WDevReportPortForm(QWidget *parent, int level, const char *title, const char *suffix,
                       const TRepRow *rows, int count);
    template<std::size_t N>
    WDevReportPortForm(QWidget *parent, int level, const char *title, const char *suffix,
                       const std::array<TRepRow, N> &rows)
        : WDevReportPortForm(parent, level, title, suffix, rows.data(), int(N))
    {
    }
    template<int N>
    WDevReportPortForm(QWidget *parent, int level, const char *title, const char *suffix,
                       const TRepRow (&rows)[N])
        : WDevReportPortForm(parent, level, title, suffix, rows, N)
    {
    }
};

// The port record as the pages share it: the head of every port type and
// the rows that show it.
namespace PortRow {

enum : quint16 {
    State = 2, // bit 1 radio (or port) connected, bit 2 DET
    BufferSize = 4,
    BufferUsed = 8,
    Resets = 12,
    Timer = 16, // 31.25 ms ticks
    IpChannels = 20, // bit n: IP channel n + 1
    Terminals = 24, // bit n: control terminal n + 1
    Bat = 28, // 4.12 volts
    Rssi = 32, // 4.12 volts
    Signals = 36,
};

enum Key : int {
    KeyContacts = 1,
    KeyOwn, // the first key of a page's own rows
};

inline constexpr const char *Title = "Режим интерфейса";
inline constexpr const char *Name = "Общая";

inline constexpr double Columns[] = {0.65, 0.35};

inline constexpr TRepBit Det = {State, 2};

inline constexpr TRepRow IpChannelLeds
    = repLeds("Подключение к IP каналам:", 8, IpChannels).numbered();
inline constexpr TRepRow TerminalLeds
    = repLeds("Подключение терминалов управления:", 8, Terminals).numbered();
inline constexpr TRepRow ResetCount
    = repField("Счетчик сброса синхронизации IP каналов:", TRepKind::Number, Resets);
inline constexpr TRepRow SyncTimer
    = repField("Таймер синхронизации IP каналов, мсек:", TRepKind::TimerMs, Timer);
// "Cоединение", "Cигналы": the first letter is a Latin C.
inline constexpr TRepRow RadioLed = repLeds("Cоединение с радиостанцией:", 1, State, 1, 1);
// Byte 36 bits 1 and 2, DET from the state byte (radio IO and repeater).
inline constexpr TRepBit CsqVoxDet[] = {{Signals, 1}, {Signals, 2}, Det};
inline constexpr TRepRow CsqVoxDetLeds = repBitLeds("Cигналы, CSQ|VOX|DET:", CsqVoxDet);
inline constexpr TRepRow BatVolts = repField("Контакт BAT, напряжение В:", TRepKind::Volt, Bat);
inline constexpr TRepRow RssiVolts = repField("Контакт RSSI, напряжение В:", TRepKind::Volt, Rssi);

// The terminals' PTT bits; "РТТ" in Cyrillic letters.
constexpr TRepRow terminalPtt(quint16 at, quint8 width)
{
    return repLeds("Состояние РТТ терминалов управления:", 8, at, 0, width).numbered();
}

constexpr TRepRow buffer(const char *caption)
{
    return repBar(caption, BufferUsed, BufferSize);
}

// The contacts at their active level, labelled with the pin labels.
constexpr TRepRow contacts(quint16 at, quint8 width)
{
    return repLeds("Активный уровень контактов:", 8, at, 0, width).withKey(KeyContacts);
}

} // namespace PortRow

#endif // WDEVREPORTPORTFORM_H
