/*
 * Edits the GM radio record. The model number is decoded to a label as it is typed and to an
 * 8-byte descriptor when it is saved; both go through gmModel(), so they agree on the model. In
 * the record, byte 0 holds the RX choice, byte 1 is zero, bytes 2-3 hold the level, bytes 4-15 the
 * number without "MD", and the descriptor starts at byte 16.
 */
#include "wdevradiogm.h"

#include "wdevradiomode.h"

#include "kit/tfieldvalidator.h"
#include "kit/ttexts.h"
#include "layout/timagelayout.h"
#include "layout/tsection.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {

const int RowHeight = 20;
const int RecordSize = ImageLayout::RadioPort::Gm.size;
const int StoredLength = WDevRadioGm::NumberLength - 2; // the number without "MD"

// What a GM model number names: its model and the descriptor's row (-1: none).
struct GmModel
{
    int number;
    // An index into the rows of descriptor(), so those rows cannot be reordered without changing
    // these values. Several models share a row.
    int descriptor;
};

// Characters 3 .. 14 of the number (c0 .. c11) decide the model; the first
// two are not looked at.
GmModel gmModel(const QString &number)
{
    // Checked first, because the at() calls below rely on all twelve characters being there.
    if (number.size() != WDevRadioGm::NumberLength)
        return {0, -1};
    const QByteArray c = number.mid(2).toLatin1();
    if (c.at(0) != 'M' || c.at(1) != '2' || c.at(2) != '5')
        return {0, -1};
    struct Row
    {
        char c7, c8, c5;
        GmModel model;
    };
    // The three letters must match together. "MDM25RHF9AN5AE" has c7 'A', c8 'N' and c5 'F', which
    // gives model 360 and descriptor row 2.
    static const Row rows[] = {
        {'A', 'N', 'F', {360, 2}}, {'A', 'N', 'N', {380, 3}}, {'A', 'N', 'C', {340, 0}},
        {'A', 'A', 'C', {140, 0}}, {'A', 'A', 'F', {160, 1}}, {'C', 'K', 'F', {660, 2}},
        {'C', 'K', 'N', {1280, 3}}, {'C', 'K', 'C', {640, 0}},
    };
    for (const Row &row : rows) {
        if (c.at(7) == row.c7 && c.at(8) == row.c8 && c.at(5) == row.c5)
            return row.model;
    }
    return {0, -1};
}

} // namespace

WDevRadioGm::WDevRadioGm(QWidget *parent, int level)
    : WDevRadioTypePage(parent, level, WDevRadioMode::TypeGm, Plain)
{
    setObjectName(tr8("Параметры"));
    QWidget *grid = createGrid(formBox(), {0.7, 0.3});
    const int width = int(grid->width() * 0.3) - 2;

    number = new QLineEdit(grid);
    number->setObjectName(QStringLiteral("number"));
    number->setMaxLength(NumberLength);
    // "MD" is shown but not stored: the field's own start, so that the
    // characters shown are the characters kept.
    TFieldValidator::hold(number, TTextKind::Latin1, StoredLength, QStringLiteral("MD"));
    number->setAlignment(Qt::AlignLeft);
    number->setFixedSize(width, RowHeight);
    model = new QLabel(grid);
    model->setObjectName(QStringLiteral("model"));
    model->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    model->setFixedSize(width, RowHeight);
    rx = new QComboBox(grid);
    rx->setObjectName(QStringLiteral("rx"));
    rx->addItem(QStringLiteral("OFF"), 0);
    rx->addItem(QStringLiteral("VOX"), 1);
    rx->setFixedSize(width, RowHeight);
    // The constructor's level parameter hides the member of the same name, hence this->.
    this->level = new QSpinBox(grid);
    this->level->setObjectName(QStringLiteral("level"));
    this->level->setRange(0, 255);
    this->level->setAlignment(Qt::AlignRight);
    this->level->setFixedSize(70, RowHeight);

    addRow(grid, tr8("Номер модели радиостанции") + QLatin1String(", MDMxxxxxxxxxxx:"), number);
    addRow(grid, tr8("Модель радиостанции") + QLatin1String(":"), model);
    addRow(grid, tr8("Управление детектором сигнала") + QLatin1String(" RX:"), rx);
    addRow(grid, tr8("Уровень сигнала RX радиостанции") + QLatin1String(", 0..255 :"),
           this->level);
    addPart(formBox(), grid);

    connect(number, SIGNAL(textChanged(QString)), this, SLOT(chgModel(QString)));
    setDefaults();
}

QString WDevRadioGm::modelText(const QString &text)
{
    const GmModel found = gmModel(text);
    if (found.descriptor < 0)
        return tr8("Модель не определена");
    QString band;
    // The text still has its first two characters here, so c3 is at index 5; the length was
    // checked by gmModel(). 'R' gives "GM360 403-470 МГц", while a letter without a case gives
    // just "GM360".
    switch (text.at(5).toLatin1()) { // c3
    case 'B':
        band = QStringLiteral(" 29-36 ");
        break;
    case 'C':
        band = QStringLiteral(" 36-42 ");
        break;
    case 'D':
        band = QStringLiteral(" 42-50 ");
        break;
    case 'K':
        band = QStringLiteral(" 136-174 ");
        break;
    case 'R':
        band = QStringLiteral(" 403-470 ");
        break;
    case 'S':
        band = QStringLiteral(" 450-527 ");
        break;
    default:
        return QStringLiteral("GM") + QString::number(found.number);
    }
    return QStringLiteral("GM") + QString::number(found.number) + band + tr8("МГц");
}

QByteArray WDevRadioGm::descriptor(const QString &text)
{
    static const char *const rows[] = {
        "F790070052010301",
        "F790220852010301",
        "F790200852010301",
        "F790310852010600",
    };
    const int row = gmModel(text).descriptor;
    // Sixteen hex digits make eight bytes, the same length as the zeros for an unknown number, so
    // storeRecord() can copy either without checking.
    return row < 0 ? QByteArray(DescriptorSize, '\0') : QByteArray::fromHex(rows[row]);
}

void WDevRadioGm::chgModel(const QString &text)
{
    model->setText(modelText(text));
}

void WDevRadioGm::setDefaults()
{
    number->setText(QStringLiteral("MDM25RHF9AN5AE"));
    // setText() emits textChanged only when the text differs, so the label is refreshed
    // explicitly.
    chgModel(number->text());
    setComboValue(rx, 0);
    level->setValue(127);
}

void WDevRadioGm::loadRecord(const uchar *data)
{
    const TSection record(const_cast<uchar *>(data), RecordSize);
    number->setText(QStringLiteral("MD") + fieldToText(record.sub(4, StoredLength).data(), StoredLength));
    chgModel(number->text());
    setComboValue(rx, record.u8(0));
    // The stored level has 16 bits but the box ends at 255: a record holding 300 shows 255 and is
    // saved back as 255.
    level->setValue(int(qMin<quint32>(record.u16(2), 255)));
}

bool WDevRadioGm::storeRecord(uchar *data)
{
    const QString text = number->text();
    // Tested before the first write, so a refused save leaves the record as it was. Only the
    // length counts: a full-length number that names no model is saved with a zero descriptor.
    if (text.size() != NumberLength)
        return false;
    // The record is written whole.
    const TSection record(data, RecordSize);
    record.setU8(0, quint8(comboValue(rx)));
    record.setU8(1, 0);
    record.setU16(2, quint16(level->value()));
    textToField(text.mid(2), record.sub(4, StoredLength).data(), StoredLength);
    QByteArray bytes = descriptor(text);
    record.sub(16, DescriptorSize).copyFrom(TSection(bytes));
    return true;
}
