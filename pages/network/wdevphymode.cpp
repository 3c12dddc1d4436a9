/*
 * Presents cable mode, speed and duplex, and transmit level as three combo boxes whose item data
 * are the enum values. A change of selection runs through a chg slot, which emits the value for
 * the other tab. Values coming in run through the sl slots and follow, which selects an item only
 * if the box shows something else. The fields have no encoding, since this page holds no bytes of
 * the record.
 */
#include "wdevphymode.h"

#include "kit/tform.h"
#include "kit/ttexts.h"
#include "kit/wdevpage.h"

#include <QComboBox>

namespace {

// The choices run by cable length, not by value: 5 m comes first with value 1, and 150 m last with
// value 0.
QList<TChoice> levelChoices()
{
    QList<TChoice> choices;
    const struct
    {
        const char *length;
        PhyPwr value;
    } levels[] = {{"5 ", PhyPwr5m}, {"80 ", PhyPwr80m}, {"100 ", PhyPwr100m},
                  {"140 ", PhyPwr140m}, {"150 ", PhyPwr150m}};
    for (const auto &level : levels)
        choices << TChoice {tr8(level.length) + tr8("м"), level.value};
    return choices;
}

// An index of -1 would read as 0, which is a real value in all three enums, so callers check the
// index first.
uint itemValue(const QComboBox *box, int index)
{
    return box->itemData(index, Qt::UserRole).toUInt();
}

// Shown already, the value changes nothing: that ends the exchange between
// the tabs.
void follow(QComboBox *box, uint value)
{
    if (WDevPage::comboValue(box) != value)
        WDevPage::setComboValue(box, value);
}

} // namespace

WDevPhyMode::WDevPhyMode(QWidget *parent, int level)
    : WDevPhyPage(parent, level)
    , form(new TForm(this, level))
{
    form->add({
        TField::combo("cbMdi", tr8("Режима подключения"), 0, TEncoding::None,
                      {{tr8("Автоматический"), PhyMdiAuto},
                       {tr8("Прямой кабель"), PhyMdiStraight},
                       {tr8("Перекрестный кабель"), PhyMdiCrossed}})
            .byDefault(PhyMdiAuto),
        TField::combo("cbNeg", tr8("Режима работы"), 0, TEncoding::None,
                      {{tr8("10Base-T,Half-Duplex"), PhyNeg10Half},
                       {tr8("10Base-T,Full-Duplex"), PhyNeg10Full},
                       {tr8("100Base-TX,Half-Duplex"), PhyNeg100Half},
                       {tr8("100Base-TX,Full-Duplex"), PhyNeg100Full},
                       {tr8("10Base-T,Half or Full-Duplex"), PhyNeg10Any},
                       {tr8("100Base-TX,Half or Full-Duplex"), PhyNeg100Any},
                       {tr8("10/100Base-TX,Half-Duplex"), PhyNegAnyHalf},
                       {tr8("10/100Base-TX,Half or Full-Duplex"), PhyNegAny}})
            .byDefault(PhyNegAny),
        TField::combo("cbPwr", tr8("Уровень TX (макс. длина кабеля)"), 0, TEncoding::None,
                      levelChoices())
            .byDefault(PhyPwr150m),
    });
    cbMdi = form->control<QComboBox>("cbMdi");
    cbNeg = form->control<QComboBox>("cbNeg");
    cbPwr = form->control<QComboBox>("cbPwr");
    // The boxes have to exist before they can be connected, so this follows the lookups.
    connect(cbMdi, SIGNAL(currentIndexChanged(int)), this, SLOT(chgMdi(int)));
    connect(cbNeg, SIGNAL(currentIndexChanged(int)), this, SLOT(chgNeg(int)));
    connect(cbPwr, SIGNAL(currentIndexChanged(int)), this, SLOT(chgPwr(int)));
    setObjectName(tr8("Режимы"));
    setDefaults();
}

void WDevPhyMode::setDefaults()
{
    form->setDefaults();
    // A box that the form has just changed has already announced itself, so its value goes out
    // twice; the repeat is harmless to a slot that ignores a value already shown.
    chgMdi(cbMdi->currentIndex());
    chgNeg(cbNeg->currentIndex());
    chgPwr(cbPwr->currentIndex());
}

void WDevPhyMode::slMdi(PhyMdi value)
{
    follow(cbMdi, uint(value));
}

void WDevPhyMode::slNeg(PhyNeg value)
{
    follow(cbNeg, uint(value));
}

void WDevPhyMode::slPwr(PhyPwr value)
{
    // The level is mapped before the comparison: 6 counts as 5 m, so a box already on 5 m stays
    // put and emits nothing.
    follow(cbPwr, uint(shownLevel(value)));
}

void WDevPhyMode::chgMdi(int index)
{
    if (index >= 0)
        emit sgMdi(PhyMdi(itemValue(cbMdi, index)));
}

void WDevPhyMode::chgNeg(int index)
{
    if (index >= 0)
        emit sgNeg(PhyNeg(itemValue(cbNeg, index)));
}

void WDevPhyMode::chgPwr(int index)
{
    // The value comes from the item data, not the row: row 1, "80 м", emits 2.
    if (index >= 0)
        emit sgPwr(PhyPwr(itemValue(cbPwr, index)));
}
