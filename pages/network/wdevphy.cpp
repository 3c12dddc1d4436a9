/*
 * Puts two tabs over one PHY record and connects their cable, duplex and level signals crosswise,
 * so that a change on either tab shows on the other.
 */
#include "wdevphy.h"

#include "wdevphymode.h"
#include "wdevphyreg.h"

#include "kit/tlevels.h"

#include <QIcon>
#include <QTabWidget>

WDevPhy::WDevPhy(QWidget *parent, int id, const TSection &section, int level)
    : WWinTabs(parent, id, section, Accepts)
{
    setWindowIcon(QIcon(QStringLiteral(":/images/phy.png")));
    mode = new WDevPhyMode(tabs(), level);
    reg = new WDevPhyReg(tabs(), level);
    // Both pages get the same 24 bytes from offset 0. They do not compete, because the mode page
    // inherits a store that writes nothing.
    addPage(mode, 0, WDevPhyPage::RecordSize);
    addPage(reg, 0, WDevPhyPage::RecordSize);

    // Each slot does nothing for a value already shown, which ends the echo.
    connect(mode, SIGNAL(sgMdi(enum PhyMdi)), reg, SLOT(slMdi(enum PhyMdi)));
    connect(mode, SIGNAL(sgNeg(enum PhyNeg)), reg, SLOT(slNeg(enum PhyNeg)));
    connect(mode, SIGNAL(sgPwr(enum PhyPwr)), reg, SLOT(slPwr(enum PhyPwr)));
    connect(reg, SIGNAL(sgMdi(enum PhyMdi)), mode, SLOT(slMdi(enum PhyMdi)));
    connect(reg, SIGNAL(sgNeg(enum PhyNeg)), mode, SLOT(slNeg(enum PhyNeg)));
    connect(reg, SIGNAL(sgPwr(enum PhyPwr)), mode, SLOT(slPwr(enum PhyPwr)));

    // At level 0 neither showPage call is made.
    if (level != 0) {
        showPage(mode, true);
        showPage(reg, netServiceLevel(level));
    }
    start(level);
}
