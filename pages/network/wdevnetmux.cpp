/*
 * Shows the channel routing as two rows of check boxes, one row per radio interface and one column
 * per channel. Each box reports through its row's QSignalMapper, which turns the change into a
 * channel index for slChkRad1 or slChkRad2. These slots clear the box of the other row, so a
 * channel goes to one interface at most, and two clear boxes mean not routed. The form reaches the
 * table through its default, load and store hooks.
 */
#include "wdevnetmux.h"

#include "kit/tform.h"
#include "kit/ttexts.h"
#include "kit/wdevpage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QSignalMapper>

namespace {

QString boldText(const char *text)
{
    return QStringLiteral("<b><bold>") + tr8(text) + QStringLiteral("</b>");
}

} // namespace

WDevNetMux::WDevNetMux(QWidget *parent, int id, const TSection &table, int level)
    : WWinEdit(parent, id)
    , mapRad1(new QSignalMapper(this))
    , mapRad2(new QSignalMapper(this))
{
    setWindowIcon(QIcon(QStringLiteral(":/images/mux.png")));

    // A table of check boxes, not rows of fields: the form carries it as hooks.
    auto *form = new TForm(TForm::newPage(), level);
    QWidget *grid = WDevPage::createGrid(form->page(), {});
    // The cast is unchecked and relies on createGrid giving the widget a QGridLayout.
    auto *layout = static_cast<QGridLayout *>(grid->layout());
    const int width = grid->width();
    // The first column takes a fifth of the width and the channels share three quarters. At 800
    // pixels with eight channels that is 158 for the first and 73 for each channel.
    layout->setColumnMinimumWidth(0, width / 5 - 2);
    for (int column = 1; column <= Channels; ++column)
        layout->setColumnMinimumWidth(column, int(width * 0.75 / Channels) - 2);

    WDevPage::addGridWidget(grid, 0, new QLabel(boldText("Интерфейс"), grid), Qt::AlignLeft);
    layout->addWidget(new QLabel(boldText("IP каналы"), grid), 0, 1, 1, Channels, Qt::AlignCenter);
    WDevPage::addGridWidget(grid, 0, new QLabel(boldText("контроллера"), grid), Qt::AlignLeft);
    for (int i = 0; i < Channels; ++i)
        WDevPage::addGridWidget(grid, i + 1, new QLabel(QString::number(i + 1), grid),
                                Qt::AlignCenter);

    // Each entry ties a row's label to its member array, mapper and slot; the loop below fills the
    // array through the pointer.
    const struct
    {
        const char *text;
        QCheckBox **boxes;
        QSignalMapper *mapper;
        const char *slot;
    } rows[] = {
        {"Радио 1", chkRad1, mapRad1, SLOT(slChkRad1(int))},
        {"Радио 2", chkRad2, mapRad2, SLOT(slChkRad2(int))},
    };
    for (const auto &row : rows) {
        WDevPage::addGridWidget(grid, 0, new QLabel(tr8(row.text), grid), Qt::AlignLeft);
        for (int i = 0; i < Channels; ++i) {
            auto *box = new QCheckBox(grid);
            box->setFixedSize(20, 20);
            WDevPage::addGridWidget(grid, i + 1, box, Qt::AlignCenter);
            connect(box, SIGNAL(stateChanged(int)), row.mapper, SLOT(map()));
            row.mapper->setMapping(box, i);
            row.boxes[i] = box;
        }
        // One connection per mapper is enough; inside the inner loop the slot would run once per
        // channel for a single click.
        connect(row.mapper, SIGNAL(mappedInt(int)), this, row.slot);
    }
    WDevPage::addPart(form->page(), grid);
    // The hooks use the pointers of all boxes, so the grid has to be complete before the form can
    // run them.
    form->onDefaults([this] { setDefaults(); });
    form->onLoad([this](const TSection &record) { loadTable(record); });
    form->onStore([this](const TSection &record) {
        storeTable(record);
        return true;
    });
    setForm(form, table);

    start(level);
}

void WDevNetMux::setDefaults()
{
    for (int i = 0; i < Channels; ++i) {
        // Only the first channel is routed, to radio 1; stored, the defaults read 0, 2, 2 and so
        // on.
        chkRad1[i]->setChecked(i == 0);
        chkRad2[i]->setChecked(false);
    }
}

void WDevNetMux::slChkRad1(int channel)
{
    // Clearing a box also arrives here, and must not touch the other row. Ticking radio 1 on a
    // channel set to radio 2 clears the radio 2 box; that change calls slChkRad2, which finds its
    // box clear and stops.
    if (channel >= 0 && channel < Channels && chkRad1[channel]->isChecked())
        chkRad2[channel]->setChecked(false);
}

void WDevNetMux::slChkRad2(int channel)
{
    if (channel >= 0 && channel < Channels && chkRad2[channel]->isChecked())
        chkRad1[channel]->setChecked(false);
}

void WDevNetMux::loadTable(const TSection &table)
{
    for (int i = 0; i < Channels; ++i) {
        chkRad1[i]->setChecked(table.u8(i) == Radio1);
        chkRad2[i]->setChecked(table.u8(i) == Radio2);
    }
}

// Any other stored byte opens clear and is saved as not routed.
void WDevNetMux::storeTable(const TSection &table) const
{
    for (int i = 0; i < Channels; ++i)
        table.setU8(i,
                    chkRad1[i]->isChecked()       ? Radio1
                        : chkRad2[i]->isChecked() ? Radio2
                                                  : NotRouted);
}
