#include "wdevreportporttm.h"

namespace {

using namespace PortRow;

enum : quint16 {
    Radios = 24, // in the head's terminal word
    PortTmContacts = 38,
    RadioCsq = 40,
};

// Byte 36: bit 1 PTT, bit 2 HOOK, bit 3 VOX.
const TRepBit TerminalSignals[] = {{Signals, 1}, {Signals, 3}, Det};

const TRepRow PortTmRows[] = {
    repLine(),
    repGroup(Columns),
    IpChannelLeds,
    repLeds("Подключение к радиостанциям:", 8, Radios).numbered(),
    repLeds("Состояние CSQ радиостанций:", 8, RadioCsq).numbered(),
    buffer("Загрузка буфера команд:"),
    ResetCount,
    SyncTimer,
    repLine(),
    repGroup(Columns),
    repLeds("Статус порта:", 1, State, 1, 1),
    repBitLeds("Cигналы PTT|VOX|DET:", TerminalSignals),
    repLeds("Сигнал HOOK:", 1, Signals, 2, 1),
    contacts(PortTmContacts, 2),
};

} // namespace

WDevReportPortTm::WDevReportPortTm(QWidget *parent, int level)
    : WDevReportPortForm(parent, level, "Режим интерфейса ТЕРМИНАЛ", " IO", PortTmRows)
{
}
