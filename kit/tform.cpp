/*
 * Turns a list of declared fields into rows of controls and moves their values between those
 * controls and the bytes of a record. add() must come first: it makes one control per field and
 * files it under the field's key, and setDefaults(), load() and store() then walk the same
 * declarations and look the controls up again. Numbers pass through three steps, the encoding in
 * the record, the bit range within the number and the kind of control, while texts go straight
 * between the record and a line edit. Page hooks run after the fields in each direction.
 */
#include "tform.h"

#include "tfieldvalidator.h"
#include "thex.h"
#include "tipaddredit.h"
#include "tstepped.h"
#include "ttexts.h"
#include "wdevpage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const int RowHeight = 20;

// An encoding that holds no number reads as 0. An Ip4 address is read just as a U32 is, so the
// address control gets the number in that byte order.
quint32 readNumber(const TSection &record, const TField &field)
{
    switch (field.encoding) {
    case TEncoding::U8:
        return record.u8(field.offset);
    case TEncoding::U16:
        return record.u16(field.offset);
    case TEncoding::U16Be:
        return record.u16be(field.offset);
    case TEncoding::U32:
    case TEncoding::Ip4:
        return record.u32(field.offset);
    case TEncoding::U32Be:
        return record.u32be(field.offset);
    default:
        return 0;
    }
}

// The narrower encodings keep only the low bits: 0x12345 written as U16 stores 0x2345. The section
// is const but the bytes it refers to are not, so this changes the record handed in.
void writeNumber(const TSection &record, const TField &field, quint32 value)
{
    switch (field.encoding) {
    case TEncoding::U8:
        record.setU8(field.offset, quint8(value));
        break;
    case TEncoding::U16:
        record.setU16(field.offset, quint16(value));
        break;
    case TEncoding::U16Be:
        record.setU16be(field.offset, quint16(value));
        break;
    case TEncoding::U32:
    case TEncoding::Ip4:
        record.setU32(field.offset, value);
        break;
    case TEncoding::U32Be:
        record.setU32be(field.offset, value);
        break;
    default:
        break;
    }
}

// The field's size counts bytes, while the wide conversion counts 16-bit units, hence the half: a
// size of 32 gives 16 units.
QString readText(const TSection &record, const TField &field)
{
    const TSection bytes = record.sub(field.offset, field.size);
    if (field.encoding == TEncoding::Utf16)
        return WDevPage::wideFieldToText(bytes.data(), field.size / 2);
    return WDevPage::fieldToText(bytes.data(), field.size);
}

void writeText(const TSection &record, const TField &field, const QString &text)
{
    const TSection bytes = record.sub(field.offset, field.size);
    if (field.encoding == TEncoding::Utf16)
        WDevPage::textToWideField(text, bytes.data(), field.size / 2);
    else
        WDevPage::textToField(text, bytes.data(), field.size);
}

// The bit range of a bits() field, in place.
quint32 rangeMask(const TField &field)
{
    // Three bits from bit 4 give (8 - 1) << 4 = 0x70. The count must stay below 32, since shifting
    // a 32-bit one by 32 is undefined.
    return ((1u << field.bitCount) - 1) << field.bitIndex;
}

// With the mask 0x70, a stored 0x5A gives 0x50 >> 4 = 5. A field without a bit count takes the
// whole number.
quint32 fromRange(const TField &field, quint32 value)
{
    return field.bitCount > 0 ? (value & rangeMask(field)) >> field.bitIndex : value;
}

// Bits outside the range come from the stored number: with the mask 0x70, putting 2 into 0x5A
// gives 0x0A | 0x20 = 0x2A. A value too large for the range loses its upper bits rather than
// spilling into its neighbours.
quint32 intoRange(const TField &field, quint32 stored, quint32 value)
{
    if (field.bitCount <= 0)
        return value;
    return (stored & ~rangeMask(field)) | ((value << field.bitIndex) & rangeMask(field));
}

// The encoding decides, not the control, and load() and store() then cast to QLineEdit: a field
// with a text encoding must be declared with a Line control.
bool isText(const TField &field)
{
    return field.encoding == TEncoding::Latin1 || field.encoding == TEncoding::Utf16;
}

// The casts are unchecked and rely on add() having made the control from the same field.control; a
// new kind of control needs its case here, in takeNumber() and in add().
void showNumber(QWidget *control, const TField &field, quint32 value)
{
    switch (field.control) {
    case TControl::Spin:
        // The spin box clamps to its range, so a stored number outside it shows as the nearest
        // bound, and the next store writes that bound.
        static_cast<QSpinBox *>(control)->setValue(int(value));
        break;
    case TControl::Combo:
        WDevPage::setComboValue(static_cast<QComboBox *>(control), value);
        break;
    case TControl::Check:
        static_cast<QCheckBox *>(control)->setChecked(
            field.bitIndex < 0 ? (value & 1) != 0 : ((value >> field.bitIndex) & 1) != 0);
        break;
    case TControl::Address:
        static_cast<TIpAddrEdit *>(control)->setAddress(value);
        break;
    case TControl::Hex:
        static_cast<QLineEdit *>(control)->setText(intToHex(value, field.maximum));
        break;
    case TControl::Timer:
        static_cast<QDoubleSpinBox *>(control)->setValue(double(value) * TimerTickMs);
        break;
    case TControl::Line:
        break;
    }
}

// The value the control holds; false when it does not read (an address).
bool takeNumber(QWidget *control, const TField &field, quint32 stored, quint32 &value)
{
    switch (field.control) {
    case TControl::Spin:
        value = quint32(static_cast<QSpinBox *>(control)->value());
        return true;
    case TControl::Combo:
        value = WDevPage::comboValue(static_cast<QComboBox *>(control));
        return true;
    case TControl::Check: {
        const bool on = static_cast<QCheckBox *>(control)->isChecked();
        if (field.bitIndex < 0) {
            value = on ? 1 : 0;
        } else {
            // The result is the whole stored number with one bit changed: with bit 1, a stored
            // 0x05 becomes 0x07 when checked and stays 0x05 when not.
            const quint32 bit = 1u << field.bitIndex;
            value = on ? (stored | bit) : (stored & ~bit);
        }
        return true;
    }
    case TControl::Address:
        return static_cast<TIpAddrEdit *>(control)->address(value);
    case TControl::Hex:
        // Reading may rewrite the control: hexValue() first fills a half-typed text up to its full
        // digits.
        value = hexValue(static_cast<QLineEdit *>(control));
        return true;
    case TControl::Timer:
        value = timerTicks(static_cast<QDoubleSpinBox *>(control)->value());
        return true;
    case TControl::Line:
        return true;
    }
    return true;
}

} // namespace

TForm::TForm(QWidget *page, int serviceLevel, const QList<double> &gridColumns)
    : QObject(page)
    , host(page)
    , level(serviceLevel)
    , columns(gridColumns)
{
}

// The page has no parent yet, so the caller owns it until it is put into another widget.
QWidget *TForm::newPage(int width)
{
    auto *page = new QWidget;
    page->setFixedWidth(width);
    page->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->setAlignment(Qt::AlignTop);
    return page;
}

// Finds the group's grid or makes it on first use. Fields of one group need not be adjacent:
// groups 1, 2, 1 give two grids, the third field joining the first. A negative spacing leaves what
// createGrid set.
QWidget *TForm::groupGrid(int group)
{
    for (const auto &entry : qAsConst(groups)) {
        if (entry.first == group)
            return entry.second;
    }
    QWidget *grid = WDevPage::createGrid(host, columns);
    auto *layout = static_cast<QGridLayout *>(grid->layout());
    if (rowSpacing >= 0)
        layout->setVerticalSpacing(rowSpacing);
    if (columnSpacing >= 0)
        layout->setHorizontalSpacing(columnSpacing);
    if (gridMargins)
        layout->setContentsMargins(*gridMargins);
    // Tested before the new grid is listed, so that only the first group gets the title, and gets
    // it ahead of its rows.
    if (groups.isEmpty())
        WDevPage::addTitle(grid, title);
    groups << qMakePair(group, grid);
    return grid;
}

void TForm::add(const QList<TField> &fields)
{
    // The groups are placed on the page once their rows are there.
    Q_ASSERT_X(groups.isEmpty(), "TForm", "add is called once per form");
    for (const TField &field : fields) {
        QWidget *grid = groupGrid(field.group);
        // Text controls are as wide as the control column less 2 pixels.
        const int columnWidth = columns.size() > 1 ? int(grid->width() * columns.at(1)) - 2 : 0;
        QWidget *control = nullptr;
        switch (field.control) {
        case TControl::Spin: {
            auto *spin = new TStepSpinBox(grid);
            spin->setSingleStep(field.step);
            spin->setRange(field.minimum, field.maximum);
            spin->setFixedSize(60, RowHeight);
            control = spin;
            break;
        }
        case TControl::Combo: {
            auto *combo = new QComboBox(grid);
            for (const TChoice &choice : field.choices)
                combo->addItem(choice.text, choice.value);
            combo->setFixedSize(columnWidth, RowHeight);
            control = combo;
            break;
        }
        case TControl::Check: {
            auto *box = new QCheckBox(grid);
            box->setFixedSize(20, RowHeight);
            control = box;
            break;
        }
        case TControl::Line: {
            auto *edit = new QLineEdit(grid);
            // The limit on typing is maximum, in characters; size is the field's room in the
            // record, in bytes.
            edit->setMaxLength(field.maximum);
            TFieldValidator::hold(edit, field.textKind, field.size);
            if (field.password)
                edit->setEchoMode(QLineEdit::Password);
            edit->setFixedSize(columnWidth, RowHeight);
            control = edit;
            break;
        }
        case TControl::Address: {
            auto *edit = new TIpAddrEdit(grid, IpAddrAddress, 16);
            edit->setFixedSize(columnWidth, RowHeight);
            control = edit;
            break;
        }
        case TControl::Hex:
            Q_ASSERT_X(columns.size() >= 3, "TForm", "a hex field takes the second and third columns");
            // Here maximum is the number of digits, not a greatest value, just as showNumber()
            // passes it to intToHex().
            control = newHexEdit(grid, field.maximum, field.width);
            break;
        case TControl::Timer: {
            QDoubleSpinBox *spin = newTimerSpin(grid, field.minimum, field.maximum);
            spin->setFixedSize(60, RowHeight);
            control = spin;
            break;
        }
        }
        control->setObjectName(QLatin1String(field.key));
        // Keys must be unique within a form: a second insert under the same key replaces the first
        // control, and both fields would then find the later one.
        controls.insert(QLatin1String(field.key), control);
        declared << field;
        if (levelIn(field.levels, level)) {
            // The label goes in without a control, so that the prefix and the edit can be set side
            // by side in columns 1 and 2.
            const bool hex = field.control == TControl::Hex;
            WDevPage::addRow(grid, field.label, hex ? nullptr : control);
            if (hex) {
                WDevPage::addGridWidget(grid, 1, new QLabel(tr8("0x"), grid), Qt::AlignRight);
                WDevPage::addGridWidget(grid, 2, control, Qt::AlignLeft);
            }
        } else {
            // Out of the form at this level, but it keeps its value for the store.
            control->setEnabled(false);
            control->hide();
        }
    }
    for (int i = 0; i < groups.size(); ++i) {
        if (separated && i > 0)
            WDevPage::addSeparator(host);
        WDevPage::addPart(host, groups.at(i).second);
    }
}

// Fields with no encoding are set here too, though load() and store() pass them by.
void TForm::setDefaults()
{
    for (const TField &field : qAsConst(declared)) {
        QWidget *widget = control(QLatin1String(field.key));
        if (field.control == TControl::Line)
            static_cast<QLineEdit *>(widget)->setText(field.text);
        else
            showNumber(widget, field, quint32(field.value));
    }
    for (const auto &hook : qAsConst(defaultHooks))
        hook();
}

// A field with no encoding keeps what its control shows. Controls hidden at this level are loaded
// as well, which is how store() can write their values back.
void TForm::load(const TSection &record)
{
    for (const TField &field : qAsConst(declared)) {
        QWidget *widget = control(QLatin1String(field.key));
        if (field.encoding == TEncoding::None)
            continue;
        if (isText(field))
            static_cast<QLineEdit *>(widget)->setText(readText(record, field));
        else
            showNumber(widget, field, fromRange(field, readNumber(record, field)));
    }
    for (const auto &hook : qAsConst(loadHooks))
        hook(record);
}

bool TForm::store(const TSection &record)
{
    QByteArray copy = record.toByteArray();
    // The section refers to the bytes of copy, so copy must outlive it.
    const TSection work(copy);
    for (const TField &field : qAsConst(declared)) {
        QWidget *widget = control(QLatin1String(field.key));
        if (field.encoding == TEncoding::None)
            continue;
        if (isText(field)) {
            writeText(work, field, static_cast<QLineEdit *>(widget)->text());
            continue;
        }
        quint32 value = 0;
        // Read from the working copy, not the record, so that fields sharing one number build on
        // each other: the second check box of a byte sees the bit the first has just written.
        const quint32 stored = readNumber(work, field);
        if (!takeNumber(widget, field, stored, value))
            return false;
        writeNumber(work, field, intoRange(field, stored, value));
    }
    // Hooks see the fields already written and can overwrite them; the first to refuse keeps the
    // later ones from running.
    for (const auto &hook : qAsConst(storeHooks)) {
        if (!hook(work))
            return false;
    }
    record.copyFrom(work);
    return true;
}
