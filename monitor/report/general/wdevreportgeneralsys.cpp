/*
 * Shows processor load, uptime, temperature and memory use from the DSP and MCU records. Plain
 * fields are filled by showRows from the table of rows, while the keyed bars and labels hold
 * derived values that setDsp and setMcu work out from single words. The two records arrive
 * separately, so each setter touches the rows of its own processor.
 */
#include "wdevreportgeneralsys.h"

#include "monitor/report/treporttext.h"
#include "kit/ttexts.h"

#include <QLabel>
#include <QProgressBar>

#include <cmath>

namespace {

enum GeneralSysKey {
    KeyDspLoad = 1,
    KeyDspComputed,
    KeyMcuLoad,
    KeyRam,
    KeyRamLoad,
    KeyCcm,
    KeyCcmLoad,
};

const double GeneralSysColumns[] = {0.7, 0.3};

using GeneralSysSrc = WDevReportGeneralSys::Source;

// Rows with a key have no offset, as their values are computed; the others name their offset and
// source record.
const TRepRow GeneralSysRows[] = {
    repGroup(GeneralSysColumns),
    repTitle("<b><bold>Процессор DSP</b>"),
    repField("Время работы, сек.:", TRepKind::Number, 0).from(GeneralSysSrc::Dsp),
    repBar("Загрузка процессора, %:").withKey(KeyDspLoad),
    repBar("Расчетная загрузка процессора, %:").withKey(KeyDspComputed).level12(),
    repTitle("<b><bold>Процессор MCU</b>"),
    repField("Время работы, сек.:", TRepKind::Number, 0).from(GeneralSysSrc::Mcu),
    repField("Температура процессора, гр. С:", TRepKind::Temperature, 12).from(GeneralSysSrc::Mcu),
    repBar("Загрузка процессора, %:").withKey(KeyMcuLoad),
    repLabel("Размер / Загрузка RAM, байт:").withKey(KeyRam).level12(),
    repBar("Загрузка RAM, %:").withKey(KeyRamLoad),
    repLabel("Размер / Загрузка CCM, байт:").withKey(KeyCcm).level12(),
    repBar("Загрузка CCM, %:").withKey(KeyCcmLoad),
    repLeds("Статус памяти, RAM | CCM:", 2, 32).cellWidth(20).from(GeneralSysSrc::Mcu),
};

// The words of the records.
enum : int {
    // Byte offsets, not word numbers. The Dsp names belong to one record and the rest to the
    // other, which is why values repeat.
    DspUptime = 0,
    DspIdle = 4,
    DspReference = 8,
    McuIdle = 4,
    McuReference = 8,
    RamUsed = 16,
    RamSize = 20,
    CcmUsed = 24,
    CcmSize = 28,
};

// The idle count of an unloaded DSP at 96 MHz, 25 cycles a count.
const double DspCycles = 96000000.0;
// 64 bits wide so that the product with a 32-bit idle count cannot wrap.
const quint64 DspCyclesPerIdle = 25;

quint32 word(const uchar *record, int at)
{
    return TReportText::word(record, at, 4);
}

} // namespace

WDevReportGeneralSys::WDevReportGeneralSys(QWidget *parent, int level)
    : WDevReportGeneralPage(parent, level)
{
    setObjectName(tr8("Система"));
    buildForm(GeneralSysRows);
}

// The load is the part of the reference count not spent idle: idle 250 of 1000 leaves 750 busy, so
// 75. Idle 1 gives 99.9, cut to 99.
qint64 WDevReportGeneralSys::loadPercent(quint32 idle, quint32 reference)
{
    if (reference == 0)
        return -1;
    const quint32 busy = reference - idle; // wraps when idle exceeds the reference
    return qint64(std::trunc(double(busy) * 100.0 / double(reference)));
}

// Uses the fixed clock rate instead of the record's reference: an idle count of 960,000 is
// 24,000,000 cycles, leaving 72,000,000 of 96,000,000, so 75.
qint64 WDevReportGeneralSys::computedLoad(quint32 idle)
{
    const double busy = DspCycles - double(DspCyclesPerIdle * idle);
    return qint64(std::trunc(busy / DspCycles * 100.0));
}

void WDevReportGeneralSys::setDsp(const uchar *record)
{
    showRows(record, Dsp);
    const quint32 idle = word(record, DspIdle);
    setBar(bar(KeyDspLoad), loadPercent(idle, word(record, DspReference)));
    // At uptime 0 the bar is set to 0; an idle count of 0 would otherwise be shown as 100%.
    setBar(bar(KeyDspComputed), word(record, DspUptime) == 0 ? 0 : computedLoad(idle));
}

void WDevReportGeneralSys::setMcu(const uchar *record)
{
    showRows(record, Mcu);
    setBar(bar(KeyMcuLoad), loadPercent(word(record, McuIdle), word(record, McuReference)));
    // Ties each memory's label and bar to its two words, so RAM and CCM share one loop.
    const struct
    {
        int text, load, used, size;
    } memories[] = {{KeyRam, KeyRamLoad, RamUsed, RamSize}, {KeyCcm, KeyCcmLoad, CcmUsed, CcmSize}};
    for (const auto &m : memories) {
        const quint32 used = word(record, m.used);
        const quint32 size = word(record, m.size);
        // Size comes before use, in the order the row's caption gives.
        label(m.text)->setText(TReportText::number(size) + QStringLiteral(" / ")
                               + TReportText::number(used));
        // No size, no percentage: the bar keeps its value.
        setBar(bar(m.load), TReportText::percent(used, size));
    }
}
