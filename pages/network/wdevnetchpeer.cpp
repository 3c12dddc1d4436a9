/*
 * Holds what the pages of a connection protocol share: the destination, the source port, and the
 * switching of these parts by protocol and mode. A derived constructor builds its parameter part
 * and hands it to finish(), after which the slots may be called. The enabled state of the parts is
 * the working state: active() and destinationUsed() read it, the change handlers send nothing from
 * an unused part, and storePeer() derives the server flag from it. For that reason parts are
 * enabled or disabled before values are set or sent.
 */
#include "wdevnetchpeer.h"

#include "kit/tipaddredit.h"
#include "kit/ttexts.h"

#include <QSpinBox>

namespace {

const quint16 ServerPortShown = 30010; // what the destination port shows in server mode

} // namespace

WDevNetChPeer::WDevNetChPeer(QWidget *parent, int level, NetProtocol servedProtocol,
                             quint8 id, const char *transport)
    : WDevPage(parent, level)
    , serves(servedProtocol)
    , portId(id)
{
    registerNetTypes();
    const QList<double> columns = {0.7, 0.3};
    partDst = createGrid(this, columns);
    editAddrDst = new TIpAddrEdit(partDst, IpAddrAddress, NameSize);
    editAddrDst->setObjectName(QStringLiteral("editAddrDst"));
    editAddrDst->holdNames(TTextKind::HostName);
    editAddrDst->setFixedSize(int(partDst->width() * columns.at(1)) - 2, 20);
    spinPortDst = newPortSpin(partDst, "spinPortDst");
    addRow(partDst, tr8("Сетевой адрес получателя"), editAddrDst);
    addRow(partDst, tr8(transport) + tr8("порт получателя") + tr8(", 1025..65535"), spinPortDst);
    addPart(this, partDst);

    partSrc = createGrid(this, columns);
    spinPortSrc = newPortSpin(partSrc, "spinPortSrc");
    addRow(partSrc, tr8(transport) + tr8("порт отправителя") + tr8(", 1025..65535"),
           spinPortSrc);
    addPart(this, partSrc);
    addSeparator(this);
}

// Called from the derived constructor's body, so the virtual setDefaults() reaches the derived
// class; from the base constructor it would not. It also sets partParams, which active()
// dereferences.
void WDevNetChPeer::finish(QWidget *params)
{
    partParams = params;
    partDst->setEnabled(false);
    partSrc->setEnabled(false);
    partParams->setEnabled(false);
    setDefaults();
    // Connected after the defaults, so that filling in the controls does not run the handlers.
    connect(editAddrDst, SIGNAL(textChanged(QString)), this, SLOT(chgAddrDst(QString)));
    connect(spinPortDst, SIGNAL(valueChanged(int)), this, SLOT(chgPortDst(int)));
    connect(spinPortSrc, SIGNAL(valueChanged(int)), this, SLOT(chgPortSrc(int)));
}

bool WDevNetChPeer::active() const
{
    return partParams->isEnabledTo(this);
}

bool WDevNetChPeer::destinationUsed() const
{
    return active() && partDst->isEnabledTo(this);
}

void WDevNetChPeer::updateParts()
{
    // Starting with all parts off means a page of another protocol ends here, disabled and without
    // reporting a mode.
    partDst->setEnabled(false);
    partSrc->setEnabled(false);
    partParams->setEnabled(false);
    if (protocol != serves)
        return;
    partSrc->setEnabled(true);
    partParams->setEnabled(true);
    // Any mode other than client is treated and reported as server.
    if (mode != NetClient) {
        emit sgMode(NetServer);
    } else {
        partDst->setEnabled(true);
        emit sgMode(NetClient);
    }
    // Sent once the parts are set; in server mode both calls stay silent because the destination
    // is disabled.
    chgAddrDst(editAddrDst->text());
    chgPortDst(spinPortDst->value());
}

void WDevNetChPeer::loadPeer(const TSection &record, bool server, bool named)
{
    mode = server ? NetServer : NetClient;
    // Done before the controls change: a server's cleared address and its placeholder port must
    // not go out, while a client's values must.
    partDst->setEnabled(!server);
    if (server) {
        editAddrDst->clear();
        spinPortDst->setValue(ServerPortShown);
    } else {
        // The kind first, so that "Сеть" takes the destination in it.
        const IpAddrType kind = named ? IpAddrName : IpAddrAddress;
        emit sgDns(kind);
        editAddrDst->setType(kind);
        editAddrDst->setAddress(record.u32(OffAddr));
        editAddrDst->setName(fieldToText(record.at(OffName, NameSize), NameSize));
        spinPortDst->setValue(record.u16(OffPortDst));
    }
    kept = record.u16(OffKept);
}

// Expects an active page, since a disabled destination is taken to mean server mode. An unreadable
// address returns before the first write to the record. A named destination stores address 0, an
// address stores an empty name, and a server stores neither, with port 0.
bool WDevNetChPeer::storePeer(const TSection &record, bool &server, bool &named)
{
    server = !partDst->isEnabledTo(this);
    named = !server && editAddrDst->type() == IpAddrName;
    quint32 addr = 0;
    QString name;
    if (named)
        editAddrDst->name(name);
    else if (!server && !editAddrDst->address(addr))
        return false;
    record.setU32(OffAddr, addr);
    textToField(name, record.at(OffName, NameSize), NameSize);
    record.setU16(OffPortDst, server ? 0 : quint16(spinPortDst->value()));
    record.setU16(OffKept, kept);
    return true;
}

void WDevNetChPeer::slProtocol(NetProtocol p)
{
    // A repeated protocol is ignored, so it does not report the mode and destination again.
    if (p == protocol)
        return;
    protocol = p;
    updateParts();
}

void WDevNetChPeer::slMode(NetMode m)
{
    // Remembered even while the page is inactive; updateParts() applies it when the protocol
    // becomes the page's own.
    mode = m;
    if (!active())
        return;
    partDst->setEnabled(m == NetClient);
    chgAddrDst(editAddrDst->text());
    chgPortDst(spinPortDst->value());
}

void WDevNetChPeer::slDhcp(NetAddr) { }

void WDevNetChPeer::slDns(IpAddrType type)
{
    if (editAddrDst->type() != type)
        editAddrDst->setType(type);
    // Sent even if the kind was already right, so that the receivers get the destination as it now
    // stands.
    chgAddrDst(editAddrDst->text());
    chgPortDst(spinPortDst->value());
}

void WDevNetChPeer::slAddrDst(const QString &s)
{
    mirrorText(editAddrDst, s);
}

void WDevNetChPeer::slPortDst(quint8 id, quint16 port)
{
    // The signal carries ports of various rows; only the page's own row concerns it.
    if (id == portId)
        mirrorValue(spinPortDst, port);
}

void WDevNetChPeer::slPortSrc(quint8 id, quint16 port)
{
    if (id == portId)
        mirrorValue(spinPortSrc, port);
}

void WDevNetChPeer::chgAddrDst(const QString &s)
{
    if (destinationUsed())
        emit sgAddrDst(s);
}

void WDevNetChPeer::chgPortDst(int v)
{
    if (destinationUsed())
        emit sgPortDst(portId, quint16(v));
}

void WDevNetChPeer::chgPortSrc(int v)
{
    // Unlike the destination, the source port goes out in server mode too.
    if (active() && partSrc->isEnabledTo(this))
        emit sgPortSrc(portId, quint16(v));
}
