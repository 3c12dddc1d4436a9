#include "wdevnetchtcp.h"

#include "kit/tform.h"
#include "kit/tipaddredit.h"
#include "kit/ttexts.h"

#include <QSpinBox>

using namespace ImageLayout;

namespace {

const quint16 ServerPortShown = 30010; // what the destination port shows in server mode

// The connection records within the TCP part.
const TSpan Socket = ImageLayout::Channel::TcpSocket.within(ImageLayout::Channel::Tcp);

QString row(const char *text, const char *range, const char *unit = "")
{
    return tr8(text) + tr8(range) + tr8(unit);
}

// The timer part, in the order of its rows; the same defaults for every
// socket index.
QList<TField> timerFields()
{
    using F = WDevNetChTcp;
    const TEncoding u16 = TEncoding::U16;
    return {
        TField::spin("spinConnTimer",
                     row("Таймер запроса на установление соединения", ", 1..100 ", "сек."),
                     F::OffConnTimer, u16, 1, 100)
            .byDefault(5),
        TField::check("checkAdaptive", tr8("Адаптивный режим таймера повторной передачи"),
                      F::OffFlags, u16)
            .bit(2)
            .byDefault(F::FlagAdaptive),
        TField::timer("timerRetrans", row("Таймаут повторной передачи", ", 31,25..10000 ", "мсек."),
                      F::OffRetransTimeout, u16, 1, 320)
            .byDefault(96),
        TField::spin("spinRetransCount", row("Количество повторных передач", ", 1..100"),
                     F::OffRetransCount, u16, 1, 100)
            .byDefault(10),
        TField::timer("timerAck", row("Таймаут подтверждения приема", ", 31,25..1000 ", "мсек."),
                      F::OffAckTimeout, u16, 1, 32)
            .byDefault(2),
        TField::spin("spinKeepInterval", row("Интервал", " KEEPALIVE, 0..1000 ", "сек."),
                     F::OffKeepInterval, u16, 0, 1000)
            .byDefault(5),
        // The labels say 1..; the controller takes 0 as well.
        TField::spin("spinKeepTimer", row("Таймер", " KEEPALIVE, 1..1000 ", "сек."),
                     F::OffKeepTimer, u16, 0, 1000)
            .byDefault(1),
        TField::spin("spinKeepCount", row("Количество", " KEEPALIVE, 1..100"), F::OffKeepCount,
                     u16, 0, 100)
            .byDefault(25),
        TField::timer("timerClose", row("Таймаут закрытия соединения", ", 31,25..10000 ", "мсек."),
                      F::OffCloseTimeout, u16, 1, 320)
            .byDefault(160),
    };
}

} // namespace

WDevNetChTcp::WDevNetChTcp(QWidget *parent, int socketIndex, int level)
    : WDevPage(parent, level)
    , socket(qBound(0, socketIndex, SocketCount - 1))
{
    Q_ASSERT(socketIndex >= 0 && socketIndex < SocketCount);
    registerNetTypes();
    const QList<double> columns = {0.7, 0.3};
    partDst = createGrid(this, columns);
    editAddrDst = new TIpAddrEdit(partDst, IpAddrAddress, NameSize);
    editAddrDst->setObjectName(QStringLiteral("editAddrDst"));
    editAddrDst->setFixedSize(int(partDst->width() * columns.at(1)) - 2, 20);
    spinPortDst = newPortSpin(partDst, "spinPortDst");
    addRow(partDst, tr8("Сетевой адрес получателя"), editAddrDst);
    addRow(partDst, row("TCP ", "порт получателя", ", 1025..65535"), spinPortDst);
    addPart(this, partDst);

    partSrc = createGrid(this, columns);
    spinPortSrc = newPortSpin(partSrc, "spinPortSrc");
    addRow(partSrc, row("TCP ", "порт отправителя", ", 1025..65535"), spinPortSrc);
    addPart(this, partSrc);

    addSeparator(this);
    timers = new TForm(this, level, {0.85, 0.15});
    timers->add(timerFields());
    partTimers = timers->control("spinConnTimer")->parentWidget();

    partDst->setEnabled(false);
    partSrc->setEnabled(false);
    partTimers->setEnabled(false);
    setDefaults();
    connect(editAddrDst, SIGNAL(textChanged(QString)), this, SLOT(chgAddrDst(QString)));
    connect(spinPortDst, SIGNAL(valueChanged(int)), this, SLOT(chgPortDst(int)));
    connect(spinPortSrc, SIGNAL(valueChanged(int)), this, SLOT(chgPortSrc(int)));
    setObjectName(QStringLiteral("TCP"));
}

bool WDevNetChTcp::active() const
{
    return partTimers->isEnabledTo(this);
}

bool WDevNetChTcp::destinationUsed() const
{
    return active() && partDst->isEnabledTo(this);
}

bool WDevNetChTcp::sourceUsed() const
{
    return active() && partSrc->isEnabledTo(this);
}

void WDevNetChTcp::updateParts()
{
    partDst->setEnabled(false);
    partSrc->setEnabled(false);
    partTimers->setEnabled(false);
    if (protocol != NetTcp)
        return;
    partSrc->setEnabled(true);
    partTimers->setEnabled(true);
    if (mode != NetClient) {
        emit sgMode(NetServer);
    } else {
        partDst->setEnabled(true);
        emit sgMode(NetClient);
    }
    chgAddrDst(editAddrDst->text());
    chgPortDst(spinPortDst->value());
}

void WDevNetChTcp::setDefaults()
{
    // The destination, the ports and the mode follow the addressing page.
    timers->setDefaults();
    updateParts();
}

void WDevNetChTcp::load(const uchar *part)
{
    if (!active()) {
        setDefaults();
        return;
    }
    const TSection record = TSection(const_cast<uchar *>(part), PartSize).sub(Socket, socket);
    const quint16 flags = record.u16(OffFlags);
    // The mode first, so that a server's blank destination is not sent on.
    mode = (flags & FlagServer) ? NetServer : NetClient;
    partDst->setEnabled(mode == NetClient);
    if (mode == NetServer) {
        editAddrDst->clear();
        spinPortDst->setValue(ServerPortShown);
    } else {
        editAddrDst->setAddress(record.u32(OffAddr));
        editAddrDst->setName(fieldToText(record.at(OffName, NameSize), NameSize));
        editAddrDst->setType((flags & FlagName) ? IpAddrName : IpAddrAddress);
        spinPortDst->setValue(record.u16(OffPortDst));
    }
    reserved = record.u16(OffReserved);
    timers->load(record);
    updateParts();
}

bool WDevNetChTcp::store(uchar *part)
{
    if (!active())
        return true;
    const TSection record = TSection(part, PartSize).sub(Socket, socket);
    QByteArray bytes = record.toByteArray();
    const TSection work(bytes);
    quint16 flags = 0;
    quint32 addr = 0;
    QString name;
    quint16 portDst = 0;
    if (!partDst->isEnabledTo(this)) {
        flags |= FlagServer;
    } else {
        if (editAddrDst->type() == IpAddrName) {
            flags |= FlagName;
            editAddrDst->name(name);
        } else if (!editAddrDst->address(addr)) {
            return false;
        }
        portDst = quint16(spinPortDst->value());
    }
    work.setU32(OffAddr, addr);
    textToField(name, work.at(OffName, NameSize), NameSize);
    work.setU16(OffPortDst, portDst);
    work.setU16(OffReserved, reserved);
    timers->store(work);
    work.setU16(OffFlags, quint16((work.u16(OffFlags) & FlagAdaptive) | flags));
    work.setU16(OffSpare, 0);
    record.copyFrom(work);
    return true;
}

void WDevNetChTcp::slProtocol(NetProtocol p)
{
    if (p == protocol)
        return;
    protocol = p;
    updateParts();
}

void WDevNetChTcp::slMode(NetMode m)
{
    mode = m;
    if (!active())
        return;
    partDst->setEnabled(m == NetClient);
    chgAddrDst(editAddrDst->text());
    chgPortDst(spinPortDst->value());
}

void WDevNetChTcp::slDhcp(NetAddr) { }

void WDevNetChTcp::slDns(IpAddrType type)
{
    if (editAddrDst->type() != type)
        editAddrDst->setType(type);
    chgAddrDst(editAddrDst->text());
    chgPortDst(spinPortDst->value());
}

void WDevNetChTcp::slAddrDst(const QString &s)
{
    mirrorText(editAddrDst, s);
}

void WDevNetChTcp::slPortDst(quint8 id, quint16 port)
{
    if (id == socket)
        mirrorValue(spinPortDst, port);
}

void WDevNetChTcp::slPortSrc(quint8 id, quint16 port)
{
    if (id == socket)
        mirrorValue(spinPortSrc, port);
}

void WDevNetChTcp::chgAddrDst(const QString &s)
{
    if (destinationUsed())
        emit sgAddrDst(s);
}

void WDevNetChTcp::chgPortDst(int v)
{
    if (destinationUsed())
        emit sgPortDst(quint8(socket), quint16(v));
}

void WDevNetChTcp::chgPortSrc(int v)
{
    if (sourceUsed())
        emit sgPortSrc(quint8(socket), quint16(v));
}
