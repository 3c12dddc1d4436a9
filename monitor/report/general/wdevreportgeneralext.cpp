#include "wdevreportgeneralext.h"

#include "kit/ttexts.h"

namespace {

const double Columns[] = {0.7, 0.3};

using Src = WDevReportGeneralExt::Source;

const TRepRow Rows[] = {
    repGroup(Columns),
    repTitle("<b><bold>Интерфейс Ethernet</b>"),
    repField("Количество перегрузок TX FIFO:", TRepKind::Number, 56).from(Src::Mcu),
    repField("Количество ошибок RX:", TRepKind::Number, 48).from(Src::Mcu),
    repField("Количество перегрузок RX FIFO:", TRepKind::Number, 52).from(Src::Mcu),
    // A heading in column 0, unlike the title above it.
    repHeading("<b><bold>Интерфейс DSP-MCU</b>"),
    repField("Количество перегрузок MCU TX FIFO:", TRepKind::Number, 44).from(Src::Mcu),
    repField("Количество ошибок MCU RX:", TRepKind::Number, 36).from(Src::Mcu),
    repField("Количество перегрузок MCU RX FIFO:", TRepKind::Number, 40).from(Src::Mcu),
    repField("Количество ошибок DSP RX:", TRepKind::Number, 12).from(Src::Dsp),
    repField("Количество перегрузок DSP->MCU:", TRepKind::Number, 16).from(Src::Dsp),
};

} // namespace

WDevReportGeneralExt::WDevReportGeneralExt(QWidget *parent, int level)
    : WDevReportGeneralPage(parent, level)
{
    setObjectName(tr8("Ошибки"));
    buildForm(Rows);
}

void WDevReportGeneralExt::setDsp(const uchar *record)
{
    showRows(record, Dsp);
}

void WDevReportGeneralExt::setMcu(const uchar *record)
{
    showRows(record, Mcu);
}
