/*
 * Supplies the terminal page's own row table, in which the head's word at byte 24 stands for
 * radios instead of control terminals; the form base builds the page and shows the records.
 */
#include "wdevreportporttm.h"

namespace {

enum : quint16 {
    Radios = 24, // in the head's terminal word
    PortTmContacts = 38,
    RadioCsq = 40,
};

// Byte 36: bit 1 PTT, bit 2 HOOK, bit 3 VOX.
const TRepBit TerminalSignals[] = {{PortRow::Signals, 1}, {PortRow::Signals, 3}, PortRow::Det};

// HOOK, bit 2 of the signals byte, has its own LED row and is left out of the combined one.
const TRepRow PortTmRows[] = {
    repLine(),
    repGroup(PortRow::Columns),
    PortRow::IpChannelLeds,
    repLeds("Подключение к радиостанциям:", 8, Radios).numbered(),
    repLeds("Состояние CSQ радиостанций:", 8, RadioCsq).numbered(),
    PortRow::buffer("Загрузка буфера команд:"),
    PortRow::ResetCount,
    PortRow::SyncTimer,
    repLine(),
    repGroup(PortRow::Columns),
    repLeds("Статус порта:", 1, PortRow::State, 1, 1),
    repBitLeds("Cигналы PTT|VOX|DET:", TerminalSignals),
    repLeds("Сигнал HOOK:", 1, PortRow::Signals, 2, 1),
    PortRow::contacts(PortTmContacts, 2),
};

} // namespace

WDevReportPortTm::WDevReportPortTm(QWidget *parent, int level)
    : WDevReportPortForm(parent, level, "Режим интерфейса ТЕРМИНАЛ", " IO", PortTmRows)
{
}
