/*
 * Edits the audio mode, the detector, the call type and the IDs of a radio IO record through one
 * table-built form. The base page calls loadRecord or storeRecord only while it is active, and
 * both wrap the raw bytes in a section for the form. Two settings packed into one control word and
 * the three IDs of variable length are moved by the load and store hooks set in the constructor.
 * The call type governs which number boxes can be edited, so its slot runs after defaults, after a
 * load and on each change of the box.
 */
#include "wdevradiosm.h"

#include "wdevradiomode.h"

#include "kit/tform.h"
#include "kit/ttexts.h"

#include "layout/tsection.h"

#include <QComboBox>
#include <QSpinBox>

namespace {

// The page has no control for this text; each store writes it into the record's model field.
const char ModelText[] = "M50RNF9AA2AN";

// The boxes that the call type enables. The order matters: the hooks take 0 as the own ID, 1 as
// the subscriber's and 2 as the group's.
const char *const IdKeys[] = {"spinOwnId", "spinSubscriberId", "spinGroupId", "spinTimer"};

// An ID of as many big-endian bytes as its length byte says, at most as many
// as the page reads (a length byte from a file can be anything), held to the
// box's range: four bytes with the top bit set are no negative number.
int readId(const TSection &record, int lengthAt)
{
    // A length of 0 skips the loop and gives ID 0; a length of 200 reads 4 bytes.
    const int length = qMin<int>(record.u8(lengthAt), WDevRadioSm::IdLengthMaximum);
    quint32 id = 0;
    // The bytes 03 01 02 03 give 0x010203, that is 66051.
    for (int i = 0; i < length; ++i)
        id = id << 8 | record.u8(lengthAt + 1 + i);
    // The limit is applied while the value is still unsigned: 0xFF000000 becomes 16777215 and only
    // then an int.
    return int(qMin<quint32>(id, WDevRadioSm::IdMaximum));
}

// The length byte 3 and the ID in three bytes, most significant first.
void writeId(const TSection &record, int lengthAt, quint32 id)
{
    record.setU8(lengthAt, WDevRadioSm::IdLength);
    // The shifts are 16, 8 and 0, so 66051 is written as 01 02 03 after its length byte.
    for (int i = 0; i < WDevRadioSm::IdLength; ++i)
        record.setU8(lengthAt + 1 + i, quint8(id >> (8 * (WDevRadioSm::IdLength - 1 - i))));
}

// An address record: type 1, the ID, then a 16-bit zero.
void writeAddress(const TSection &record, const TSpan &address, quint32 id)
{
    // From the record's start: the type at 0, the length at 1, the ID at 2 to 4 and the zero at 5
    // and 6.
    record.setU8(address.offset, 1);
    writeId(record, address.offset + 1, id);
    record.setU16be(address.offset + 2 + WDevRadioSm::IdLength, 0);
}

QString idLabel(const char *text)
{
    return tr8(text) + QStringLiteral(" [0..16777215]:");
}

} // namespace

WDevRadioSm::WDevRadioSm(QWidget *parent, int level)
    : WDevRadioTypePage(parent, level, WDevRadioMode::TypeIo, Plain)
{
    form = new TForm(formBox(), level, {0.7, 0.3});
    const QList<TChoice> detector = {{QStringLiteral("OFF"), 0},
                                     {QStringLiteral("CSQ"), 1},
                                     {QStringLiteral("VOX"), 2},
                                     {QStringLiteral("CSQ | VOX"), 3},
                                     {QStringLiteral("CSQ & VOX"), 4}};
    // The numbers are the values of the record, not the rows; row 1 stands for 4, which is why the
    // slot looks up the item data.
    const QList<TChoice> callTypes = {{QStringLiteral("Off"), 0},
                                      {QStringLiteral("Private"), 4},
                                      {QStringLiteral("Group"), 6}};
    form->add({
        TField::combo("comboAudioMode", tr8("Режим аудио и PTT/CSQ сигналов") + QLatin1Char(':'),
                      ImageLayout::RadioIo::Control.offset, TEncoding::None,
                      {{tr8("Симплекс"), 0}, {tr8("Дуплекс"), 1}}),
        TField::combo("comboDetector",
                      tr8("Управление детектором сигнала") + QStringLiteral(" RX:"),
                      ImageLayout::RadioIo::Control.offset, TEncoding::None, detector),
        TField::combo("comboCallType", tr8("Эмуляция вызовов") + QStringLiteral(" KELTA PTT:"),
                      ImageLayout::RadioIo::CallType.offset, TEncoding::U16, callTypes),
        TField::spin(IdKeys[0], idLabel("ID радиостанции"), ImageLayout::RadioIo::Own.offset,
                     TEncoding::None, 0, IdMaximum)
            .byDefault(1),
        TField::spin(IdKeys[1], idLabel("ID радиостанции абонента"),
                     ImageLayout::RadioIo::Subscriber.offset, TEncoding::None, 0, IdMaximum)
            .byDefault(2),
        TField::spin(IdKeys[2], idLabel("ID группы"), ImageLayout::RadioIo::Group.offset,
                     TEncoding::None, 0, IdMaximum)
            .byDefault(1),
        TField::spin(IdKeys[3],
                     tr8("Таймер завершения вызова") + QStringLiteral(" [1..100] ") + tr8("сек.")
                         + QLatin1Char(':'),
                     ImageLayout::RadioIo::Timer.offset, TEncoding::U16, 1, 100)
            .byDefault(5),
    });
    // Every control as wide as its column; the numbers to the right.
    const int width = int(formBox()->width() * 0.3) - 2;
    // 0.3 is the share of the second column given to the form above; the two have to change
    // together.
    for (const TField &field : form->fields()) {
        QWidget *control = form->control(QLatin1String(field.key));
        control->setFixedSize(width, 20);
        if (auto *spin = qobject_cast<QSpinBox *>(control))
            spin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    auto *audio = form->control<QComboBox>("comboAudioMode");
    auto *detectorBox = form->control<QComboBox>("comboDetector");
    auto *callType = form->control<QComboBox>("comboCallType");
    // Defaults that leave the row as it was make the combo box send no signal, so the boxes are
    // set here directly.
    form->onDefaults([this, callType] { chgXcmpCallCtrlType(callType->currentIndex()); });
    form->onLoad([this, audio, detectorBox, callType](const TSection &record) {
        // Bit 0 is the audio mode and bits 1 to 8 are the detector: 0x0007 means duplex (1) with
        // "CSQ | VOX" (3).
        const quint16 control = record.u16(ImageLayout::RadioIo::Control.offset);
        setComboValue(audio, control & 1);
        setComboValue(detectorBox, (control >> 1) & 0xFF);
        // The own and the subscriber's ID follow a type byte, hence the + 1; the group's field
        // begins with its length byte.
        form->control<QSpinBox>(IdKeys[0])->setValue(
            readId(record, ImageLayout::RadioIo::Own.offset + 1));
        form->control<QSpinBox>(IdKeys[1])->setValue(
            readId(record, ImageLayout::RadioIo::Subscriber.offset + 1));
        form->control<QSpinBox>(IdKeys[2])->setValue(
            readId(record, ImageLayout::RadioIo::Group.offset));
        chgXcmpCallCtrlType(callType->currentIndex());
    });
    form->onStore([this, audio, detectorBox](const TSection &record) {
        textToField(QLatin1String(ModelText),
                    record.at(ImageLayout::RadioIo::Model.offset, ImageLayout::RadioIo::Model.size),
                    ImageLayout::RadioIo::Model.size);
        // Bits 9 to 15 are not the page's and survive: 0xFE07 stored with simplex and VOX (2)
        // becomes 0xFE04.
        const quint16 kept = record.u16(ImageLayout::RadioIo::Control.offset) & ~0x1FFu;
        record.setU16(
            ImageLayout::RadioIo::Control.offset,
            quint16(kept | (comboValue(audio) & 1) | (comboValue(detectorBox) & 0xFF) << 1));
        writeAddress(record, ImageLayout::RadioIo::Own,
                     quint32(form->control<QSpinBox>(IdKeys[0])->value()));
        writeAddress(record, ImageLayout::RadioIo::Subscriber,
                     quint32(form->control<QSpinBox>(IdKeys[1])->value()));
        writeId(record, ImageLayout::RadioIo::Group.offset,
                quint32(form->control<QSpinBox>(IdKeys[2])->value()));
        return true;
    });
    connect(callType, SIGNAL(currentIndexChanged(int)), this, SLOT(chgXcmpCallCtrlType(int)));
    setObjectName(tr8("Параметры"));
    setDefaults();
}

void WDevRadioSm::setDefaults()
{
    form->setDefaults();
}

void WDevRadioSm::chgXcmpCallCtrlType(int row)
{
    // Row -1 of an empty selection has no item data, so ok stays false and the boxes are disabled,
    // as for "Off".
    bool ok = false;
    const uint value = form->control<QComboBox>("comboCallType")->itemData(row).toUInt(&ok);
    for (const char *key : IdKeys)
        form->control(QLatin1String(key))->setEnabled(ok && value != 0);
}

void WDevRadioSm::loadRecord(const uchar *record)
{
    // The section takes a writable pointer, hence the cast; the load hook only reads through it.
    form->load(TSection(const_cast<uchar *>(record), ImageLayout::RadioPort::Io.size));
}

bool WDevRadioSm::storeRecord(uchar *record)
{
    return form->store(TSection(record, ImageLayout::RadioPort::Io.size));
}
