/*
 * Shows five dials and four exclusive check boxes and converts them to and from bit fields of the
 * shared record. Each control feeds two signal mappers: one refreshes the page itself (the dial's
 * text, or the other boxes), the other reports the register pair through sgChg. load and
 * setDefaults set the controls through the same path, so they report changes as a user would.
 * store changes only this page's bits in byte 8, because the input page keeps its own bit there.
 */
#include "wdevcodecinpagc.h"

#include "taudioform.h"

#include "kit/ttexts.h"

#include <QCheckBox>
#include <QDial>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalMapper>

namespace {

// Record bytes of the page.
const int GateByte = 8; // bits 1-5 gate level, bits 6-7 hysteresis (bit 0: the input page)
const int FallByte = 10; // bits 2-4, bit 7 always set
const int RiseByte = 12; // bits 2-4, bit 7 always set
const int DetectByte = 14; // bits 0-2 signal, bits 3-7 noise
const quint8 TimeMask = 0x1C;
const quint8 FixedBit = 0x80;
const quint8 GateMask = 0x3E;
const int HysteresisShift = 6;
const int ThresholdChange = 4; // the pair of byte 8
const int DefaultThreshold = 2; // 3 dB

struct DialRow
{
    const char *key;
    int group;
    const char *caption;
    int maximum;
    const char *unit;
    int change; // the pair it feeds
    int byDefault;
};

// The order is fixed: load, store and dialText address the dials by row number, 0 to 4.
const DialRow Rows[WDevCodecInpAgc::Dials] = {
    {"agcRise", 0, "Нарастание", 7, "мс", 6, 4},
    {"agcFall", 0, "Спад", 7, "мс", 5, 4},
    {"agcSignal", 1, "Сигнал", 7, "мс", 7, 4},
    {"agcNoise", 1, "Шум", 31, "мс", 7, 8},
    {"agcGate", 2, "Уровень", 31, "дБ", ThresholdChange, 21},
};
const int GateDial = 4;

const char *const GroupTitles[]
    = {"Время изменения усиления", "Время детектирования", "Шумоподавление"};

QString boxLabel(int i)
{
    return i < 3 ? QString::number(i + 1) + QStringLiteral(" ") + tr8("дБ") : tr8("Откл.");
}

} // namespace

WDevCodecInpAgc::WDevCodecInpAgc(QWidget *parent, int serviceLevel, int port)
    : WDevCodecInpPage(parent, serviceLevel, port)
    , mapDial(new QSignalMapper(this))
    , mapChk(new QSignalMapper(this))
    , mapTest(new QSignalMapper(this))
{
    setObjectName(tr8("АРУ"));

    QGridLayout *grid = nullptr;
    QFrame *frame = TAudioForm::newPageFrame(this, 2, &grid);

    QGridLayout *cells[3];
    // Groups 0 and 1 share the first grid row; group 2 starts the second.
    for (int g = 0; g < 3; ++g)
        grid->addWidget(TAudioForm::newGroup(frame, tr8(GroupTitles[g]), &cells[g]), g / 2, g % 2,
                        Qt::AlignTop);

    // The next free column of each group. The threshold block below takes the one after the gate
    // dial.
    int used[3] = {0, 0, 0};
    for (int i = 0; i < Dials; ++i) {
        const DialRow &row = Rows[i];
        const bool inverted = i == GateDial; // its maximum, -90 dB, at the left
        dial[i] = TAudioForm::newDial(frame, row.maximum, row.maximum > 7 ? 4 : 2, 1.0, inverted);
        dial[i]->setObjectName(QLatin1String(row.key));
        text[i] = new QLineEdit(frame);
        text[i]->setObjectName(QLatin1String(row.key) + QStringLiteral("Text"));
        text[i]->setReadOnly(true);
        text[i]->setFixedSize(45, 20);
        text[i]->setAlignment(Qt::AlignCenter);
        QGridLayout *group = cells[row.group];
        // The end labels follow the dial's direction: the gate dial has value 31 at the left, -(2
        // * 31 + 28) = -90 dB, and 0, "off", at the right.
        QWidget *cell = TAudioForm::newDialCell(
            group->parentWidget(), tr8(row.caption), text[i], tr8(row.unit), dial[i],
            dialText(i, inverted ? row.maximum : 0), dialText(i, inverted ? 0 : row.maximum));
        group->addWidget(cell, 1, used[row.group]++, Qt::AlignTop | Qt::AlignHCenter);

        connect(dial[i], SIGNAL(valueChanged(int)), mapDial, SLOT(map()));
        mapDial->setMapping(dial[i], i);
        // Several controls may map to one pair: the signal and noise dials both report pair 7.
        connect(dial[i], SIGNAL(valueChanged(int)), mapTest, SLOT(map()));
        mapTest->setMapping(dial[i], row.change);
    }

    // "Порог" beside the gate level.
    QGridLayout *gate = cells[Rows[GateDial].group];
    auto *threshold = new QWidget(gate->parentWidget());
    auto *rows = new QGridLayout(threshold);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setHorizontalSpacing(4);
    rows->setVerticalSpacing(1);
    rows->addWidget(new QLabel(tr8("Порог"), threshold), 0, 0, 1, 2, Qt::AlignHCenter);
    for (int i = 0; i < Boxes; ++i) {
        box[i] = TAudioForm::addBoxRow(rows, boxLabel(i));
        box[i]->setObjectName(QStringLiteral("agcThreshold%1").arg(i));
        connect(box[i], SIGNAL(toggled(bool)), mapChk, SLOT(map()));
        mapChk->setMapping(box[i], i);
        connect(box[i], SIGNAL(toggled(bool)), mapTest, SLOT(map()));
        mapTest->setMapping(box[i], ThresholdChange);
    }
    gate->addWidget(threshold, 1, used[Rows[GateDial].group]++, Qt::AlignTop | Qt::AlignHCenter);

    connect(mapDial, SIGNAL(mappedInt(int)), this, SLOT(chgDial(int)));
    connect(mapChk, SIGNAL(mappedInt(int)), this, SLOT(chgChk(int)));
    connect(mapTest, SIGNAL(mappedInt(int)), this, SLOT(chgTest(int)));

    addPart(frame);
    // Runs after the mappers are connected, but before the window can connect to sgChg, so these
    // first changes reach nobody there.
    setDefaults();
}

QString WDevCodecInpAgc::dialText(int i, int v)
{
    switch (i) {
    // Value 4 gives 800 ms and 6 gives 3200; the top value does not follow the doubling, which
    // would give 6400.
    case 0: // 50 ms doubling, but 4000 at the top
        return QString::number(v >= 7 ? 4000 : 50 << v);
    case 1:
        return QString::number(7 << v);
    case 2:
    // Value 1 gives 0.5 ms, 4 gives 4 and 7 gives 32; from there 8 gives 64 and 31 gives 1536, so
    // the scale goes on without a gap.
    case 3: // quarter milliseconds doubling from 0.5, then 64 ms steps
        if (v > 7)
            return QString::number(64 * (v - 7));
        return TAudioForm::number(v == 0 ? 0.0 : (1 << v) / 4.0);
    // The default 21 reads -(42 + 28) = -70 dB.
    case GateDial:
        return v == 0 ? tr8("Откл.") : QString::number(-(2 * v + 28));
    default:
        return QString();
    }
}

void WDevCodecInpAgc::chgDial(int i)
{
    if (i >= 0 && i < Dials)
        text[i]->setText(dialText(i, dial[i]->value()));
}

// Makes the boxes exclusive while still allowing none. Unchecking a box returns at once, and so do
// the nested calls that setChecked(false) causes below, so there is no endless recursion.
void WDevCodecInpAgc::chgChk(int i)
{
    if (i < 0 || i >= Boxes || !box[i]->isChecked())
        return;
    for (int j = 0; j < Boxes; ++j) {
        if (j != i)
            box[j]->setChecked(false);
    }
}

void WDevCodecInpAgc::chgTest(int k)
{
    emit sgChg(k);
}

// QDial emits nothing when the value stays the same, so the text is refreshed by a direct call as
// well.
void WDevCodecInpAgc::setDial(int i, int value)
{
    dial[i]->setValue(value);
    chgDial(i);
}

// The masks drop bits that are not shown: a rise byte of 0x90 gives (0x90 & 0x1C) >> 2 = 4.
void WDevCodecInpAgc::load(const uchar *record)
{
    setDial(0, (record[RiseByte] & TimeMask) >> 2);
    setDial(1, (record[FallByte] & TimeMask) >> 2);
    setDial(2, record[DetectByte] & 0x07);
    setDial(3, record[DetectByte] >> 3);
    setDial(4, (record[GateByte] & GateMask) >> 1);
    // Two bits remain of the byte, so the index is 0 to 3 and fits the boxes without a check.
    const int checked = record[GateByte] >> HysteresisShift;
    box[checked]->setChecked(true);
    chgChk(checked);
}

bool WDevCodecInpAgc::store(uchar *record)
{
    // The fixed bit is set whatever the record held: dial value 4 over a zero byte gives 0x80 |
    // 0x10 = 0x90.
    record[FallByte] = quint8((record[FallByte] & ~TimeMask) | FixedBit | dial[1]->value() << 2);
    record[RiseByte] = quint8((record[RiseByte] & ~TimeMask) | FixedBit | dial[0]->value() << 2);
    // The two fields fill the byte, so nothing of the old one is kept: signal 4 and noise 8 give
    // 0x44.
    record[DetectByte] = quint8(dial[2]->value() | dial[3]->value() << 3);
    record[GateByte] = quint8((record[GateByte] & ~GateMask) | dial[4]->value() << 1);
    // With no box checked, bits 6-7 stay as the record brought them. With the defaults over a zero
    // byte, gate 21 gives 0x2A and box 2 adds 0x80, making 0xAA.
    for (int i = 0; i < Boxes; ++i) {
        if (box[i]->isChecked()) {
            record[GateByte] = quint8((record[GateByte] & 0x3F) | i << HysteresisShift);
            break;
        }
    }
    return true;
}

void WDevCodecInpAgc::setDefaults()
{
    for (int i = 0; i < Dials; ++i)
        setDial(i, Rows[i].byDefault);
    box[DefaultThreshold]->setChecked(true);
    chgChk(DefaultThreshold);
}

// Kept for radioType(); setDefaults here takes its values from the table and does not use it.
void WDevCodecInpAgc::setRadioType(quint16 radioWord)
{
    word = radioWord;
}
