/*
 * Supplies a row table of its own for the repeater page, because its terminal PTT and contacts sit
 * at other offsets than on the radio pages and take two bytes instead of four; the form base
 * builds and refreshes the page.
 */
#include "wdevreportportrep.h"

namespace {

enum : quint16 {
    PortRepTerminalPtt = 38,
    PttResetTimer = 40, // seconds
    // Two bytes, the last of the 44.
    PortRepContacts = 42,
};

const TRepRow PortRepRows[] = {
    repLine(),
    repGroup(PortRow::Columns),
    PortRow::IpChannelLeds,
    PortRow::TerminalLeds,
    PortRow::terminalPtt(PortRepTerminalPtt, 2),
    PortRow::buffer("Загрузка буфера команд:"),
    PortRow::ResetCount,
    PortRow::SyncTimer,
    repLine(),
    repGroup(PortRow::Columns),
    PortRow::RadioLed,
    // "РТТ" in Cyrillic letters.
    repField("Таймер сброса РТТ, сек.:", TRepKind::Number, PttResetTimer, 2),
    PortRow::CsqVoxDetLeds,
    PortRow::BatVolts,
    PortRow::RssiVolts,
    PortRow::contacts(PortRepContacts, 2),
};

} // namespace

WDevReportPortRep::WDevReportPortRep(QWidget *parent, int level)
    : WDevReportPortForm(parent, level, "Режим интерфейса РЕТРАНСЛЯТОР", "", PortRepRows)
{
}
