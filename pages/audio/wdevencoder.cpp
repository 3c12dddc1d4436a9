/*
 * Edits a radio port's encoder settings, held in two records: one for coding and one for the
 * signal level detector. The constructor builds the controls, connects them and then starts the
 * window; load and slDefault fill the controls, and store rebuilds both records from them. The
 * controls limit each other: the rate caps the packet duration, the detector switch enables its
 * level and time fields, and each level bounds the other. Code that fills them must therefore set
 * the rate before the duration and go through setLevels for the levels. A rate missing from the
 * list is carried past the controls in keptRate and keptFrames.
 */
#include "wdevencoder.h"

#include "kit/tform.h"
#include "kit/tstepped.h"
#include "kit/ttexts.h"
#include "kit/wdevpage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QSpinBox>

#include <cmath>

namespace {

// The record holds the code, not the row: code 10 is in the last row, index 12 of the full list.
// Rows are therefore looked up by item data.
struct TRateRow
{
    int code;
    const char *text; // all but "Отключено" followed by "кбит/с"
    bool always; // in the loop-back encoder's list below the extra levels
};

// The rows of "Режим кодирования", in their order.
const TRateRow RateRows[] = {
    {0, "Отключено", true},    {1, " 6.0 ", false},  {2, " 6.1 ", false},
    {3, " 7.2 ", false},       {4, " 8.0 ", false},  {5, "11.0 ", false},
    {6, "11.8 ", false},       {7, "15.0 ", false},  {8, "17.6 ", false},
    {9, "18.2 ", false},       {11, "A-Law 64 ", true}, {12, "Mu-Law 64 ", true},
    {10, "128 ", true},
};

// The frame divisor of each rate code: 4000 / divisor whole frames fit a
// packet (120 for code 2 and 2565 for code 10 as the controller has them).
const quint16 FrameDivisors[WDevEncoder::RateCodes]
    = {0, 120, 120, 144, 160, 220, 236, 300, 352, 364, 2565, 1280, 1280};

const int RateMuLaw = 12;
// Maps 1000 mV to 32767, the largest positive value of a signed 16-bit word.
const double LevelScale = 32.767; // level word per millivolt

const char *const FlagTexts[WDevEncoder::FlagCount] = {"DET", "VOX", "VAD", "VBR", "ANC"};

// In field order: flags clear, gain 126, switch-on at 20 mV with a time of 40 ms, switch-off at 1
// mV. With everyRate set, the list is complete at every level.
const WDevEncoder::TEncoderKind EncoderKind = {"DET", true, true, 0, 126, 20, 40, 1};

// Halves upward.
int roundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}

quint16 gainWord(int gain)
{
    // Gain 126 becomes 0x3F00 and the highest, 255, becomes 0x7F80; the mask keeps bit 15 clear.
    return quint16((gain << 7) & 0x7FFF);
}

int wordGain(quint16 word)
{
    // The reverse of gainWord: 0x3F00 gives 126. Bit 15 and the low seven bits are ignored, and a
    // save writes them as 0.
    return (word >> 7) & 0xFF;
}

QList<TChoice> offOn()
{
    return {{tr8("Отключен"), 0}, {tr8("Включен"), 1}};
}

} // namespace

WDevEncoder::WDevEncoder(QWidget *parent, int id, TDevLink *link, const TSection &vox,
                         const TSection &coding, int level)
    : WDevEncoder(parent, id, link, vox, coding, level, EncoderKind)
{
}

WDevEncoder::WDevEncoder(QWidget *parent, int id, TDevLink *link, const TSection &vox,
                         const TSection &coding, int level, const TEncoderKind &encoderKind)
    : WDevAudioWin(parent, id, link, level, AudioExtraLevels)
    , kind(encoderKind)
    , recordVox(vox)
    , recordCoding(coding)
{
    // build reads kind, which the initializer list has set by now, and creates the controls that
    // the connections below need.
    build(level);
    setWindowIcon(QIcon(QStringLiteral(":/images/encoder.png")));

    // activated comes only from a choice by the user, not from setting the index in code. That is
    // why load and slDefault call slRate and slVox themselves.
    connect(comboRate, SIGNAL(activated(int)), this, SLOT(slRate(int)));
    connect(comboVox, SIGNAL(activated(int)), this, SLOT(slVox(int)));
    connect(spinOnLevel, SIGNAL(valueChanged(int)), this, SLOT(slOnLvl(int)));
    connect(spinOffLevel, SIGNAL(valueChanged(int)), this, SLOT(slOffLvl(int)));

    startOnLink(level);
}

void WDevEncoder::build(int level)
{
    const bool extra = levelIn(AudioExtraLevels, level);
    QWidget *page = TForm::newPage();
    QWidget *grid = WDevPage::createGrid(page, {0.65, 0.35});
    auto *layout = static_cast<QGridLayout *>(grid->layout());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const int comboWidth = int(grid->width() * 0.35) - 2;

    // A row, or a control kept out of the form at this level.
    auto place = [grid](QWidget *control, const QString &label, bool shown) {
        // A control that is not shown still exists under the grid. load fills it and store reads
        // it, so a save at a lower level keeps the VAD and ANC gains.
        if (shown)
            WDevPage::addRow(grid, label, control);
        else
            control->hide();
    };
    auto combo = [&](const char *key, const QString &label, const QList<TChoice> &choices) {
        auto *box = new QComboBox(grid);
        box->setObjectName(QLatin1String(key));
        for (const TChoice &choice : choices)
            box->addItem(choice.text, choice.value);
        box->setFixedSize(comboWidth, 20);
        place(box, label, true);
        return box;
    };
    auto spin = [&](const char *key, const QString &label, int minimum, int maximum, int step,
                    bool shown) {
        // A time is stored in whole frames: a typed one is held to a frame.
        auto *box = new TStepSpinBox(grid);
        box->setObjectName(QLatin1String(key));
        box->setRange(minimum, maximum);
        box->setSingleStep(step);
        box->setFixedSize(comboWidth / 2, 20);
        place(box, label, shown);
        return box;
    };

    QList<TChoice> rates;
    for (const TRateRow &row : RateRows) {
        // Without everyRate and below the extra levels four rows remain, with codes 0, 11, 12 and
        // 10.
        if (row.always || kind.everyRate || extra)
            rates << TChoice{row.code ? tr8(row.text) + tr8("кбит/с") : tr8(row.text), row.code};
    }
    comboRate = combo("comboRate", tr8("Режим кодирования") + ':', rates);
    // The range stays 0..0 until applyRate sets the maximum, so a duration set before the rate
    // would be cut to 0.
    spinDuration = spin("spinDuration", tr8("Длительность аудио пакета") + tr8(", ") + tr8("мс") + ':',
                        0, 0, FrameMs, true);

    auto *flags = new QWidget(grid);
    auto *flagGrid = new QGridLayout(flags);
    flagGrid->setContentsMargins(0, 0, 0, 0);
    flagGrid->setSpacing(2);
    for (int i = 0; i < FlagCount; ++i) {
        auto *heading = new QLabel(tr8(i == 0 ? kind.firstFlag : FlagTexts[i]), flags);
        auto *box = new QCheckBox(flags);
        box->setObjectName(QStringLiteral("checkFlag%1").arg(i));
        box->setFixedSize(20, 20);
        flagGrid->addWidget(heading, 0, i, Qt::AlignCenter);
        flagGrid->addWidget(box, 1, i, Qt::AlignCenter);
        // VAD, VBR and ANC at the extra levels only.
        if (i >= 2 && !extra) {
            heading->hide();
            box->hide();
        }
        // Hidden boxes are kept here too, so bits 2-4 pass through load and store unchanged.
        checkFlags[i] = box;
    }
    place(flags, tr8("Управление работой") + ':', true);

    spinVadGain = spin("spinVadGain", tr8("Детектор голосовой акт. (VAD), усиление") + tr8(" 1..255:"),
                       1, 255, 1, extra);
    spinAncGain = spin("spinAncGain", tr8("Детектор шума (ANC), усиление") + tr8(" 1..255:"), 1,
                       255, 1, extra);

    auto *line = new QFrame(grid);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line, layout->rowCount(), 0, 1, 2);

    comboVox = combo("comboVox", tr8("Детектор уровня сигнала") + tr8(", VOX:"), offOn());
    // When the kind has no status row the pointer keeps its initial null, and each later use tests
    // for it.
    if (kind.voxStatus)
        comboVoxStatus = combo("comboVoxStatus",
                               tr8("Статус VOX для детектора сигнала") + tr8(" :"), offOn());
    spinOnLevel = spin("spinOnLevel", tr8("Уровень включения") + tr8(" 1..1000 mV:"), 1, 1000, 1,
                       true);
    spinOnTime = spin("spinOnTime", tr8("Время включения") + tr8(" 20..1000 ms:"), 20, 1000,
                      FrameMs, true);
    // The switch-off level stays below the switch-on level (slOnLvl).
    spinOffLevel = spin("spinOffLevel", tr8("Уровень выключения") + tr8(" 1..1000 mV:"), 1, 1, 1,
                        true);
    spinOffTime = spin("spinOffTime", tr8("Время выключения") + tr8(" 20..1000 ms:"), 20, 1000,
                       FrameMs, true);

    WDevPage::addPart(page, grid);
    setForm(page);
}

int WDevEncoder::frameLimit(int rate)
{
    // Code 0 has divisor 0, so this test also prevents a division by zero.
    if (rate < 0 || rate >= RateCodes || FrameDivisors[rate] == 0)
        return 0;
    // The division drops the remainder: code 5 gives 4000 / 220 = 18 frames, or 360 ms, and code
    // 12 gives 4000 / 1280 = 3 frames, or 60 ms.
    return 4000 / FrameDivisors[rate];
}

quint16 WDevEncoder::levelWord(int millivolts)
{
    // 20 mV is 655.34 and is stored as 655.
    return quint16(roundHalfUp(millivolts * LevelScale));
}

int WDevEncoder::levelMillivolts(quint16 word)
{
    // 655 gives 19.99 and rounds back to 20 mV. A word of 0 reads as 1 mV, and 0xFFFF, about 2000
    // mV, is held to 1000.
    return qBound(1, roundHalfUp(word / LevelScale), 1000);
}

void WDevEncoder::applyRate(int row)
{
    // With no row selected the data converts to code 0, and the limit is 0.
    const int limit = frameLimit(int(comboRate->itemData(row).toUInt()));
    // A lower maximum cuts a longer duration.
    spinDuration->setMaximum(FrameMs * limit);
}

void WDevEncoder::slRate(int row)
{
    // Drops the rate kept from the record, so that store takes the row and the duration on screen.
    // load runs this too and must set keptRate afterwards.
    keptRate = -1;
    applyRate(row);
}

void WDevEncoder::slVox(int row)
{
    const bool on = comboVox->itemData(row).toUInt() != 0;
    // The VOX flag cannot stay set without the detector. Switching the detector on again enables
    // the box but does not restore its tick.
    if (!on)
        checkFlags[FlagVox]->setChecked(false);
    checkFlags[FlagVox]->setEnabled(on);
    if (comboVoxStatus)
        comboVoxStatus->setEnabled(on);
    // Disabled boxes keep their values, and store still writes them.
    for (QSpinBox *box : {spinOnLevel, spinOnTime, spinOffLevel, spinOffTime})
        box->setEnabled(on);
}

void WDevEncoder::slOnLvl(int value)
{
    // Switch-on at 20 mV lets switch-off go up to 19.
    if (value > 2)
        spinOffLevel->setMaximum(value - 1);
}

void WDevEncoder::slOffLvl(int value)
{
    // The other half of the pair: switch-off at 19 mV holds switch-on at 20 or more.
    if (value < 998)
        spinOnLevel->setMinimum(value + 1);
}

// Each value passes through its rule, also when it does not change. The
// switch-off level goes to its floor first, so that the old switch-off level
// does not hold the new switch-on level up.
void WDevEncoder::setLevels(int onMv, int offMv)
{
    // From 500 and 400 mV to 20 and 1: switch-off drops to 1, which lowers the switch-on minimum
    // from 401 to 2. Switch-on then takes 20, the switch-off maximum becomes 19, and 1 fits.
    // Without this step switch-on would stop at 401.
    spinOffLevel->setValue(spinOffLevel->minimum());
    slOffLvl(spinOffLevel->value());
    spinOnLevel->setValue(onMv);
    slOnLvl(spinOnLevel->value());
    spinOffLevel->setValue(offMv);
    slOffLvl(spinOffLevel->value());
}

void WDevEncoder::slDefault()
{
    // Mu-Law is in the list at every level, so this default can always be selected.
    WDevPage::setComboValue(comboRate, RateMuLaw);
    slRate(comboRate->currentIndex());
    // One frame, within the three that the rate set above allows.
    spinDuration->setValue(FrameMs);
    for (int i = 0; i < FlagCount; ++i)
        checkFlags[i]->setChecked((kind.flags >> i) & 1);
    spinVadGain->setValue(kind.gain);
    spinAncGain->setValue(kind.gain);
    WDevPage::setComboValue(comboVox, 0);
    slVox(comboVox->currentIndex());
    if (comboVoxStatus)
        WDevPage::setComboValue(comboVoxStatus, 0);
    // The detector is off by now and the level boxes are disabled, but setValue works on them all
    // the same.
    setLevels(kind.onLevel, kind.offLevel);
    spinOnTime->setValue(kind.onTime);
    spinOffTime->setValue(500);
}

void WDevEncoder::load()
{
    const int rate = recordCoding.u16(OffRate);
    WDevPage::setComboValue(comboRate, rate);
    slRate(comboRate->currentIndex());
    // Read back from the combo box, because a stored code that is not in the list cannot be the
    // one shown.
    const int shown = int(WDevPage::comboValue(comboRate));
    const int frames = recordCoding.u16(OffDuration);
    // A stored 30 frames with Mu-Law is cut to 3 and shows as 60 ms.
    spinDuration->setValue(FrameMs * qMin(frames, frameLimit(shown)));
    // A rate this level does not list is not the user's to change here.
    if (shown != rate && frameLimit(rate) > 0) {
        // Code 4 missing from the list is kept with up to 4000 / 160 = 25 frames. Codes with limit
        // 0, such as 13, are not kept, and a save writes the row shown instead.
        keptRate = rate;
        keptFrames = qMin(frames, frameLimit(rate));
    }

    const quint8 flags = recordCoding.u8(OffFlags);
    for (int i = 0; i < FlagCount; ++i)
        checkFlags[i]->setChecked((flags >> i) & 1);
    spinVadGain->setValue(wordGain(recordCoding.u16(OffVadGain)));
    spinAncGain->setValue(wordGain(recordCoding.u16(OffAncGain)));

    const quint8 vox = recordVox.u8(OffVoxFlags);
    WDevPage::setComboValue(comboVox, vox & 1);
    // Runs after the flags are loaded: a record with the VOX flag set but the detector off loses
    // that flag here, and on the next save.
    slVox(comboVox->currentIndex());
    if (comboVoxStatus)
        WDevPage::setComboValue(comboVoxStatus, (vox >> 1) & 1);
    setLevels(levelMillivolts(recordVox.u16(OffOnLevel)),
              levelMillivolts(recordVox.u16(OffOffLevel)));
    // The box starts at 20 ms, so a stored 0 shows as 20 and is saved as 1.
    spinOnTime->setValue(FrameMs * recordVox.u16(OffOnTime));
    spinOffTime->setValue(FrameMs * recordVox.u16(OffOffTime));
}

bool WDevEncoder::store()
{
    quint8 flags = 0;
    for (int i = 0; i < FlagCount; ++i)
        flags |= quint8(checkFlags[i]->isChecked() ? 1 << i : 0);
    // While a kept rate is present, the rate and duration on screen are not what gets saved.
    const bool kept = keptRate >= 0;
    // Zeroes the whole record first, so bytes without a field below are saved as 0.
    recordCoding.fill(0);
    recordCoding.setU8(OffFlags, flags);
    recordCoding.setU16(OffRate, quint16(kept ? keptRate : WDevPage::comboValue(comboRate)));
    recordCoding.setU16(OffDuration,
                        quint16(kept ? keptFrames : spinDuration->value() / FrameMs));
    recordCoding.setU16(OffVadGain, gainWord(spinVadGain->value()));
    recordCoding.setU16(OffAncGain, gainWord(spinAncGain->value()));

    // Detector and status both on give 3. Without the status row bit 1 is saved as 0, whatever the
    // record held.
    quint8 vox = quint8(WDevPage::comboValue(comboVox) & 1);
    if (comboVoxStatus)
        vox |= quint8((WDevPage::comboValue(comboVoxStatus) & 1) << 1);
    recordVox.fill(0);
    recordVox.setU8(OffVoxFlags, vox);
    recordVox.setU16(OffOnLevel, levelWord(spinOnLevel->value()));
    recordVox.setU16(OffOnTime, quint16(spinOnTime->value() / FrameMs));
    recordVox.setU16(OffOffLevel, levelWord(spinOffLevel->value()));
    recordVox.setU16(OffOffTime, quint16(spinOffTime->value() / FrameMs));
    return true;
}
