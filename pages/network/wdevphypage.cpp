/*
 * Supplies the PHY tabs with empty load, store and default steps and with shared register and
 * level conversions.
 */
#include "wdevphypage.h"

#include "kit/thex.h"
#include "kit/wdevpage.h"

WDevPhyPage::WDevPhyPage(QWidget *parent, int serviceLevel)
    : QWidget(nullptr)
    , level(serviceLevel)
{
    WDevPage::initPage(this, parent);
}

void WDevPhyPage::load(const uchar *) { }

bool WDevPhyPage::store(uchar *)
{
    return true;
}

void WDevPhyPage::setDefaults() { }

uint WDevPhyPage::hexToInt(const QString &text)
{
    // Without the leading :: this would call itself.
    return ::hexToInt(text);
}

QString WDevPhyPage::intToHex(quint16 value)
{
    return ::intToHex(value, 4);
}

quint16 WDevPhyPage::registerNumber(int index)
{
    static const quint16 numbers[Entries] = {11, 10, 9, 18, 17, 174};
    return index >= 0 && index < Entries ? numbers[index] : 0;
}

PhyPwr WDevPhyPage::shownLevel(uint level)
{
    // Levels 0 to 4 pass unchanged; 5 and above give 5 m.
    return level <= PhyPwr140m ? PhyPwr(level) : PhyPwr5m;
}
