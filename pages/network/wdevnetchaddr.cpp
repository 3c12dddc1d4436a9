/*
 * Lays a channel's settings out as grids that come and go with the choices, and turns changes into
 * signals for the pages that store the values. Traffic runs both ways: a chg handler reacts to a
 * control and emits, while an sl slot takes a value from outside and sets the control, which can
 * run the handler in turn. Source ports double as flags: a nonzero port in a row selects the
 * matching choice, and a row not in use is sent 0. The socket index, fixed at construction, picks
 * the choice lists, the defaults and the TCP row.
 */
#include "wdevnetchaddr.h"

#include "kit/tipaddredit.h"
#include "kit/tlevels.h"
#include "kit/ttexts.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

namespace {

// The text goes through tr8 when a combo box is filled; the value becomes the item data that
// rowValue reads back.
struct Item
{
    const char *text;
    uint value;
};

// The items of a choice for socket index 0, 1 and 2.
typedef QList<Item> Items[ImageLayout::SocketCount];

// A list with one entry fixes the choice: at socket index 1 the user cannot switch the connection
// off.
const Items EnableItems = {
    {{"Запрешено", 0}, {"Разрешено", 1}},
    {{"Разрешено", 1}},
    {{"Запрешено", 0}, {"Разрешено", 1}},
};
const Items MethodItems = {
    {{"Вручную (Статический)", NetStatic}, {"Автоматический (DHCP)", NetDhcp}},
    {{"Автоматический (DHCP)", NetDhcp}},
    {{"Вручную (Статический)", NetStatic}, {"Автоматический (DHCP)", NetDhcp}},
};
const Items ProtocolItems = {
    {{"TCP/RTP", NetTcp}, {"LCP(Q455)", NetLcp}},
    {{"TCP", NetTcp}},
    {{"TCP/RTP", NetTcp}},
};
const Items ModeItems = {
    {{"Сервер", NetServer}, {"Клиент", NetClient}},
    {{"Клиент", NetClient}},
    {{"Сервер", NetServer}},
};
const QList<Item> DnsItems = {{"Вручную (статический)", IpAddrAddress},
                              {"Автоматический (DNS)", IpAddrName}};

// What setDefaults sends, by socket index.
const struct
{
    NetProtocol protocol;
    NetMode mode;
    NetAddr method;
    IpAddrType dns;
    const char *addr;
    const char *mask;
    const char *gate;
    const char *dst;
    // Sent as the destination port and as the source port alike.
    quint16 port;
} Defaults[ImageLayout::SocketCount] = {
    {NetTcp, NetServer, NetDhcp, IpAddrName, "10.254.254.10", "255.255.255.0", "10.254.254.1",
     "10.254.254.100", 30010},
    {NetTcp, NetClient, NetDhcp, IpAddrAddress, "192.168.10.2", "255.255.255.0", "192.168.1.1",
     "192.168.10.1", 8002},
    {NetTcp, NetServer, NetDhcp, IpAddrAddress, "10.254.254.10", "255.255.255.0", "10.254.254.1",
     "10.254.254.100", 30100},
};

// Besides being the usual client port, this marks the choice in the port table: slUdpPortSrc takes
// any nonzero port in row UdpDhcp as DHCP and 0 as static addressing. The DNS port below does the
// same for row UdpDns.
const quint16 DhcpClientPort = 68;
const quint16 DnsClientPort = 53;

QString sourceLabel(uint protocol)
{
    return tr8("Порт протокола")
        + (protocol == NetLcp ? tr8(" LCP, 1025..65535") : tr8(" TCP, 1025..65535"));
}

QString title(const char *text)
{
    return tr8("<b><bold>") + tr8(text) + tr8("</b>");
}

// The value of a row of a choice; false for no row.
bool rowValue(const QComboBox *combo, int row, uint &value)
{
    // Row -1 has no item data, so the conversion fails: value becomes 0 and the result is false. A
    // caller that needs another fallback has to set it after the call.
    bool ok = false;
    value = combo->itemData(row).toUInt(&ok);
    return ok && row >= 0;
}

} // namespace

WDevNetChAddr::WDevNetChAddr(QWidget *parent, int socketIndex, int level)
    : WDevPage(parent, level)
    , socket(qBound(0, socketIndex, ImageLayout::SocketCount - 1))
    , ownRow(quint8(socket))
{
    // The stored index has already been forced into range by qBound, so the table lookups below
    // stay in bounds even where Q_ASSERT compiles to nothing.
    Q_ASSERT(socketIndex >= 0 && socketIndex < ImageLayout::SocketCount);
    registerNetTypes();
    const QList<double> columns = {0.7, 0.3};
    for (QWidget *&part : parts)
        part = createGrid(this, columns);
    // The second column less 2 pixels: a grid 405 wide gives 121.5, cut to 121, and so controls
    // 119 wide.
    const int controlWidth = int(parts[0]->width() * columns.at(1)) - 2;
    const auto newCombo = [controlWidth](QWidget *grid, const char *key,
                                         const QList<Item> &items) {
        auto *combo = new QComboBox(grid);
        combo->setObjectName(QLatin1String(key));
        for (const Item &item : items)
            combo->addItem(tr8(item.text), item.value);
        combo->setFixedSize(controlWidth, 20);
        return combo;
    };
    const auto newEdit = [controlWidth](QWidget *grid, const char *key) {
        auto *edit = new TIpAddrEdit(grid, IpAddrAddress, 16);
        edit->setObjectName(QLatin1String(key));
        edit->setFixedSize(controlWidth, 20);
        return edit;
    };

    QWidget *grid = parts[PartNetwork];
    addTitle(grid, title("Сетевые параметры"));
    comboConn = newCombo(grid, "comboConn", EnableItems[socket]);
    addRow(grid, tr8("Поключение к сети"), comboConn);

    grid = parts[PartMethod];
    comboDhcp = newCombo(grid, "comboDhcp", MethodItems[socket]);
    addRow(grid, tr8("Метод адресации"), comboDhcp);

    grid = parts[PartOwn];
    editIpAddr = newEdit(grid, "editIpAddr");
    editIpMask = newEdit(grid, "editIpMask");
    editIpGate = newEdit(grid, "editIpGate");
    addRow(grid, tr8("Сетевой адрес"), editIpAddr);
    addRow(grid, tr8("Маска сети"), editIpMask);
    addRow(grid, tr8("Адрес шлюза"), editIpGate);

    grid = parts[PartProtocol];
    comboProtocol = newCombo(grid, "comboProtocol", ProtocolItems[socket]);
    spinPortSrc = newPortSpin(grid, "spinPortSrc");
    addRow(grid, tr8("Протокол соединения"), comboProtocol);
    labelPortSrc = addRow(grid, sourceLabel(NetTcp), spinPortSrc);

    grid = parts[PartRtp];
    spinPortRtp = newPortSpin(grid, "spinPortRtp");
    addRow(grid, tr8("Порт протокола") + tr8(" RTP, 1025..65535"), spinPortRtp);
    // Passed on at level 1 (every stream of the channel) and where the RTP tab
    // shows the streams (its own stream); at the other levels it would be lost
    // on save, so the field only shows the port.
    spinPortRtp->setReadOnly(level != 1 && !netServiceLevel(level));

    grid = parts[PartMode];
    comboMode = newCombo(grid, "comboMode", ModeItems[socket]);
    addRow(grid, tr8("Режим соединения"), comboMode);

    // "Ce" in Latin letters.
    grid = parts[PartServer];
    addTitle(grid, title("Ceтевые параметры сервера"));
    comboDns = newCombo(grid, "comboDns", DnsItems);
    editAddrDst = newEdit(grid, "editAddrDst");
    editAddrDst->holdNames(TTextKind::HostName);
    spinPortDst = newPortSpin(grid, "spinPortDst");
    addRow(grid, tr8("Метод адресации"), comboDns);
    addRow(grid, tr8("Сетевой адрес/имя"), editAddrDst);
    addRow(grid, tr8("Порт протокола соединения") + tr8(", 1025..65535"), spinPortDst);

    for (QWidget *part : parts)
        part->hide();
    // The other three parts depend on a choice and enter through the handlers, first when
    // setDefaults runs below.
    for (Part part : {PartNetwork, PartMethod, PartProtocol, PartMode})
        place(part);

    // Connected only now because filling an empty combo box selects its first item and signals it;
    // the handlers use controls and parts that did not exist at that point.
    connect(comboConn, SIGNAL(currentIndexChanged(int)), this, SLOT(chgConn(int)));
    connect(comboDhcp, SIGNAL(currentIndexChanged(int)), this, SLOT(chgDhcp(int)));
    connect(comboProtocol, SIGNAL(currentIndexChanged(int)), this, SLOT(chgProtocol(int)));
    connect(comboMode, SIGNAL(currentIndexChanged(int)), this, SLOT(chgMode(int)));
    connect(comboDns, SIGNAL(currentIndexChanged(int)), this, SLOT(chgDns(int)));
    connect(editIpAddr, SIGNAL(textChanged(QString)), this, SLOT(chgIpAddr(QString)));
    connect(editIpMask, SIGNAL(textChanged(QString)), this, SLOT(chgIpMask(QString)));
    connect(editIpGate, SIGNAL(textChanged(QString)), this, SLOT(chgIpGate(QString)));
    connect(editAddrDst, SIGNAL(textChanged(QString)), this, SLOT(chgAddrDst(QString)));
    connect(spinPortDst, SIGNAL(valueChanged(int)), this, SLOT(chgPortDst(int)));
    connect(spinPortSrc, SIGNAL(valueChanged(int)), this, SLOT(chgPortSrc(int)));
    connect(spinPortRtp, SIGNAL(valueChanged(int)), this, SLOT(chgPortRtp(int)));

    // WDevNetCh::appendTab uses this name as the tab caption.
    setObjectName(tr8("Сеть"));
    // No other page is connected yet: only this page's own controls change.
    setDefaults();
}

void WDevNetChAddr::place(Part part)
{
    insertPart(this, part, parts[part]);
}

void WDevNetChAddr::takeOut(Part part)
{
    removePart(this, parts[part]);
}

void WDevNetChAddr::select(QComboBox *combo, uint value, void (WDevNetChAddr::*handler)(int))
{
    // Qt signals currentIndexChanged only for a real change. Selecting 0 over 1 therefore runs the
    // handler through the connection, while selecting 1 over 1 would leave the dependent parts and
    // pages uninformed without the direct call.
    const int before = combo->currentIndex();
    setComboValue(combo, value);
    // A changed selection has run the handler already.
    if (combo->currentIndex() == before)
        (this->*handler)(before);
}

bool WDevNetChAddr::protocolValue(uint &value) const
{
    return rowValue(comboProtocol, comboProtocol->currentIndex(), value);
}

void WDevNetChAddr::load(const uchar *part)
{
    // Goes through select so that the other parts are enabled or disabled even when the stored
    // byte equals the current choice.
    select(comboConn, part[0], &WDevNetChAddr::chgConn);
}

bool WDevNetChAddr::store(uchar *part)
{
    part[0] = uchar(comboValue(comboConn));
    return true;
}

void WDevNetChAddr::setDefaults()
{
    const auto &d = Defaults[socket];
    select(comboConn, 1, &WDevNetChAddr::chgConn);
    // The protocol has to be settled before the ports are sent below, since chgPortDst and
    // chgPortSrc pick the table row by the current protocol.
    select(comboProtocol, d.protocol, &WDevNetChAddr::chgProtocol);
    select(comboMode, d.mode, &WDevNetChAddr::chgMode);
    select(comboDhcp, d.method, &WDevNetChAddr::chgDhcp);
    // Chosen before the destination is sent: a change of kind makes the editor show the text it
    // keeps for that kind and runs chgAddrDst, which would otherwise replace the default
    // destination.
    select(comboDns, d.dns, &WDevNetChAddr::chgDns);
    // The editors get these back from the IP, LCP and TCP pages.
    chgIpAddr(QLatin1String(d.addr));
    chgIpMask(QLatin1String(d.mask));
    chgIpGate(QLatin1String(d.gate));
    chgAddrDst(QLatin1String(d.dst));
    chgPortDst(d.port);
    chgPortSrc(d.port);
}

void WDevNetChAddr::chgConn(int row)
{
    uint v = 0;
    rowValue(comboConn, row, v);
    // Starts after PartNetwork, so the choice that switches the connection back on stays usable.
    // Parts that are off the page are set too and have the right state when placed later.
    for (int part = PartMethod; part < PartCount; ++part)
        parts[part]->setEnabled(v != 0);
}

void WDevNetChAddr::chgProtocol(int row)
{
    uint v = 0;
    // rowValue has put 0 into v when it fails, so the fallback is assigned here. With no protocol
    // neither branch below runs: no port is sent and only the mode part returns.
    if (!rowValue(comboProtocol, row, v))
        v = NetNoProtocol;
    // Both ports are read before the first signal, because a page that answers through the slots
    // here can change the spin boxes while the signals are still going out.
    const quint16 s = quint16(spinPortSrc->value());
    const quint16 d = quint16(spinPortDst->value());
    takeOut(PartRtp);
    takeOut(PartMode);
    // The port pair moves to the rows of the new protocol and the rows of the old one are cleared.
    // With source port 30010, LCP sends 30010 to UDP row UdpLcp and 0 to the own TCP row; TCP
    // sends them the other way round.
    if (v == NetLcp) {
        labelPortSrc->setText(sourceLabel(NetLcp));
        emit sgProtocol(NetLcp);
        emit sgUdpPortSrc(ImageLayout::UdpLcp, s);
        emit sgTcpPortSrc(ownRow, 0);
        emit sgUdpPortDst(ImageLayout::UdpLcp, d);
        emit sgTcpPortDst(ownRow, 0);
    } else if (v == NetTcp) {
        labelPortSrc->setText(sourceLabel(NetTcp));
        emit sgProtocol(NetTcp);
        emit sgTcpPortSrc(ownRow, s);
        emit sgUdpPortSrc(ImageLayout::UdpLcp, 0);
        emit sgTcpPortDst(ownRow, d);
        emit sgUdpPortDst(ImageLayout::UdpLcp, 0);
        if (socket != ImageLayout::SocketRadioPort)
            place(PartRtp);
    }
    place(PartMode);
}

void WDevNetChAddr::chgMode(int row)
{
    uint v = 0;
    rowValue(comboMode, row, v);
    takeOut(PartServer);
    if (v == NetClient) {
        place(PartServer);
        // Brings the destination editor to the current DNS choice; nothing is sent if it already
        // has that kind.
        chgDns(comboDns->currentIndex());
    }
    emit sgMode(NetMode(v));
}

void WDevNetChAddr::chgDhcp(int row)
{
    uint v = 0;
    rowValue(comboDhcp, row, v);
    takeOut(PartOwn);
    // Static addressing shows the own address fields and clears row UdpDhcp; DHCP hides them and
    // sends 68 there. The IP page learns the method from sgDhcp.
    if (v == NetStatic) {
        place(PartOwn);
        emit sgUdpPortSrc(ImageLayout::UdpDhcp, 0);
    } else if (v == NetDhcp) {
        emit sgUdpPortSrc(ImageLayout::UdpDhcp, DhcpClientPort);
    }
    emit sgDhcp(NetAddr(v));
}

void WDevNetChAddr::chgDns(int row)
{
    uint v = 0;
    // The editor's kind tells whether the choice has already taken effect. select runs this
    // handler even for an unchanged choice, so a kind reported back by another page would be sent
    // out again without this stop. The upper bound keeps the cast to IpAddrType below within the
    // two known kinds.
    if (!rowValue(comboDns, row, v) || v > IpAddrName || v == uint(editAddrDst->type()))
        return;
    emit sgUdpPortSrc(ImageLayout::UdpDns, v == IpAddrName ? DnsClientPort : 0);
    // Shows what the editor keeps for that kind, which runs chgAddrDst.
    editAddrDst->setType(IpAddrType(v));
    emit sgDns(IpAddrType(v));
}

// setDefaults calls this with a text of its own, so what is sent need not be what the editor shows
// at that moment.
void WDevNetChAddr::chgIpAddr(const QString &s)
{
    emit sgIpAddr(s);
}

void WDevNetChAddr::chgIpMask(const QString &s)
{
    emit sgIpMask(s);
}

void WDevNetChAddr::chgIpGate(const QString &s)
{
    emit sgIpGate(s);
}

void WDevNetChAddr::chgAddrDst(const QString &s)
{
    emit sgAddrDst(s);
}

void WDevNetChAddr::chgPortSrc(int p)
{
    uint protocol = 0;
    // The protocol decides the row, so without one there is nowhere to send the port.
    if (!protocolValue(protocol))
        return;
    if (protocol == NetLcp) {
        emit sgUdpPortSrc(ImageLayout::UdpLcp, quint16(p));
        emit sgTcpPortSrc(ownRow, 0);
    } else if (protocol == NetTcp) {
        emit sgTcpPortSrc(ownRow, quint16(p));
        emit sgUdpPortSrc(ImageLayout::UdpLcp, 0);
    }
}

// Routes the destination port as chgPortSrc does the source port: the current protocol's row gets
// the port and the other protocol's row gets 0.
void WDevNetChAddr::chgPortDst(int p)
{
    uint protocol = 0;
    if (!protocolValue(protocol))
        return;
    if (protocol == NetLcp) {
        emit sgUdpPortDst(ImageLayout::UdpLcp, quint16(p));
        emit sgTcpPortDst(ownRow, 0);
    } else if (protocol == NetTcp) {
        emit sgTcpPortDst(ownRow, quint16(p));
        emit sgUdpPortDst(ImageLayout::UdpLcp, 0);
    }
}

void WDevNetChAddr::chgPortRtp(int p)
{
    uint protocol = 0;
    if (!protocolValue(protocol))
        return;
    const bool tcp = protocol == NetTcp;
    // Beside the RTP tab the field is that tab's audio (or monitor) stream:
    // one value shown twice, so only its row follows.
    if (netServiceLevel(serviceLevel())) {
        if (tcp && socket != ImageLayout::SocketRadioPort)
            emit sgUdpPortSrc(socket == ImageLayout::SocketRadioChannel
                                  ? ImageLayout::UdpRtp
                                  : ImageLayout::UdpRtpService,
                              quint16(p));
        return;
    }
    if (serviceLevel() != 1)
        return;
    // One value stands for all streams here. On a radio channel with TCP, 5004 goes to each row
    // from UdpRtp up to, but not including, UdpRtpService, which gets 0. On a service channel only
    // UdpRtpService gets the port, and with LCP every one of these rows gets 0.
    const quint16 radio = tcp && socket == ImageLayout::SocketRadioChannel ? quint16(p) : 0;
    const quint16 service = tcp && socket == ImageLayout::SocketServiceChannel ? quint16(p) : 0;
    for (int row = ImageLayout::UdpRtp; row < ImageLayout::UdpRtpService; ++row)
        emit sgUdpPortSrc(quint8(row), radio);
    emit sgUdpPortSrc(ImageLayout::UdpRtpService, service);
}

void WDevNetChAddr::slMode(NetMode mode)
{
    select(comboMode, mode, &WDevNetChAddr::chgMode);
}

void WDevNetChAddr::slDns(IpAddrType type)
{
    select(comboDns, type, &WDevNetChAddr::chgDns);
}

void WDevNetChAddr::slIpAddr(const QString &s)
{
    mirrorText(editIpAddr, s);
}

void WDevNetChAddr::slIpMask(const QString &s)
{
    mirrorText(editIpMask, s);
}

void WDevNetChAddr::slIpGate(const QString &s)
{
    mirrorText(editIpGate, s);
}

void WDevNetChAddr::slAddrDst(const QString &s)
{
    mirrorText(editAddrDst, s);
}

void WDevNetChAddr::slUdpPortSrc(quint8 row, quint16 port)
{
    switch (row) {
    case ImageLayout::UdpDhcp:
        // The table stores no method as such; it is read back from whether this row holds a port.
        select(comboDhcp, port != 0 ? NetDhcp : NetStatic, &WDevNetChAddr::chgDhcp);
        break;
    case ImageLayout::UdpDns:
        select(comboDns, port != 0 ? IpAddrName : IpAddrAddress, &WDevNetChAddr::chgDns);
        break;
    case ImageLayout::UdpLcp: {
        // A zero only says that the row is not used, as chgProtocol sends it on a change to TCP,
        // so it must not select LCP.
        if (port == 0)
            break;
        // The port goes in before the protocol is selected, because chgProtocol reads this spin
        // box and sends its value on; in the other order it would send out the old port.
        mirrorValue(spinPortSrc, port);
        uint protocol = 0;
        // With LCP already chosen, select would still run chgProtocol and send all four port rows
        // again.
        if (!protocolValue(protocol) || protocol != NetLcp)
            select(comboProtocol, NetLcp, &WDevNetChAddr::chgProtocol);
        break;
    }
    case ImageLayout::UdpRtp:
    case ImageLayout::UdpRtpService: {
        const int owner = row == ImageLayout::UdpRtp ? ImageLayout::SocketRadioChannel
                                                     : ImageLayout::SocketServiceChannel;
        // A radio channel follows row UdpRtp alone and a service channel row UdpRtpService alone.
        // A zero leaves the last port on show.
        if (socket == owner && port != 0)
            mirrorValue(spinPortRtp, port);
        break;
    }
    default:
        break;
    }
}

void WDevNetChAddr::slTcpPortSrc(quint8 row, quint16 port)
{
    // Rows of other sockets do not concern this page, and a zero in the own row means that TCP is
    // not in use.
    if (row != ownRow || port == 0)
        return;
    // Set before the protocol for the same reason as with LCP: chgProtocol sends on what this spin
    // box holds.
    mirrorValue(spinPortSrc, port);
    uint protocol = 0;
    if (!protocolValue(protocol) || protocol != NetTcp)
        select(comboProtocol, NetTcp, &WDevNetChAddr::chgProtocol);
}

void WDevNetChAddr::slUdpPortDst(quint8 row, quint16 port)
{
    if (row == ImageLayout::UdpLcp)
        spinPortDst->setValue(port);
}

void WDevNetChAddr::slTcpPortDst(quint8 row, quint16 port)
{
    if (row == ownRow)
        mirrorValue(spinPortDst, port);
}
