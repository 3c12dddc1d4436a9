/*
 * Shows sixteen name boxes in a grid and moves their texts to and from the wide-character name
 * fields of a radio IO record. The radio model remembered by the base page decides how many boxes
 * can be edited and what they say by default. Load and store go through all sixteen, the disabled
 * ones included.
 */
#include "wdevradiosmch.h"

#include "wdevradiomode.h"

#include "kit/ttexts.h"

#include "layout/tsection.h"

#include <QLabel>
#include <QLineEdit>

namespace {

QString unusedName()
{
    return QStringLiteral("Ch--: ") + tr8("Канал --");
}

// Code 0 carries the name of the last channel.
QString defaultName(int code, int channels)
{
    // With 8 channels, code 0 is numbered 8 after the word and code 5 is numbered 5.
    return QStringLiteral("Ch%1: ").arg(code) + tr8("Канал")
        + QStringLiteral(" %1").arg(code == 0 ? channels : code);
}

} // namespace

WDevRadioSmCh::WDevRadioSmCh(QWidget *parent, int level)
    : WDevRadioTypePage(parent, level, WDevRadioMode::TypeIo, ByModel)
{
    QWidget *grid = createGrid(formBox(), {0.1, 0.4, 0.1, 0.4});
    const QString title = tr8("Название") + QStringLiteral(", %1 ").arg(int(NameLength))
        + tr8("символов");
    for (int column = 0; column < 4; ++column)
        addGridWidget(grid, column, new QLabel(column % 2 ? title : tr8("№"), grid),
                      Qt::AlignCenter);
    const int width = int(grid->width() * 0.4) - 2;
    for (int code = 0; code < ChannelCount; ++code) {
        // Even codes take columns 0 and 1, odd codes columns 2 and 3.
        const int column = code % 2 * 2;
        addGridWidget(grid, column, new QLabel(QString::number(code), grid), Qt::AlignCenter);
        editName[code] = new QLineEdit(grid);
        editName[code]->setObjectName(QStringLiteral("editName%1").arg(code));
        editName[code]->setMaxLength(NameLength);
        editName[code]->setFixedSize(width, 20);
        addGridWidget(grid, column + 1, editName[code], Qt::AlignCenter);
    }
    addPart(formBox(), grid);
    setObjectName(tr8("Каналы"));
    setDefaults();
}

int WDevRadioSmCh::channelsOf(int model)
{
    return model == 1 || model == 4 ? 8 : 16;
}

void WDevRadioSmCh::setDefaults()
{
    for (QLineEdit *edit : editName) {
        // All boxes are reset first, so a change from 16 channels to 8 leaves codes 8 to 15
        // disabled with the placeholder.
        edit->setEnabled(false);
        edit->setText(unusedName());
    }
    // The constructor's call ends here, as the base starts the page disabled.
    if (!isActive())
        return;
    const int channels = channelsOf(model());
    for (int code = 0; code < channels; ++code) {
        editName[code]->setEnabled(true);
        editName[code]->setText(defaultName(code, channels));
    }
}

void WDevRadioSmCh::loadRecord(const uchar *record)
{
    const TSection io(const_cast<uchar *>(record), ImageLayout::RadioPort::Io.size);
    for (int code = 0; code < ChannelCount; ++code) {
        const TSection name = io.sub(ImageLayout::RadioIo::Name, code);
        editName[code]->setText(wideFieldToText(name.data(), NameUnits));
    }
}

bool WDevRadioSmCh::storeRecord(uchar *record)
{
    const TSection io(record, ImageLayout::RadioPort::Io.size);
    for (int code = 0; code < ChannelCount; ++code) {
        const TSection name = io.sub(ImageLayout::RadioIo::Name, code);
        // A disabled box stores the text it shows, placeholder included.
        textToWideField(editName[code]->text(), name.data(), NameUnits);
    }
    return true;
}
