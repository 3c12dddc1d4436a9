/*
 * Turns four source groups and an amplifier group into a ten-byte register record and back.
 * Loading runs from the record through setSource and setAmplifier to the controls; storing and
 * live control both go through buildRecord, one into the window's own section, the other into a
 * fresh array. Dial changes refresh the dB reading through one mapper, while a second reports the
 * number of the changed word to the derived window.
 */
#include "wdevselector.h"

#include "taudioform.h"

#include "kit/ttextfit.h"
#include "kit/ttexts.h"

#include <QDial>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalMapper>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstring>

namespace {

// The attenuation of steps 104..117, dB.
const double HighSteps[14] = {52.2, 52.7, 53.7, 54.2, 55.3, 56.7, 58.3,
                              60.2, 62.7, 64.3, 66.2, 68.7, 72.2, 78.3};
const int ColumnWidth = 96;

QGroupBox *newGroup(QWidget *parent, const QString &title, const QString &key)
{
    auto *group = new QGroupBox(title, parent);
    group->setObjectName(key);
    // An unchecked group disables its controls but leaves their values, so a source that is not
    // routed keeps its step.
    group->setCheckable(true);
    return group;
}

} // namespace

WDevSelector::WDevSelector(QWidget *parent, int id, TDevLink *link, const TSection &record,
                           int level, TLiveControl::Packet packet, const QStringList &titles,
                           const quint8 (&registers)[Words])
    : WDevAudioWin(parent, id, link, level, AllLevels, packet)
    , section(record)
    , mapDial(new QSignalMapper(this))
    , mapChg(new QSignalMapper(this))
{
    std::memcpy(regs, registers, sizeof regs);

    auto *form = new QWidget;
    auto *grid = new QGridLayout(form);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(4);
    for (int column = 0; column < Sources; ++column) {
        grid->setColumnMinimumWidth(column, ColumnWidth);
        grid->setColumnStretch(column, 1);
    }
    grid->addWidget(new QLabel(tr8("Селектор аудио сигналов"), form), 0, 0, 1, Sources,
                    Qt::AlignHCenter);

    QStringList texts;
    // All 119 texts are collected, "off" included, so that the reading can be fitted to the widest
    // of them.
    for (int step = 0; step <= DialOff; ++step)
        texts << levelText(step);
    for (int i = 0; i < Sources; ++i) {
        const QString n = QString::number(i);
        source[i] = newGroup(form, titles.value(i), QStringLiteral("source") + n);
        dial[i] = TAudioForm::newDial(source[i], DialOff, 8, 1.5, true);
        // The value is an attenuation, so Page Up and wheel up must lower it to make the source
        // louder.
        dial[i]->setInvertedControls(true);
        dial[i]->setObjectName(QStringLiteral("dial") + n);
        reading[i] = new QLineEdit(source[i]);
        reading[i]->setObjectName(QStringLiteral("level") + n);
        reading[i]->setReadOnly(true);
        reading[i]->setFixedSize(40, 20);
        TTextFit::setWidestText(reading[i], texts);
        auto *cells = new QVBoxLayout(source[i]);
        cells->setContentsMargins(2, 2, 2, 2);
        cells->addWidget(TAudioForm::newDialCell(source[i], QString(), reading[i], tr8("дБ"),
                                                 dial[i], tr8("Откл."), QStringLiteral("0")));
        grid->addWidget(source[i], 1, i, Qt::AlignTop);

        connect(dial[i], SIGNAL(valueChanged(int)), mapDial, SLOT(map()));
        mapDial->setMapping(dial[i], i);
        connect(dial[i], SIGNAL(valueChanged(int)), mapChg, SLOT(map()));
        connect(source[i], SIGNAL(toggled(bool)), mapChg, SLOT(map()));
        mapChg->setMapping(dial[i], i);
        // Dial and group share the number i because step and routing lie in the same byte.
        mapChg->setMapping(source[i], i);
    }

    amp = newGroup(form, tr8("Усилитель"), QStringLiteral("amplifier"));
    ampDial = TAudioForm::newDial(amp, GainMax, 2, 1.0);
    ampDial->setObjectName(QStringLiteral("ampDial"));
    ampGain = new QSpinBox(amp);
    ampGain->setObjectName(QStringLiteral("ampGain"));
    ampGain->setRange(0, GainMax);
    ampGain->setFixedSize(40, 20);
    auto *ampCells = new QVBoxLayout(amp);
    ampCells->setContentsMargins(2, 2, 2, 2);
    ampCells->addWidget(TAudioForm::newDialCell(amp, QString(), ampGain, tr8("дБ"), ampDial,
                                                QStringLiteral("0"), QStringLiteral("9")));
    grid->addWidget(amp, 2, 0, Qt::AlignTop);
    // The two links form a loop that ends at once, since setValue with an unchanged value emits
    // nothing.
    connect(ampDial, SIGNAL(valueChanged(int)), ampGain, SLOT(setValue(int)));
    connect(ampGain, SIGNAL(valueChanged(int)), ampDial, SLOT(setValue(int)));
    // The dial and the spin box follow each other: either one marks the word.
    connect(ampDial, SIGNAL(valueChanged(int)), mapChg, SLOT(map()));
    // Must follow the link from ampGain to ampDial: slots run in the order of connection, and
    // buildRecord reads the gain from ampDial, which has to be up to date when the word is
    // reported.
    connect(ampGain, SIGNAL(valueChanged(int)), mapChg, SLOT(map()));
    connect(amp, SIGNAL(toggled(bool)), mapChg, SLOT(map()));
    mapChg->setMapping(ampDial, AmpWord);
    mapChg->setMapping(ampGain, AmpWord);
    mapChg->setMapping(amp, AmpWord);

    connect(mapDial, SIGNAL(mappedInt(int)), this, SLOT(slDial(int)));
    for (int i = 0; i < Sources; ++i) {
        dial[i]->setValue(DialOff);
        // Called directly as well, because a dial that already stands at 118 emits no valueChanged
        // and its reading would stay empty.
        slDial(i);
    }
    setForm(form);
}

QString WDevSelector::levelText(int a)
{
    if (a >= DialOff)
        return tr8("Откл.");
    double x = 0;
    if (a >= 104) {
        x = HighSteps[a - 104];
    } else {
        // Half a dB a step plus a correction, tested from the highest limit down because step 99
        // passes all three tests: it gives 49.5 + 0.3 = 49.8, while step 38 gives 19.0 + 0.1 =
        // 19.1.
        x = a * 0.5;
        if (a > 98)
            x += 0.3;
        else if (a > 71)
            x += 0.2;
        else if (a > 37)
            x += 0.1;
    }
    return TAudioForm::number(-x);
}

void WDevSelector::slDial(int i)
{
    if (i >= 0 && i < Sources)
        reading[i]->setText(levelText(dial[i]->value()));
}

void WDevSelector::setSource(int i, bool routed, int step)
{
    source[i]->setChecked(routed);
    dial[i]->setValue(step);
    slDial(i);
}

void WDevSelector::setAmplifier(bool on, int gain)
{
    // Only the spin box is set; its valueChanged carries the gain on to ampDial.
    amp->setChecked(on);
    ampGain->setValue(gain);
}

// Each word takes two bytes, the value at 2k and its register number at 2k + 1. A routed source at
// step 20 gives 0x80 | 0x14 = 0x94; an amplifier that is on with gain 5 gives 0x09 | 0x50 = 0x59.
void WDevSelector::buildRecord(const TSection &record) const
{
    record.fill(0);
    for (int k = 0; k < Words; ++k)
        record.setU8(2 * k + 1, regs[k]);
    for (int i = 0; i < Sources; ++i)
        record.setU8(2 * i, quint8((source[i]->isChecked() ? Routed : 0) | (dial[i]->value() & 0x7F)));
    record.setU8(2 * AmpWord, quint8((amp->isChecked() ? AmpOn : 0) | ampDial->value() << 4));
}

void WDevSelector::loadRecord(const TSection &record)
{
    for (int i = 0; i < Sources; ++i) {
        const quint8 b = record.u8(2 * i);
        // The seven bits can hold up to 127, so 0xFF loads as routed at step 118, which is off.
        setSource(i, b & Routed, qMin(b & 0x7F, int(DialOff)));
    }
    const quint8 b = record.u8(2 * AmpWord);
    // Both on bits must be set: 0x51 loads as off with gain 5 and is stored again as 0x50. A gain
    // nibble above 9 becomes 9.
    setAmplifier((b & AmpOn) == AmpOn, qMin(b >> 4, int(GainMax)));
}

void WDevSelector::load()
{
    loadRecord(section);
}

bool WDevSelector::store()
{
    buildRecord(section);
    return true;
}

QByteArray WDevSelector::liveRecord() const
{
    // Built in its own array, so sending unsaved settings leaves the stored record as it was.
    QByteArray bytes(RecordSize, '\0');
    buildRecord(TSection(bytes));
    return bytes;
}
