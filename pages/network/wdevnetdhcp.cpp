#include "wdevnetdhcp.h"

#include "tnetform.h"

#include "kit/tipaddredit.h"
#include "kit/wdevpage.h"

#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QSpinBox>
#include <QtEndian>

#include <cstring>

namespace {

QString portLabel()
{
    return QString::fromUtf8("UDP ") + QString::fromUtf8("порт сервера") + QString::fromUtf8(", 1..1000");
}

QString timeoutLabel()
{
    return QString::fromUtf8("Врямя ожидания ответа сервера") + QString::fromUtf8(", 1..100 ")
        + QString::fromUtf8("сек.");
}

// A port and a time-out row of a group: shown at the service levels; at the
// others the spin boxes stay out of the form, keeping their values for store.
void addServiceRows(QWidget *group, QSpinBox *port, QSpinBox *timeout, bool shown)
{
    if (shown) {
        WDevPage::addRow(group, portLabel(), port);
        WDevPage::addRow(group, timeoutLabel(), timeout);
        return;
    }
    for (QSpinBox *spin : {port, timeout}) {
        spin->setEnabled(false);
        spin->hide();
    }
}

} // namespace

WDevNetDhcp::WDevNetDhcp(QWidget *parent, int id, uchar *netSection, quint16 serialNumber,
                         int serviceLevel)
    : WWinEdit(parent, id)
    , section(netSection)
    , serial(serialNumber)
    , level(serviceLevel)
{
    setWindowIcon(QIcon(QStringLiteral(":/images/arp.png")));

    QWidget *form = TNetForm::createForm();
    const bool service = TNetForm::serviceShown(level);

    QWidget *dhcp = TNetForm::createGroup(form);
    const int fieldWidth = int(dhcp->width() * 0.3) - 2;
    editName = new QLineEdit(dhcp);
    editName->setMaxLength(NameSize - 1);
    editName->setFixedSize(fieldWidth, 20);
    spinDhcpPort = TNetForm::createSpin(dhcp, 1, 1000);
    spinDhcpTimeout = TNetForm::createSpin(dhcp, 1, 100);
    WDevPage::addRow(dhcp, QString::fromUtf8("Имя контроллера в сети"), editName);
    addServiceRows(dhcp, spinDhcpPort, spinDhcpTimeout, service);
    WDevPage::addPart(form, dhcp);

    WDevPage::addSeparator(form);

    QWidget *dns = TNetForm::createGroup(form);
    comboDnsMode = new QComboBox(dns);
    comboDnsMode->setFixedSize(fieldWidth, 20);
    comboDnsMode->addItem(QString::fromUtf8("Вручную (статический)"), 0);
    comboDnsMode->addItem(QString::fromUtf8("Автоматический"), 1);
    editDns = new TIpAddrEdit(dns, IpAddrAddress, 16);
    editDns->setFixedSize(fieldWidth, 20);
    spinDnsPort = TNetForm::createSpin(dns, 1, 1000);
    spinDnsTimeout = TNetForm::createSpin(dns, 1, 100);
    WDevPage::addRow(dns, QString::fromUtf8("Адрес сервера") + QString::fromUtf8(" DNS"),
                     comboDnsMode);
    // The label begins with a Latin C; it is kept as it stands.
    WDevPage::addRow(dns, QString::fromUtf8("Cервер") + QString::fromUtf8(" DNS"), editDns);
    addServiceRows(dns, spinDnsPort, spinDnsTimeout, service);
    WDevPage::addPart(form, dns);

    setForm(form);

    connect(comboDnsMode, SIGNAL(currentIndexChanged(int)), this, SLOT(slDnsMode(int)));

    start(level);
}

QString WDevNetDhcp::defaultName(quint16 serial)
{
    return QStringLiteral("R740") + QStringLiteral("-")
        + QString::number(serial).rightJustified(4, QLatin1Char('0'));
}

void WDevNetDhcp::slDefault()
{
    editName->setText(defaultName(serial));
    spinDhcpPort->setValue(67);
    spinDhcpTimeout->setValue(4);
    WDevPage::setComboValue(comboDnsMode, 1);
    editDns->setText(QStringLiteral("0.0.0.0"));
    spinDnsPort->setValue(53);
    spinDnsTimeout->setValue(5);
    slDnsMode(comboDnsMode->currentIndex());
}

void WDevNetDhcp::slDnsMode(int row)
{
    bool ok = false;
    const uint mode = comboDnsMode->itemData(row).toUInt(&ok);
    if (!ok)
        return;
    switch (quint8(mode)) {
    case 0:
        editDns->setEnabled(true);
        break;
    case 1:
        editDns->setEnabled(false);
        break;
    default:
        break;
    }
}

void WDevNetDhcp::load()
{
    editName->setText(WDevPage::fieldToText(section + OffName, NameSize));
    spinDhcpPort->setValue(qFromLittleEndian<quint16>(section + OffDhcpPort));
    spinDhcpTimeout->setValue(qFromLittleEndian<quint16>(section + OffDhcpTimeout));
    WDevPage::setComboValue(comboDnsMode, section[OffDnsMode]);
    editDns->setAddress(qFromLittleEndian<quint32>(section + OffDnsAddress));
    spinDnsPort->setValue(qFromLittleEndian<quint16>(section + OffDnsPort));
    spinDnsTimeout->setValue(qFromLittleEndian<quint16>(section + OffDnsTimeout));
    slDnsMode(comboDnsMode->currentIndex());
}

bool WDevNetDhcp::store()
{
    quint32 dnsAddress = 0;
    if (!editDns->address(dnsAddress))
        return false;

    // Only the global part changes; the ARP hold time in its first two bytes
    // goes back as it was.
    uchar global[GlobalSize];
    std::memcpy(global, section, sizeof global);
    WDevPage::textToField(editName->text(), global + OffName, NameSize - 1);
    global[OffName + NameSize - 1] = 0;
    qToLittleEndian<quint16>(quint16(spinDhcpPort->value()), global + OffDhcpPort);
    qToLittleEndian<quint16>(quint16(spinDhcpTimeout->value()), global + OffDhcpTimeout);
    qToLittleEndian<quint32>(dnsAddress, global + OffDnsAddress);
    qToLittleEndian<quint16>(quint16(spinDnsPort->value()), global + OffDnsPort);
    qToLittleEndian<quint16>(quint16(spinDnsTimeout->value()), global + OffDnsTimeout);
    global[OffDnsMode] = quint8(WDevPage::comboValue(comboDnsMode));
    std::memset(global + OffReserved, 0, GlobalSize - OffReserved);
    std::memcpy(section, global, sizeof global);
    return true;
}
