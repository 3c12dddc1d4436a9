/*
 * Builds the window for the controller's name and its DHCP and DNS client settings from a list of
 * fields. Hooks on the form add what the list cannot express: a name default made from the serial
 * number, the enabled state of the DNS address, and zeroed reserved bytes. The DNS mode box drives
 * slDnsMode through its signal, and the default and load hooks call the same slot directly.
 */
#include "wdevnetdhcp.h"

#include "kit/tform.h"
#include "kit/tipaddredit.h"
#include "kit/ttexts.h"

#include <QComboBox>
#include <QIcon>
#include <QLineEdit>

namespace {

// Both the DHCP and the DNS port row use this text; its range has to match the spin limits of
// both.
QString serverPortLabel()
{
    return tr8("UDP ") + tr8("порт сервера") + tr8(", 1..1000");
}

QString timeoutLabel()
{
    return tr8("Врямя ожидания ответа сервера") + tr8(", 1..100 ") + tr8("сек.");
}

QList<TField> fields()
{
    const QString port = serverPortLabel();
    const QString timeout = timeoutLabel();
    const TLevels service = NetServiceLevels;
    const int dns = 1;
    // The client rows come first, so the window runs from the name through DHCP to DNS.
    return WDevNetDhcp::clientFields(WDevNetDhcp::OffName) + QList<TField> {
        TField::combo("comboDnsMode", tr8("Адрес сервера") + tr8(" DNS"), WDevNetDhcp::OffDnsMode,
                      TEncoding::U8,
                      {{tr8("Вручную (статический)"), 0}, {tr8("Автоматический"), 1}})
            .byDefault(1)
            .inGroup(dns),
        // The label begins with a Latin C; it is kept as it stands. The
        // address is checked in both modes, since it is stored in both.
        TField::address("editDns", tr8("Cервер") + tr8(" DNS"), WDevNetDhcp::OffDnsAddress)
            .inGroup(dns),
        TField::spin("spinDnsPort", port, WDevNetDhcp::OffDnsPort, TEncoding::U16, 1, 1000)
            .byDefault(53)
            .shownAt(service)
            .inGroup(dns),
        TField::spin("spinDnsTimeout", timeout, WDevNetDhcp::OffDnsTimeout, TEncoding::U16, 1, 100)
            .byDefault(5)
            .shownAt(service)
            .inGroup(dns),
    };
}

} // namespace

WDevNetDhcp::WDevNetDhcp(QWidget *parent, int id, const TSection &netSection, quint16 serial,
                         int level)
    : WWinEdit(parent, id)
{
    setWindowIcon(QIcon(QStringLiteral(":/images/arp.png")));

    auto *form = new TForm(TForm::newPage(), level);
    form->setSeparated(true);
    form->add(fields());
    comboDnsMode = form->control<QComboBox>("comboDnsMode");
    editDns = form->control<TIpAddrEdit>("editDns");
    auto *editName = form->control<QLineEdit>("editName");

    // The name depends on the serial number, so it is set here and not with byDefault. A combo box
    // emits no currentIndexChanged when the index stays the same, hence the direct call of
    // slDnsMode.
    form->onDefaults([this, editName, serial] {
        editName->setText(defaultName(serial));
        slDnsMode(comboDnsMode->currentIndex());
    });
    // A loaded mode equal to the selected one emits no signal either, so the address field is
    // brought into line here.
    form->onLoad([this](const TSection &) { slDnsMode(comboDnsMode->currentIndex()); });
    form->onStore([](const TSection &global) {
        global.sub(OffReserved, GlobalSize - OffReserved).fill(0);
        return true;
    });
    // Only the global part changes; the ARP hold time in its first two bytes
    // goes back as it was.
    setForm(form, netSection.sub(ImageLayout::NetGlobal.within(ImageLayout::Net)));

    connect(comboDnsMode, SIGNAL(currentIndexChanged(int)), this, SLOT(slDnsMode(int)));

    start(level);
}

// All offsets count from the start of the name. With a 64-byte name at offset 2, the port lies at
// 66 and the time-out at 68, just in front of the DNS address at 70.
QList<TField> WDevNetDhcp::clientFields(int offset)
{
    const TLevels service = NetServiceLevels;
    return {
        // At most 63 characters: the field always ends with a zero byte.
        TField::line("editName", tr8("Имя контроллера в сети"), offset, TEncoding::Latin1,
                     NameSize, NameSize - 1),
        TField::spin("spinDhcpPort", serverPortLabel(), offset + ClientPort, TEncoding::U16, 1,
                     1000)
            .byDefault(67)
            .shownAt(service),
        TField::spin("spinDhcpTimeout", timeoutLabel(), offset + ClientTimeout, TEncoding::U16, 1,
                     100)
            .byDefault(4)
            .shownAt(service),
    };
}

QString WDevNetDhcp::defaultName(quint16 serial)
{
    // Padding never cuts digits: 42 gives "R740-0042" and 12345 gives "R740-12345".
    return QStringLiteral("R740") + QStringLiteral("-")
        + QString::number(serial).rightJustified(4, QLatin1Char('0'));
}

void WDevNetDhcp::slDnsMode(int row)
{
    // Row -1, with nothing selected, has no item data, so ok is false and the address field keeps
    // its state.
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
