/*
 * Shows the GM port record through a row table plus three values that need code. The base setData
 * fills the rows that name a field, then the override sets the PTT LED and the two bracketed
 * voltages, which it finds by key in the form built by the constructor.
 */
#include "wdevreportportgm.h"

#include "monitor/report/treporttext.h"
#include "monitor/report/wgraphicsled.h"

#include <QLabel>

namespace {

enum : quint16 {
    Vdd = 32, // 4.12 volts
    RxErrors = 36,
    Retransmissions = 40,
    PortGmTerminalPtt = 44,
    Lines = 46, // bit 2 VDD line, bit 3 VOX
    RadioPtt = 48,
    LinkState = 50,
    TxdSize = 54,
    // Two bytes wide like TxdSize, so the record ends at byte 58.
    TxdUsed = 56,
};

// Starting at KeyOwn keeps these keys apart from KeyContacts, whose LEDs would get pin labels in
// the base constructor.
enum PortGmKey : int {
    KeyRadioPtt = PortRow::KeyOwn,
    KeyBat,
    KeyVdd,
};

// The narrow middle column takes a lone LED, the last one the state or voltage text beside it.
const double PairColumns[] = {0.65, 0.05, 0.25};

// The link to the radio; above 6 "-".
const TRepState LinkStateItems[] = {
    {0, "  [ Отключено ]"},    {1, "  [ Включение 0 ]"}, {2, "  [ Включение 1 ]"},
    {3, "  [ Включение 2 ]"},  {4, "  [ Работа ]"},      {5, "  [ Выключение 0 ]"},
    {6, "  [ Выключение 1 ]"},
};
const TRepStates LinkStates = {LinkStateItems, 7, nullptr};

// VOX and DET lie in different words, which a plain run of LEDs over one field could not show.
const TRepBit GmSignals[] = {{Lines, 3}, PortRow::Det};

// Group 2: a value of its own right of the caption spans both value columns.
const TRepRow PortGmRows[] = {
    repLine(),
    repGroup(PortRow::Columns),
    PortRow::IpChannelLeds,
    PortRow::TerminalLeds,
    PortRow::terminalPtt(PortGmTerminalPtt, 2),
    PortRow::ResetCount,
    PortRow::SyncTimer,
    repLine(),
    repGroup(PairColumns),
    // "Cоединение", "Cигналы": the first letter is a Latin C.
    repLeds("Cоединение с радиостанцией[Состояние]:", 1, PortRow::State, 1, 1),
    repState(nullptr, LinkState, &LinkStates).inColumn(1),
    // "РТТ" in Cyrillic letters.
    repLeds("Состояние РТТ радиостанции:", 1).withKey(KeyRadioPtt).spanning(),
    repBitLeds("Cигналы, VOX|DET:", GmSignals).spanning(),
    repBar("Загрузка буфера TXD:", TxdUsed, TxdSize, 2).spanning(),
    repBar("Загрузка буфера RXD:", PortRow::BufferUsed, PortRow::BufferSize).spanning(),
    repField("Количество ошибок при приеме:", TRepKind::Number, RxErrors).spanning(),
    repField("Количество повторных передач:", TRepKind::Number, Retransmissions).spanning(),
    repLeds("Состояние линии BAT [напряжение, В]:", 1, PortRow::State, 0, 1),
    repLabel(nullptr).withKey(KeyBat).inColumn(1),
    repLeds("Состояние линии VDD [напряжение, В]:", 1, Lines, 2, 1),
    repLabel(nullptr).withKey(KeyVdd).inColumn(1),
};

// The text "12.5" becomes "  [ 12.5 ]", with the two leading spaces that the link state texts also
// have.
QString bracketed(const QString &text)
{
    return QStringLiteral("  [ ") + text + QStringLiteral(" ]");
}

} // namespace

WDevReportPortGm::WDevReportPortGm(QWidget *parent, int level)
    : WDevReportPortForm(parent, level, PortRow::Title, " MOTOROLA GM", PortGmRows)
{
}

void WDevReportPortGm::setData(const uchar *record)
{
    // Without a record the page keeps what it shows; the reads below need a real pointer.
    if (!record)
        return;
    WDevReportPortForm::setData(record);
    // Any value but 0 is the radio's PTT.
    leds(KeyRadioPtt)->setLed(0, TReportText::word(record, RadioPtt, 2) != 0);
    // Both voltages are two-byte words in 4.12 format: raw 0x3800 is 14336 / 4096 = 3.5 V.
    label(KeyBat)->setText(
        bracketed(voltText(quint16(TReportText::word(record, PortRow::Bat, 2)))));
    label(KeyVdd)->setText(bracketed(voltText(quint16(TReportText::word(record, Vdd, 2)))));
}
