#include "wdevreportportrep.h"

namespace {

using namespace PortRow;

enum : quint16 {
    PortRepTerminalPtt = 38,
    PttResetTimer = 40, // seconds
    PortRepContacts = 42,
};

const TRepRow PortRepRows[] = {
    repLine(),
    repGroup(Columns),
    IpChannelLeds,
    TerminalLeds,
    terminalPtt(PortRepTerminalPtt, 2),
    buffer("Загрузка буфера команд:"),
    ResetCount,
    SyncTimer,
    repLine(),
    repGroup(Columns),
    RadioLed,
    // "РТТ" in Cyrillic letters.
    repField("Таймер сброса РТТ, сек.:", TRepKind::Number, PttResetTimer, 2),
    CsqVoxDetLeds,
    BatVolts,
    RssiVolts,
    contacts(PortRepContacts, 2),
};

} // namespace

WDevReportPortRep::WDevReportPortRep(QWidget *parent, int level)
    : WDevReportPortForm(parent, level, "Режим интерфейса РЕТРАНСЛЯТОР", "", PortRepRows)
{
}
