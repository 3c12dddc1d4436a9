#include "wdevnetarp.h"

#include "kit/tform.h"
#include "kit/ttexts.h"

#include <QIcon>

WDevNetArp::WDevNetArp(QWidget *parent, int id, const TSection &netSection, int level)
    : WWinEdit(parent, id)
{
    setWindowIcon(QIcon(QStringLiteral(":/images/arp.png")));
    auto *form = new TForm(TForm::newPage(), level);
    form->add({TField::spin("spinHold", tr8("Время хранения адреса, 1..65535 сек.") + ':', 0,
                            TEncoding::U16, 1, 65535)
                   .byDefault(120)});
    setForm(form, netSection.sub(ImageLayout::NetArp.within(ImageLayout::Net)));
    start(level);
}
