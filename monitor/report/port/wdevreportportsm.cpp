/*
 * Builds the shared radio page with its own buffer caption and signal row.
 */
#include "wdevreportportsm.h"

WDevReportPortSm::WDevReportPortSm(QWidget *parent, int level)
    : WDevReportPortRadio(parent, level,
                          {" - RADIO IO", "Загрузка буфера команд:", PortRow::CsqVoxDetLeds})
{
}
