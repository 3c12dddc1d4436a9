/*
 * Edits the input levels, gains and amplifier switches of the record, each value by a dial and a
 * spin box that follow one another. The dial holds the value that is stored; the spin box shows it
 * in dB and is snapped to the dial's grid. Check boxes decide which controls are enabled, and the
 * amplifier and AGC boxes together also drive sgAgc for the other page. Disabled controls keep
 * their values and are still stored. The signals go through mappers, one set for the page's own
 * updates and one that reports the changed pair.
 */
#include "wdevcodecinppga.h"

#include "taudioform.h"

#include "kit/ttexts.h"

#include <QCheckBox>
#include <QDial>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QSignalMapper>

namespace {

// Record bytes of the page.
const int In1Byte = 0; // bits 3-6 level (15: off), bit 2 amplifier on, bit 7 differential
const int In2Byte = 2; // the port's nibble: level (15: off)
const int GainByte = 4; // bits 0-6 gain, bit 7 amplifier off
const int MaxGainByte = 6; // bits 1-7
const int LimiterByte = 8; // bit 0
const int AgcByte = 16; // bit 7 AGC mode, bits 4-6 output level
const quint8 In1Mask = 0x78;
const quint8 AmpBit = 0x04;
const quint8 DiffBit = 0x80;
const quint8 Off = 0x0F; // a level nibble: not connected
const int InputMax = 8;

enum Group { GroupIn1, GroupIn2, GroupAmp, GroupGain, GroupOutput, GroupMaxGain, Groups };

// One dial with its spin box. The dial's maximum and the dB range have to agree with the factors
// in chgDial: 119 * 0.5 = 59.5 dB for a gain, 8 * -1.5 = -12 dB for an input.
struct ValueRow
{
    const char *key;
    Group group;
    int maximum; // dial
    bool inverted;
    int pageStep;
    double notchTarget;
    double low, high, step; // spin box, dB
    int change;
};

// Indexed by the page's value constants such as In1 and Output, so the order of the rows matters.
// The output range ends at -5, above the top level of -5.5, which leaves room to type a value that
// snaps down to it.
const ValueRow ValueRows[WDevCodecInpPga::Values] = {
    {"in1Level", GroupIn1, InputMax, true, 2, 1.5, -12, 0, 1.5, 0},
    {"in2Level", GroupIn2, InputMax, true, 2, 1.5, -12, 0, 1.5, 1},
    {"gain", GroupGain, 119, false, 8, 2.0, 0, 59.5, 0.5, 2},
    {"outLevel", GroupOutput, 7, true, 2, 1.0, -24, -5, 2, 8},
    {"maxGain", GroupMaxGain, 119, false, 8, 2.0, 0, 59.5, 0.5, 3},
};

struct BoxRow
{
    const char *key;
    Group group;
    const char *label;
    int change;
};

// Indexed by the box constants in the same way. The amplifier box stands here with pair 2; chgAmp
// reports its second pair.
const BoxRow BoxRows[WDevCodecInpPga::Boxes] = {
    {"in1On", GroupIn1, "Включить", 0},  {"in1Diff", GroupIn1, "Дифф. вход", 0},
    {"in2On", GroupIn2, "Включить", 1},  {"ampOn", GroupAmp, "Включить", 2},
    {"agcOn", GroupAmp, "Режим АРУ", 8}, {"limiter", GroupAmp, "Огранич.", 4},
};

QString groupTitle(Group group)
{
    switch (group) {
    case GroupIn1:
        return tr8("Вход") + tr8(" 1");
    case GroupIn2:
        return tr8("Вход") + tr8(" 2");
    case GroupAmp:
        return tr8("Усилитель");
    case GroupGain:
        return tr8("Усиление");
    case GroupOutput:
        return tr8("Уровень вых.");
    default:
        return tr8("Макс. усиление");
    }
}

// The output level by dial value: its dB and the spin box step that reaches
// the neighbouring level.
const double OutputDb[8] = {-5.5, -8, -10, -12, -14, -17, -20, -24};
// A step need not hit the neighbour exactly, as chgSpin snaps the result: from -14 one step down
// gives -16, which outputLevel takes as level 5, so the box shows -17.
const double OutputStep[8] = {2.5, 2, 2, 2, 2, 3, 3, 4};
// Slack for values the spin box has rounded to one decimal.
const double Slack = 1e-9;

// The defaults of an interface word.
struct Preset
{
    int in1;
    int in2;
    int gain;
    quint8 boxes; // bit j: box j on
};

// Splits the word into type (low byte) and model (high byte). 0x0601 is type 1, model 6: input 1
// on at 0 dB and differential, amplifier on, gain 5. The word a page starts with, 0x0007, falls to
// the default case with everything off.
Preset presetFor(quint16 word)
{
    const int type = word & 0xFF;
    const int model = word >> 8;
    const bool cmOrGm = model == 1 || model == 2;
    const bool dmModel = model >= 4;
    const quint8 in1Amp = 1 << WDevCodecInpPga::In1On | 1 << WDevCodecInpPga::AmpOn;
    const quint8 diff = 1 << WDevCodecInpPga::In1Diff;
    switch (type) {
    case 0: // audio transit
        return {0, InputMax, 0, quint8(in1Amp | diff)};
    case 1: // radio IO
        return {cmOrGm ? 3 : 0, InputMax, dmModel ? 5 : 0,
                quint8(in1Amp | (model == 6 ? diff : 0))};
    case 2: // GM
        return {InputMax, 0, 0, quint8(1 << WDevCodecInpPga::In2On | 1 << WDevCodecInpPga::AmpOn)};
    case 3: // repeater
        return {cmOrGm ? 3 : 0, InputMax, dmModel ? 5 : 0, quint8(in1Amp | diff)};
    case 4: // DM
        return {0, InputMax, 5, quint8(in1Amp | diff)};
    case 6: // operator position
        return {0, InputMax, 28, quint8(in1Amp | diff)};
    default: // APX, off and anything else
        return {InputMax, InputMax, 0, 0};
    }
}
const int DefaultOutput = 4; // -14 dB
const int DefaultMaxGain = 64; // 32 dB

} // namespace

WDevCodecInpPga::WDevCodecInpPga(QWidget *parent, int serviceLevel, int port)
    : WDevCodecInpPage(parent, serviceLevel, port)
    , mapDial(new QSignalMapper(this))
    , mapSpin(new QSignalMapper(this))
    , mapChk(new QSignalMapper(this))
    , mapTest(new QSignalMapper(this))
{
    QGridLayout *grid = nullptr;
    QFrame *frame = TAudioForm::newPageFrame(this, 4, &grid);

    QGridLayout *cells[Groups];
    // Stays null for groups without check boxes; BoxRows may name only the two input groups and
    // the amplifier group.
    QGridLayout *boxRows[Groups] = {};
    for (int g = 0; g < Groups; ++g) {
        const Group group = Group(g);
        QFrame *box = TAudioForm::newGroup(
            frame, QStringLiteral("<b><bold>") + groupTitle(group) + QStringLiteral("</b>"),
            &cells[g]);
        // The grid has four columns: each input group spans two of them in the first row, and the
        // other four groups take one each in the second.
        if (group == GroupIn1 || group == GroupIn2) {
            grid->addWidget(box, 0, 2 * g, 1, 2);
            boxRows[g] = new QGridLayout;
            boxRows[g]->setHorizontalSpacing(4);
            boxRows[g]->setVerticalSpacing(1);
            cells[g]->addLayout(boxRows[g], 1, 0, Qt::AlignTop | Qt::AlignLeft);
        } else {
            grid->addWidget(box, 1, g - GroupAmp, Qt::AlignTop);
            // This group has no dial, so its boxes go straight into the group's own grid.
            if (group == GroupAmp)
                boxRows[g] = cells[g];
        }
    }

    for (int i = 0; i < Values; ++i) {
        const ValueRow &row = ValueRows[i];
        dial[i] = TAudioForm::newDial(frame, row.maximum, row.pageStep, row.notchTarget,
                                      row.inverted);
        dial[i]->setObjectName(QLatin1String(row.key));
        spin[i] = new QDoubleSpinBox(frame);
        spin[i]->setObjectName(QLatin1String(row.key) + QStringLiteral("Db"));
        spin[i]->setFixedSize(50, 22);
        spin[i]->setDecimals(1);
        spin[i]->setRange(row.low, row.high);
        spin[i]->setSingleStep(row.step);
        // Taken when typed in full (Enter or leaving the box), not at every
        // keystroke: "-1" on the way to "-10.5" would snap first.
        spin[i]->setKeyboardTracking(false);
        QGridLayout *group = cells[row.group];
        // The left end is the spin box's low end: the inverted dials have
        // their maximum at the left.
        QWidget *cell = TAudioForm::newDialCell(group->parentWidget(), QString(), spin[i],
                                                tr8("дБ"), dial[i], TAudioForm::number(row.low),
                                                TAudioForm::number(row.high));
        // In the input groups column 0 is taken by the check boxes.
        group->addWidget(cell, 1, row.group <= GroupIn2 ? 1 : 0, Qt::AlignTop | Qt::AlignHCenter);

        // Dial and spin box drive each other. The loop ends because neither emits valueChanged
        // when it is set to the value it already has.
        connect(spin[i], SIGNAL(valueChanged(double)), mapSpin, SLOT(map()));
        mapSpin->setMapping(spin[i], i);
        connect(spin[i], SIGNAL(valueChanged(double)), mapTest, SLOT(map()));
        mapTest->setMapping(spin[i], row.change);
        connect(dial[i], SIGNAL(valueChanged(int)), mapDial, SLOT(map()));
        mapDial->setMapping(dial[i], i);
        connect(dial[i], SIGNAL(valueChanged(int)), mapTest, SLOT(map()));
        mapTest->setMapping(dial[i], row.change);
    }

    for (int j = 0; j < Boxes; ++j) {
        const BoxRow &row = BoxRows[j];
        box[j] = TAudioForm::addBoxRow(boxRows[row.group], tr8(row.label));
        box[j]->setObjectName(QLatin1String(row.key));
        connect(box[j], SIGNAL(toggled(bool)), mapChk, SLOT(map()));
        mapChk->setMapping(box[j], j);
        connect(box[j], SIGNAL(toggled(bool)), mapTest, SLOT(map()));
        mapTest->setMapping(box[j], row.change);
    }

    // A second connection beside the mapping above, because the mapper reports one pair per sender
    // and store writes this box into bytes 0 and 4.
    connect(box[AmpOn], SIGNAL(toggled(bool)), this, SLOT(chgAmp()));

    connect(mapDial, SIGNAL(mappedInt(int)), this, SLOT(chgDial(int)));
    connect(mapSpin, SIGNAL(mappedInt(int)), this, SLOT(chgSpin(int)));
    connect(mapChk, SIGNAL(mappedInt(int)), this, SLOT(chgChk(int)));
    connect(mapTest, SIGNAL(mappedInt(int)), this, SLOT(chgTest(int)));

    addPart(frame);
    setDefaults();
    setObjectName(tr8("Вход"));
}

// A value between two levels goes to the quieter one: -9 is below -8 but not below -10, so it
// gives level 2. Anything below -20 ends at level 7.
int WDevCodecInpPga::outputLevel(double db)
{
    // The top level takes everything above the next one's.
    if (db >= -6 - Slack)
        return 0;
    for (int v = 1; v < 7; ++v) {
        if (db >= OutputDb[v] - Slack)
            return v;
    }
    return 7;
}

double WDevCodecInpPga::outputDb(int v)
{
    return OutputDb[qBound(0, v, 7)];
}

double WDevCodecInpPga::outputStep(int v)
{
    return OutputStep[qBound(0, v, 7)];
}

// Turns the dial value into dB: input 3 shows -4.5, gain 64 shows 32. The output levels are
// unevenly spaced, so the spin box step is changed along with the value.
void WDevCodecInpPga::chgDial(int i)
{
    const int v = dial[i]->value();
    switch (i) {
    case In1:
    case In2:
        spin[i]->setValue(-1.5 * v);
        break;
    case Output:
        spin[i]->setSingleStep(outputStep(v));
        spin[i]->setValue(outputDb(v));
        break;
    default:
        spin[i]->setValue(0.5 * v);
        break;
    }
}

// Finds the dial value for a typed dB value. The cast cuts towards zero, so -4.0 on an input gives
// 2 and snaps to -3.0, and a gain of 12.3 gives 24 and snaps to 12.0. The slack keeps an exact
// grid value from falling one step short through floating-point error.
void WDevCodecInpPga::chgSpin(int i)
{
    const double s = spin[i]->value();
    int v = 0;
    switch (i) {
    case In1:
    case In2:
        v = int(s / -1.5 + Slack);
        break;
    case Output:
        v = outputLevel(s);
        spin[i]->setSingleStep(outputStep(v));
        // This may call chgSpin again with the snapped value, which maps to the same level and so
        // settles at once.
        spin[i]->setValue(outputDb(v));
        break;
    default:
        v = int(2 * s + Slack);
        break;
    }
    dial[i]->setValue(v);
    // Snapped to the dial's grid also when the dial was there already.
    chgDial(i);
}

// Enables what depends on box j. It touches enabled states, not check marks, so the differential
// box keeps its mark while input 1 is off and store still writes it.
void WDevCodecInpPga::chgChk(int j)
{
    const bool on = box[j]->isChecked();
    switch (j) {
    case In1On:
        spin[In1]->setEnabled(on);
        dial[In1]->setEnabled(on);
        box[In1Diff]->setEnabled(on);
        break;
    case In2On:
        spin[In2]->setEnabled(on);
        dial[In2]->setEnabled(on);
        break;
    // The AGC box keeps its mark while the amplifier is off, and the mode returns with the
    // amplifier.
    case AmpOn:
        box[AgcOn]->setEnabled(on);
        applyAmplifier(on && box[AgcOn]->isChecked());
        break;
    case AgcOn:
        // With the amplifier off nothing changes now; the case above reads this box when the
        // amplifier is switched on.
        if (box[AmpOn]->isChecked())
            applyAmplifier(on);
        break;
    default:
        break;
    }
}

// With the amplifier on, either the fixed gain is enabled or the output level, maximum gain and
// limiter are, never both. With it off, neither is, and the AGC page is disabled too.
void WDevCodecInpPga::applyAmplifier(bool agc)
{
    const bool amp = box[AmpOn]->isChecked();
    spin[Gain]->setEnabled(amp && !agc);
    dial[Gain]->setEnabled(amp && !agc);
    for (int i : {Output, MaxGain}) {
        spin[i]->setEnabled(amp && agc);
        dial[i]->setEnabled(amp && agc);
    }
    box[Limiter]->setEnabled(amp && agc);
    emit sgAgc(amp && agc);
}

void WDevCodecInpPga::chgTest(int k)
{
    emit sgChg(k);
}

void WDevCodecInpPga::chgAmp()
{
    // Both its bits reach the running codec, not only the "off" bit of pair 2.
    emit sgChg(BoxRows[In1On].change);
}

void WDevCodecInpPga::setDial(int i, int value)
{
    dial[i]->setValue(value);
    chgDial(i);
}

// As in setDial, the direct call covers a box whose state does not change: toggled is not emitted
// then, but the enabled states must still be set.
void WDevCodecInpPga::setBox(int j, bool on)
{
    box[j]->setChecked(on);
    chgChk(j);
}

// Sets the dials and then the boxes from the raw fields. An input 1 byte of 0x1C gives level 3,
// -4.5 dB, with the amplifier bit set.
void WDevCodecInpPga::load(const uchar *record)
{
    const int in1 = (record[In1Byte] & In1Mask) >> 3;
    // Both ports' input 2 levels share this byte: port 0 reads the high nibble, port 1 the low
    // one, and any other port counts as not connected.
    int in2 = Off;
    if (port() == 0)
        in2 = record[In2Byte] >> 4;
    else if (port() == 1)
        in2 = record[In2Byte] & 0x0F;
    // The dial ends at 8, so nibbles 9 to 15 show as -12 dB.
    setDial(In1, qMin(in1, InputMax));
    setDial(In2, qMin(in2, InputMax));
    setDial(Gain, record[GainByte] & 0x7F);
    setDial(Output, (record[AgcByte] >> 4) & 0x07);
    setDial(MaxGain, record[MaxGainByte] >> 1);
    // Tests the raw nibble, since 15 can no longer be told from 8 once the dial has limited it.
    setBox(In1On, in1 != Off);
    setBox(In1Diff, record[In1Byte] & DiffBit);
    setBox(In2On, in2 != Off);
    setBox(AmpOn, record[In1Byte] & AmpBit);
    setBox(AgcOn, record[AgcByte] & 0x80);
    setBox(Limiter, record[LimiterByte] & 0x01);
}

bool WDevCodecInpPga::store(uchar *record)
{
    // Level 3 gives 0x18, and the amplifier bit added below makes 0x1C.
    quint8 in1 = quint8((record[In1Byte] & ~In1Mask) | dial[In1]->value() << 3);
    const int in2 = dial[In2]->value();
    // The nibble that is not this port's is written as 15: port 0 at level 0 stores 0x0F.
    quint8 in2Byte = 0xFF;
    if (port() == 0)
        in2Byte = quint8(in2 << 4 | Off);
    else if (port() == 1)
        in2Byte = quint8(Off << 4 | in2);
    quint8 gain = quint8((record[GainByte] & 0x80) | dial[Gain]->value());
    // Bits 0-3 are kept. Output level 4 with AGC mode on gives 0xC0 over a zero byte.
    quint8 agc = quint8((record[AgcByte] & ~0x70) | dial[Output]->value() << 4);
    record[MaxGainByte] = quint8((record[MaxGainByte] & 0x01) | dial[MaxGain]->value() << 1);

    // The off code replaces the level, so a record stored with the input off loads with its dial
    // at -12 dB.
    if (!box[In1On]->isChecked())
        in1 |= In1Mask;
    in1 = quint8(box[In1Diff]->isChecked() ? in1 | DiffBit : in1 & ~DiffBit);
    if (!box[In2On]->isChecked())
        in2Byte = 0xFF;
    const bool amp = box[AmpOn]->isChecked();
    in1 = quint8(amp ? in1 | AmpBit : in1 & ~AmpBit);
    // The gain survives switching the amplifier off: 5 is stored as 0x05 when on and 0x85 when
    // off.
    gain = quint8(amp ? gain & 0x7F : gain | 0x80);
    agc = quint8(box[AgcOn]->isChecked() ? agc | 0x80 : agc & 0x7F);
    record[In1Byte] = in1;
    record[In2Byte] = in2Byte;
    record[GainByte] = gain;
    record[AgcByte] = agc;
    // The other bits belong to the AGC page, whose store in turn keeps bit 0, so the two pages may
    // store in either order.
    record[LimiterByte]
        = quint8(box[Limiter]->isChecked() ? record[LimiterByte] | 1 : record[LimiterByte] & ~1);
    return true;
}

void WDevCodecInpPga::setDefaults()
{
    const Preset preset = presetFor(word);
    setDial(In1, preset.in1);
    setDial(In2, preset.in2);
    setDial(Gain, preset.gain);
    setDial(Output, DefaultOutput);
    setDial(MaxGain, DefaultMaxGain);
    // Each box is set, the unchecked ones too, so nothing of the earlier state remains. No preset
    // has the AGC or limiter bit, so defaults leave both off and sgAgc reports false.
    for (int j = 0; j < Boxes; ++j)
        setBox(j, preset.boxes & (1 << j));
}

void WDevCodecInpPga::setRadioType(quint16 radioWord)
{
    word = radioWord;
}
