/*
 * Shows error and overflow counters drawn from two records that arrive separately. Each field row
 * names its source, and setDsp and setMcu pass the matching one to showRows, so that a record
 * fills its own rows.
 */
#include "wdevreportgeneralext.h"

#include "kit/ttexts.h"

namespace {

const double GeneralExtColumns[] = {0.7, 0.3};

using GeneralExtSrc = WDevReportGeneralExt::Source;

// Offsets count from the start of the row's own record. A wrong source would matter: offset 56
// lies inside the 60-byte MCU record but far beyond the 20 bytes of the DSP record.
const TRepRow GeneralExtRows[] = {
    repGroup(GeneralExtColumns),
    repTitle("<b><bold>Интерфейс Ethernet</b>"),
    repField("Количество перегрузок TX FIFO:", TRepKind::Number, 56).from(GeneralExtSrc::Mcu),
    repField("Количество ошибок RX:", TRepKind::Number, 48).from(GeneralExtSrc::Mcu),
    repField("Количество перегрузок RX FIFO:", TRepKind::Number, 52).from(GeneralExtSrc::Mcu),
    // A heading in column 0, unlike the title above it.
    repHeading("<b><bold>Интерфейс DSP-MCU</b>"),
    repField("Количество перегрузок MCU TX FIFO:", TRepKind::Number, 44).from(GeneralExtSrc::Mcu),
    repField("Количество ошибок MCU RX:", TRepKind::Number, 36).from(GeneralExtSrc::Mcu),
    repField("Количество перегрузок MCU RX FIFO:", TRepKind::Number, 40).from(GeneralExtSrc::Mcu),
    repField("Количество ошибок DSP RX:", TRepKind::Number, 12).from(GeneralExtSrc::Dsp),
    repField("Количество перегрузок DSP->MCU:", TRepKind::Number, 16).from(GeneralExtSrc::Dsp),
};

} // namespace

WDevReportGeneralExt::WDevReportGeneralExt(QWidget *parent, int level)
    : WDevReportGeneralPage(parent, level)
{
    setObjectName(tr8("Ошибки"));
    buildForm(GeneralExtRows);
}

void WDevReportGeneralExt::setDsp(const uchar *record)
{
    showRows(record, Dsp);
}

void WDevReportGeneralExt::setMcu(const uchar *record)
{
    showRows(record, Mcu);
}
