/*
 * Shows the single field described by WDevNetChArp::holdField in a window of its own, bound to the
 * NetArp span inside the network section.
 */
#include "wdevnetarp.h"

#include "wdevnetcharp.h"

#include "kit/tform.h"

#include <QIcon>

WDevNetArp::WDevNetArp(QWidget *parent, int id, const TSection &netSection, int level)
    : WWinEdit(parent, id)
{
    setWindowIcon(QIcon(QStringLiteral(":/images/arp.png")));
    auto *form = new TForm(TForm::newPage(), level);
    form->add({WDevNetChArp::holdField()});
    setForm(form, netSection.sub(ImageLayout::NetArp.within(ImageLayout::Net)));
    start(level);
}
