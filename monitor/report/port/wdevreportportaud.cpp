#include "wdevreportportaud.h"

namespace {

using namespace PortRow;

const TRepRow PortAudRows[] = {
    repLine(),
    repGroup(Columns),
    IpChannelLeds,
    TerminalLeds,
    ResetCount,
    repLine(),
    repGroup(Columns),
    repLeds("Подключение аудио порта:", 1, State, 1, 1),
    repLeds("Статус детектора сигнала (VOX):", 1, Signals, 1, 1),
    // Written at every level, placed only at 12.
    buffer("Загрузка буфера терминалов:").level12(),
};

} // namespace

WDevReportPortAud::WDevReportPortAud(QWidget *parent, int level)
    : WDevReportPortForm(parent, level, "Режим интерфейса - ТРАНЗИТ АУДИО", "", PortAudRows)
{
}
