#include "wdevnetchdhcp.h"

#include "tnettypes.h"

#include "kit/tform.h"
#include "kit/ttexts.h"

#include "layout/timagelayout.h"

#include <QSignalBlocker>
#include <QSpinBox>

WDevNetChDhcp::WDevNetChDhcp(QWidget *parent, int level)
    : WDevPage(parent, level)
{
    registerNetTypes();
    QList<TField> fields = WDevNetDhcp::clientFields(0);
    fields[0] = fields[0].byDefault(QStringLiteral("R-740"));
    // Stored by the UDP port table, not here.
    fields.insert(1, TField::spin("spinPort", tr8("UDP ") + tr8("порт контроллера") + tr8(", 1..1000"),
                                  0, TEncoding::None, 1, 1000)
                         .shownAt(NetServiceLevels));
    form = new TForm(this, level);
    form->add(fields);
    spinPort = form->control<QSpinBox>("spinPort");
    connect(spinPort, SIGNAL(valueChanged(int)), this, SLOT(slSrcPort(int)));
    setObjectName(QStringLiteral("DHCP"));
    setDefaults();
}

void WDevNetChDhcp::setDefaults()
{
    const QSignalBlocker quiet(spinPort);
    const int port = spinPort->value();
    form->setDefaults();
    spinPort->setValue(port);
}

void WDevNetChDhcp::load(const uchar *part)
{
    form->load(TSection(const_cast<uchar *>(part), PartSize));
}

bool WDevNetChDhcp::store(uchar *part)
{
    return form->store(TSection(part, PartSize));
}

void WDevNetChDhcp::slSrcPort(int v)
{
    emit sgPortSrc(ImageLayout::UdpDhcp, quint16(v));
}

void WDevNetChDhcp::slPortSrc(quint8 app, quint16 v)
{
    // A port the control shows goes back to the table through slSrcPort:
    // loading, the addressing page sets row 0 to 68 before this page hears
    // the stored port. A port the control cannot show (0, a row not used, or
    // above 1000) keeps what it shows and sends nothing, so the table keeps
    // the addressing page's port.
    if (app != ImageLayout::UdpDhcp || v < spinPort->minimum() || v > spinPort->maximum())
        return;
    mirrorValue(spinPort, v);
}
