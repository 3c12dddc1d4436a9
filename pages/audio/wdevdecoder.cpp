/*
 * Edits a decoder channel's buffer mode and a single stored time that belongs to one of two spin
 * boxes, depending on the mode. The form supplies the controls and their defaults, while its load
 * and store hooks do the record work through loadRecord and storeRecord. slMode enables the spin
 * box that the mode uses, and runs after defaults, after loading and on each change of the combo
 * box.
 */
#include "wdevdecoder.h"

#include "kit/tform.h"
#include "kit/ttexts.h"
#include "kit/wdevpage.h"

#include <QComboBox>
#include <QIcon>
#include <QSpinBox>

namespace {

const int MinMs = 20;
const int MaxMs = 180;

QList<TField> fields()
{
    const QString range = tr8(", 20..180") + tr8("мс") + ':';
    return {
        TField::combo("comboMode", tr8("Управление длительностью буфера") + ':', 0, TEncoding::None,
                      {{tr8("Фиксированный"), WDevDecoder::Fixed},
                       {tr8("Адаптивный"), WDevDecoder::Adaptive}}),
        TField::spin("spinBuffer", tr8("Длительность буфера") + range, 0, TEncoding::None, MinMs,
                     MaxMs)
            .inSteps(WDevDecoder::FrameMs)
            .byDefault(40),
        TField::spin("spinLimit", tr8("Ограничение длительности буфера") + range, 0,
                     TEncoding::None, MinMs, MaxMs)
            .inSteps(WDevDecoder::FrameMs)
            .byDefault(160),
    };
}

} // namespace

WDevDecoder::WDevDecoder(QWidget *parent, int id, TDevLink *link, const TSection &record,
                         int level)
    : WDevAudioWin(parent, id, link, level, AudioExtraLevels)
{
    setWindowIcon(QIcon(QStringLiteral(":/images/decoder.png")));

    // The fields are the layout; the record is the hooks' (its time belongs
    // to one spin box or the other).
    auto *form = new TForm(TForm::newPage(), level, {0.65, 0.35});
    // The hooks below find the controls through these pointers, so they are looked up before
    // setForm hands over the form.
    form->add(fields());
    comboMode = form->control<QComboBox>("comboMode");
    spinBuffer = form->control<QSpinBox>("spinBuffer");
    spinLimit = form->control<QSpinBox>("spinLimit");
    for (QSpinBox *spin : {spinBuffer, spinLimit})
        spin->setFixedWidth(comboMode->width() / 2);
    form->onDefaults([this] { slMode(comboMode->currentIndex()); });
    form->onLoad([this](const TSection &stored) { loadRecord(stored); });
    form->onStore([this](const TSection &stored) {
        storeRecord(stored);
        return true;
    });
    setForm(form, record);

    connect(comboMode, SIGNAL(currentIndexChanged(int)), this, SLOT(slMode(int)));

    startOnLink(level);
}

void WDevDecoder::slMode(int row)
{
    // With no row selected itemData is invalid and toUInt gives 0, which counts as Fixed.
    const bool adaptive = comboMode->itemData(row).toUInt() != Fixed;
    spinBuffer->setEnabled(!adaptive);
    spinLimit->setEnabled(adaptive);
}

void WDevDecoder::loadRecord(const TSection &record)
{
    const quint8 mode = record.u8(OffMode) & 1;
    WDevPage::setComboValue(comboMode, mode);
    // A stored 3 shows as 60 ms. A stored 12 would be 240 ms, shows as 180 and is saved back as 9.
    int steps = record.u16(OffTime);
    if (steps == 0)
        steps = 1;
    // The spin boxes hold a longer time to 180 ms.
    spinBuffer->setValue(mode == Adaptive ? MinMs : FrameMs * steps);
    // The box of the unused mode gets a fixed value, as the record holds no time for it.
    spinLimit->setValue(mode == Adaptive ? FrameMs * steps : 160);
    // The combo box signals only a change of index, so a record with the mode already shown needs
    // this call.
    slMode(comboMode->currentIndex());
}

void WDevDecoder::storeRecord(const TSection &record) const
{
    const quint8 mode = quint8(WDevPage::comboValue(comboMode));
    const QSpinBox *time = mode == Adaptive ? spinLimit : spinBuffer;
    // Clears the bytes that have no field; it has to come before the two writes.
    record.fill(0);
    record.setU8(OffMode, mode);
    record.setU16(OffTime, quint16(time->value() / FrameMs));
}
