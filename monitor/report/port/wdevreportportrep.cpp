#include "wdevreportportrep.h"

namespace {

using namespace PortRow;

enum : quint16 {
    TerminalPtt = 38,
    PttResetTimer = 40, // seconds
    Contacts = 42,
};

const TRepRow Rows[] = {
    repLine(),
    repGroup(Columns),
    IpChannelLeds,
    TerminalLeds,
    terminalPtt(TerminalPtt, 2),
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
    contacts(Contacts, 2),
};

} // namespace

WDevReportPortRep::WDevReportPortRep(QWidget *parent, int level)
    : WDevReportPortForm(parent, level, "Режим интерфейса РЕТРАНСЛЯТОР", "", Rows)
{
}
