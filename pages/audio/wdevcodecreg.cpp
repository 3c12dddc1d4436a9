/*
 * Shows a block of codec registers as labelled hexadecimal fields and writes them back as value
 * and address pairs. One table drives it all: its order is both the order on screen and the order
 * in the section, and it supplies labels, addresses and defaults. Loading takes just the values
 * from the section, while saving writes values from the fields and addresses from the table.
 */
#include "wdevcodecreg.h"

#include "kit/tform.h"
#include "kit/thex.h"
#include "kit/ttexts.h"
#include "kit/wdevpage.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>

namespace {

struct TCodecPair
{
    const char *label;
    quint8 address;
    quint8 value; // the default
};

// Pair i takes bytes 2 * i (value) and 2 * i + 1 (address), so moving a row moves its place in the
// record. The index is not the address: pair 3 is register 0x65.
const TCodecPair CodecPairs[WDevCodecReg::Pairs] = {
    {"Page", 0x00, 0x00},    {"Rst", 0x01, 0x80},     {"Rate", 0x02, 0x00},
    {"Clk", 0x65, 0x00},     {"Div", 0x66, 0x00},     {"PLL J", 0x04, 0x20},
    {"PLL HD", 0x05, 0x1E},  {"PLL LD", 0x06, 0x00},  {"PLL R", 0x0B, 0x01},
    {"PLL", 0x03, 0x91},     {"Path", 0x07, 0x0A},    {"Srl A", 0x08, 0xC0},
    {"Srl B", 0x09, 0x40},   {"Flt", 0x0C, 0x50},     {"Power 1", 0x25, 0xE0},
    {"Power 2", 0x26, 0x06}, {"Power 3", 0x28, 0x80}, {"Power 4", 0x2A, 0x4A},
    {"DAC L", 0x2B, 0x00},   {"DAC R", 0x2C, 0x00},
};

// The page and reset registers are shown, not edited.
const int FixedPairs = 2;

} // namespace

WDevCodecReg::WDevCodecReg(QWidget *parent, int id, const TSection &codecSection, int level)
    : WWinEdit(parent, id)
    , section(codecSection)
{
    setWindowIcon(QIcon(QStringLiteral(":/images/codec.png")));

    // Two groups of label, "0x" and field; pair i in row i / 2, odd pairs right.
    QWidget *page = TForm::newPage();
    QWidget *grid = WDevPage::createGrid(page, {0.2, 0.08, 0.17, 0.2, 0.08, 0.17});
    for (int i = 0; i < Pairs; ++i) {
        // Pair 5 gives column 3, the right group, and lands in row 2 beside pair 4.
        const int column = (i % 2) * 3;
        QLineEdit *edit = newHexEdit(grid, 2, 40);
        edit->setObjectName(QStringLiteral("editReg%1").arg(i));
        edit->setEnabled(i >= FixedPairs);
        WDevPage::addGridWidget(grid, column, new QLabel(tr8(CodecPairs[i].label), grid),
                                Qt::AlignLeft);
        WDevPage::addGridWidget(grid, column + 1, new QLabel(tr8("0x"), grid),
                                Qt::AlignRight);
        WDevPage::addGridWidget(grid, column + 2, edit, Qt::AlignLeft);
        edits[i] = edit;
    }
    auto *layout = static_cast<QGridLayout *>(grid->layout());
    for (int row = 0; row < layout->rowCount(); ++row)
        layout->setRowMinimumHeight(row, 20);
    WDevPage::addPart(page, grid);
    setForm(page);

    // Comes last because load and slDefault write to all of edits, which the loop above has to
    // fill first.
    start(level);
}

quint8 WDevCodecReg::registerOf(int pair)
{
    // An index outside the table gives 0, which is also the address of pair 0, so the result alone
    // does not tell them apart.
    return pair >= 0 && pair < Pairs ? CodecPairs[pair].address : 0;
}

void WDevCodecReg::slDefault()
{
    for (int i = 0; i < Pairs; ++i)
        edits[i]->setText(intToHex(CodecPairs[i].value, 2));
}

// The stored addresses are not read: the table's go back on save.
void WDevCodecReg::load()
{
    for (int i = 0; i < Pairs; ++i)
        edits[i]->setText(intToHex(section.u8(2 * i), 2));
}

bool WDevCodecReg::store()
{
    // The disabled fields of the first two pairs are written as well, with the value they were
    // loaded with or their default.
    for (int i = 0; i < Pairs; ++i) {
        // One digit is its value, an empty field 0, and so they show.
        section.setU8(2 * i, quint8(hexValue(edits[i])));
        section.setU8(2 * i + 1, CodecPairs[i].address);
    }
    return true;
}
