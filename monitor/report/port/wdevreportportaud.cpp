/*
 * Supplies the title and row table from which the form base builds the audio transit page and
 * shows its records.
 */
#include "wdevreportportaud.h"

namespace {

// Byte 36 is the record's last, so the VOX LED reads a single byte.
const TRepRow PortAudRows[] = {
    repLine(),
    repGroup(PortRow::Columns),
    PortRow::IpChannelLeds,
    PortRow::TerminalLeds,
    PortRow::ResetCount,
    repLine(),
    repGroup(PortRow::Columns),
    repLeds("Подключение аудио порта:", 1, PortRow::State, 1, 1),
    repLeds("Статус детектора сигнала (VOX):", 1, PortRow::Signals, 1, 1),
    // Written at every level, placed only at 12.
    PortRow::buffer("Загрузка буфера терминалов:").level12(),
};

} // namespace

WDevReportPortAud::WDevReportPortAud(QWidget *parent, int level)
    : WDevReportPortForm(parent, level, "Режим интерфейса - ТРАНЗИТ АУДИО", "", PortAudRows)
{
}
