/*
 * Builds a one-page form of six 32-bit hexadecimal fields laid end to end, binds it to the given
 * section and then starts the window.
 */
#include "wdevmac.h"

#include "kit/tform.h"
#include "kit/ttexts.h"

#include <QIcon>

WDevMac::WDevMac(QWidget *parent, int id, const TSection &section, int level)
    : WWinEdit(parent, id)
{
    setWindowIcon(QIcon(QStringLiteral(":/images/link.png")));
    auto *form = new TForm(TForm::newPage(), level, {0.65, 0.05, 0.3});
    form->setTitle(tr8("Регистры") + tr8(" ETHERNET MAC"));
    QList<TField> fields;
    int offset = 0;
    // The list order is the storage order: FFR lands at offset 0, FLOW at 4 and RTP at 20.
    for (const char *name : {"FFR", "FLOW", "HTH", "HTL", "VLAN", "RTP"}) {
        fields << TField::hex(name, tr8(name), offset, TEncoding::U32, 8, 80);
        offset += 4;
    }
    form->add(fields);
    setForm(form, section);
    start(level);
}
