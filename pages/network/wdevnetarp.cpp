#include "wdevnetarp.h"

#include "tnetform.h"

#include "kit/wdevpage.h"

#include <QIcon>
#include <QSpinBox>
#include <QtEndian>

WDevNetArp::WDevNetArp(QWidget *parent, int id, uchar *netSection, int level)
    : WWinEdit(parent, id)
    , section(netSection)
{
    setWindowIcon(QIcon(QStringLiteral(":/images/arp.png")));

    QWidget *form = TNetForm::createForm();
    QWidget *group = TNetForm::createGroup(form);
    spinHold = TNetForm::createSpin(group, 1, 65535);
    WDevPage::addRow(group,
                     QString::fromUtf8("Время хранения адреса, 1..65535 сек.") + QStringLiteral(":"),
                     spinHold);
    WDevPage::addPart(form, group);
    setForm(form);

    start(level);
}

void WDevNetArp::slDefault()
{
    spinHold->setValue(120);
}

void WDevNetArp::load()
{
    spinHold->setValue(qFromLittleEndian<quint16>(section));
}

bool WDevNetArp::store()
{
    qToLittleEndian<quint16>(quint16(spinHold->value()), section);
    return true;
}
