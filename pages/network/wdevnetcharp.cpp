/*
 * Edits one u16 through a TForm laid over the page's two bytes; holdField is static so that a
 * window without this page can build the same field.
 */
#include "wdevnetcharp.h"

#include "kit/tform.h"
#include "kit/ttexts.h"

WDevNetChArp::WDevNetChArp(QWidget *parent, int level)
    : WDevPage(parent, level)
{
    form = new TForm(this, level);
    form->add({holdField()});
    setObjectName(QStringLiteral("ARP"));
    setDefaults();
}

TField WDevNetChArp::holdField()
{
    return TField::spin("spinHold", tr8("Время хранения адреса, 1..65535 сек.") + ':', 0,
                        TEncoding::U16, 1, 65535)
        .byDefault(120);
}

void WDevNetChArp::load(const uchar *part)
{
    // TSection takes a writable pointer, as store needs one, hence the cast.
    form->load(TSection(const_cast<uchar *>(part), PartSize));
}

bool WDevNetChArp::store(uchar *part)
{
    return form->store(TSection(part, PartSize));
}

void WDevNetChArp::setDefaults()
{
    form->setDefaults();
}
