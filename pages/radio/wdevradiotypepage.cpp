#include "wdevradiotypepage.h"

#include <QVBoxLayout>

WDevRadioTypePage::WDevRadioTypePage(QWidget *parent, int level, int ownType, Variant variant)
    : WDevPage(parent, level)
    , type(ownType)
    , rule(variant)
{
    box = new QWidget(this);
    initPage(box, this);
    // As wide as the page and as tall as its rows: the page already holds
    // the prescribed height, and a second one would count as rows to fit.
    box->setMinimumHeight(0);
    layout()->addWidget(box);
    box->setEnabled(false);
}

bool WDevRadioTypePage::isActive() const
{
    return box->isEnabledTo(this);
}

void WDevRadioTypePage::slRad(quint16 word)
{
    const int chosen = word & 0xFF;
    const int model = word >> 8;
    if (chosen != type) {
        box->setEnabled(false);
        remembered = NoModel;
        return;
    }
    if (isActive() && (rule == Plain || model == remembered))
        return;
    if (rule == ByModel)
        remembered = model;
    box->setEnabled(true);
    setDefaults();
}

void WDevRadioTypePage::load(const uchar *record)
{
    if (isActive())
        loadRecord(record);
    else
        setDefaults();
}

bool WDevRadioTypePage::store(uchar *record)
{
    return !isActive() || storeRecord(record);
}

void WDevRadioTypePage::loadRecord(const uchar *) { }

bool WDevRadioTypePage::storeRecord(uchar *)
{
    return true;
}
