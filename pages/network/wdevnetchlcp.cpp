/*
 * Edits the link settings of a channel whose protocol is LCP: a form of counts, window and timers
 * below the peer part inherited from WDevNetChPeer. paramFields() describes the rows and their
 * record offsets, and hooks set in the constructor cover the packet size code, the computed loss
 * time and the kept word. Record data is read or written only while the protocol is LCP, so
 * slProtocol() has to come before load(). Changes to T1, T3 and N3 go through small slots that
 * keep T2's limit and the shown loss time in step.
 */
#include "wdevnetchlcp.h"

#include "kit/tform.h"
#include "kit/ttexts.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <cmath>

namespace {

// The timers' upper limit: 164 ticks, the longest time the page stores
// (5125 ms; a longer one would be shown as it cannot be stored).
const int TimerMaxTicks = 164;
const int PacketUnit = 16; // bytes per step of the packet size code
// The highest code means (31 + 1) x 16 = 512 bytes, which is also the upper end of the N1 spin
// box.
const int PacketCodeMax = 31;

// "Т" of the timer labels T1 to T3 is Cyrillic, that of T0 Latin.
QString timerT1Label(bool adaptive)
{
    // The text without the suffix is also the key by which the constructor finds the label, so
    // both uses must get it from here.
    const QString text = tr8("Максимальное время повторной передачи");
    return adaptive ? text + tr8(", Т1 ") + tr8("мсек.") : text;
}

double onGrid(double ms)
{
    // Rounds down to whole ticks: with ticks of 31.25 ms, 100 ms is 3.2 ticks and becomes 93.75
    // ms.
    return std::floor(ms / TimerTickMs) * TimerTickMs;
}

// The parameter part, in the order of its rows. N1 is shown in bytes and
// stored as a code by the page itself.
QList<TField> paramFields()
{
    using F = WDevNetChLcp;
    // The limits of the timer rows are in ticks, not milliseconds; T0 alone may be 0.
    const TEncoding u16 = TEncoding::U16;
    return {
        TField::spin("spinN0", joined("Количество запросов", " ARP, N0 [1..255]"), F::OffN0, u16, 1,
                     255)
            .byDefault(10),
        TField::spin("spinN1", joined("Максимальный размер пакета", ", N1 [16..512] ", "байт"),
                     F::OffN1, TEncoding::None, PacketUnit, PacketUnit * (PacketCodeMax + 1))
            .inSteps(PacketUnit)
            .byDefault(512),
        TField::spin("spinN2", joined("Число повторных передач пакета", ", N2 [1..255]"), F::OffN2,
                     u16, 1, 255)
            .byDefault(10),
        TField::spin("spinN3", joined("Число пакетов контроля соединение", ", N3 [1..255]"),
                     F::OffN3, u16, 1, 255)
            .byDefault(5),
        TField::spin("spinK", joined("Размер буферного окна", ", K [1..8]"), F::OffK, u16, 1, 8)
            .byDefault(8),
        TField::check("checkAck", tr8("Запрос на подтверждение приема пакета"), F::OffFlags,
                      TEncoding::U8)
            .bit(0)
            .byDefault(F::FlagAck),
        TField::check("checkAdaptive", tr8("Режим адаптивной установки таймеров"), F::OffFlags,
                      TEncoding::U8)
            .bit(1)
            .byDefault(F::FlagAdaptive),
        TField::timer("timerT0", joined("Таймер сброса соединения", ", T0 ", "мсек."), F::OffT0,
                      u16, 0, TimerMaxTicks)
            .byDefault(32),
        TField::timer("timerT1", timerT1Label(false), F::OffT1, u16, 1, TimerMaxTicks)
            .byDefault(16),
        TField::timer("timerT2", tr8("Таймер подтверждение приема") + tr8(", Т2 ") + tr8("мсек."),
                      F::OffT2, u16, 1, TimerMaxTicks)
            .byDefault(2),
        TField::timer("timerT3", tr8("Таймер проверки соединения") + tr8(", Т3 ") + tr8("мсек."),
                      F::OffT3, u16, 1, TimerMaxTicks)
            .byDefault(32),
    };
}

} // namespace

WDevNetChLcp::WDevNetChLcp(QWidget *parent, int level)
    : WDevNetChPeer(parent, level, NetLcp, ImageLayout::UdpLcp, "UDP ")
{
    params = new TForm(this, level, {0.85, 0.15});
    params->add(paramFields());
    // The controls are fetched by the field names used in paramFields(); a name changed there must
    // change here too.
    spinN1 = params->control<QSpinBox>("spinN1");
    spinN3 = params->control<QSpinBox>("spinN3");
    checkAdaptive = params->control<QCheckBox>("checkAdaptive");
    timerT1 = params->control<QDoubleSpinBox>("timerT1");
    timerT2 = params->control<QDoubleSpinBox>("timerT2");
    timerT3 = params->control<QDoubleSpinBox>("timerT3");
    QWidget *grid = timerT1->parentWidget();
    // Has to run before finish(): the defaults set there switch the label to its adaptive text,
    // which this comparison would no longer match, and chkTmr() relies on labelT1.
    for (QLabel *label : grid->findChildren<QLabel *>()) {
        if (label->text() == timerT1Label(false))
            labelT1 = label;
    }
    // Computed, never stored: its own row below the form's.
    editLoss = new QLineEdit(grid);
    editLoss->setObjectName(QStringLiteral("editLoss"));
    editLoss->setReadOnly(true);
    editLoss->setFixedSize(60, 20);
    addRow(grid, tr8("Время обнаружения потери соединения") + tr8(", ") + tr8("сек."),
           editLoss);
    // Taken after the loss row is added, so that the fixed height includes it.
    grid->setFixedHeight(grid->sizeHint().height());

    // The label is set by hand because toggled() is not yet connected on the first run, and later
    // does not fire when the box is already checked.
    params->onDefaults([this] {
        kept = 0;
        chkTmr(true);
    });
    // Code 3 shows as (3 + 1) x 16 = 64 bytes; a stored code above 31 is shown as 512.
    params->onLoad([this](const TSection &record) {
        const int code = qMin<int>(record.u16(OffN1), PacketCodeMax);
        spinN1->setValue((code + 1) * PacketUnit);
    });
    // N1 is divided as an integer, so 500 gives code 30, which is 496 bytes. The loss time uses T3
    // as it stands in the record, so the form's fields must be written before this hook runs. With
    // T3 at 32 ticks and N3 at 5 it is 32 x 6 = 192 ticks; the largest product, 164 x 256 = 41984,
    // still fits 16 bits.
    params->onStore([this](const TSection &record) {
        record.setU16(OffN1, quint16(qMin(spinN1->value() / PacketUnit - 1, PacketCodeMax)));
        record.setU16(OffLoss, quint16(record.u16(OffT3) * (spinN3->value() + 1)));
        return true;
    });

    // Calls setDefaults(), which needs the form, the label and the control pointers set above.
    finish(grid);
    // Connected after the defaults: the loss time shows once N3 or T3 changes.
    connect(checkAdaptive, SIGNAL(toggled(bool)), this, SLOT(chkTmr(bool)));
    connect(spinN3, SIGNAL(valueChanged(int)), this, SLOT(chgN3(int)));
    connect(timerT1, SIGNAL(valueChanged(double)), this, SLOT(chgT1(double)));
    connect(timerT3, SIGNAL(valueChanged(double)), this, SLOT(chgT3(double)));
    setObjectName(QStringLiteral("LCP"));
}

void WDevNetChLcp::setParamDefaults()
{
    // In row order: T2's limit follows T1 before T2 is set.
    params->setDefaults();
}

// Resets the form and the kept word but not the destination, the ports or the mode; updateParts()
// then sends the destination out again if it is in use.
void WDevNetChLcp::setDefaults()
{
    setParamDefaults();
    updateParts();
}

// Under another protocol the part is not read and the defaults are shown. Otherwise the peer is
// loaded first, because it sets the mode that updateParts() applies and reports at the end.
void WDevNetChLcp::load(const uchar *part)
{
    if (!active()) {
        setDefaults();
        return;
    }
    const TSection record(const_cast<uchar *>(part), PartSize);
    const quint8 flags = record.u8(OffFlags);
    loadPeer(record, flags & FlagServer, flags & FlagName);
    params->load(record);
    updateParts();
}

bool WDevNetChLcp::store(uchar *part)
{
    if (!active())
        return true;
    // The record is built in a zeroed copy and copied over at the end, so a failed address leaves
    // the caller's part untouched.
    QByteArray bytes(PartSize, '\0');
    const TSection work(bytes);
    bool server = false;
    bool named = false;
    if (!storePeer(work, server, named))
        return false;
    params->store(work);
    // Added after the form has written its two check boxes into the same byte: both boxes set and
    // a named destination give 0x01 | 0x02 | 0x20 = 0x23.
    work.setU8(OffFlags, work.u8(OffFlags) | (server ? FlagServer : 0) | (named ? FlagName : 0));
    TSection(part, PartSize).copyFrom(work);
    return true;
}

void WDevNetChLcp::chkTmr(bool adaptive)
{
    labelT1->setText(timerT1Label(adaptive));
}

// Takes T3 in milliseconds and shows seconds: 1000 ms with N3 at 5 gives 1000 x 6 / 1000 = "6.00".
void WDevNetChLcp::showLoss(int n3, double t3)
{
    editLoss->setText(QString::number(t3 * (n3 + 1) / 1000, 'f', 2));
}

void WDevNetChLcp::chgN3(int n)
{
    showLoss(n, timerT3->value());
}

// T2 may not exceed T1, and lowering the maximum also pulls down a larger T2. A T1 of 510 ms
// limits T2 to 500 ms, the whole ticks within it.
void WDevNetChLcp::chgT1(double ms)
{
    timerT2->setMaximum(onGrid(ms));
}

// Counts T3 in whole ticks, as the stored loss time does.
void WDevNetChLcp::chgT3(double ms)
{
    showLoss(spinN3->value(), onGrid(ms));
}

