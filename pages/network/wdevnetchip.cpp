/*
 * Edits a channel's IP address, mask and gateway together with its MTU and TTL. Whether the
 * address group is enabled follows from the addressing method, and that state governs the rest:
 * only while it is enabled does load fill the address editors, store check them and the chg
 * handlers send their texts. slDhcp therefore has to deliver a static method before load, or the
 * stored addresses are passed over.
 */
#include "wdevnetchip.h"

#include "kit/tipaddredit.h"
#include "kit/ttexts.h"

#include <QSpinBox>

WDevNetChIp::WDevNetChIp(QWidget *parent, int level)
    : WDevPage(parent, level)
{
    registerNetTypes();
    const QList<double> columns = {0.7, 0.3};
    groupAddr = createGrid(this, columns);
    const int editWidth = int(groupAddr->width() * columns.at(1)) - 2;
    const auto newEdit = [this, editWidth](const char *key, const char *label) {
        auto *edit = new TIpAddrEdit(groupAddr, IpAddrAddress, 16);
        edit->setObjectName(QLatin1String(key));
        edit->setFixedSize(editWidth, 20);
        addRow(groupAddr, tr8(label), edit);
        return edit;
    };
    editAddr = newEdit("editAddr", "Сетевой адрес");
    editMask = newEdit("editMask", "Маска сети");
    editGate = newEdit("editGate", "Адрес шлюза");
    addPart(this, groupAddr);

    QWidget *groupIp = createGrid(this, columns);
    spinMtu = newSpin(groupIp, "spinMtu", 576, 1500);
    spinTtl = newSpin(groupIp, "spinTtl", 1, 255);
    addRow(groupIp, tr8("MTU, IP ") + tr8("пакета") + tr8(", 576..1500"), spinMtu);
    addRow(groupIp, tr8("TTL, IP ") + tr8("пакета") + tr8(", 1..255"), spinTtl);
    addPart(this, groupIp);

    connect(editAddr, SIGNAL(textChanged(QString)), this, SLOT(chgAddr(QString)));
    connect(editMask, SIGNAL(textChanged(QString)), this, SLOT(chgMask(QString)));
    connect(editGate, SIGNAL(textChanged(QString)), this, SLOT(chgGate(QString)));
    setObjectName(QStringLiteral("IP"));
    setDefaults();
}

bool WDevNetChIp::addressesEnabled() const
{
    // Asks only about the group's state relative to this page, so disabling the page or its window
    // does not look like DHCP.
    return groupAddr->isEnabledTo(this);
}

void WDevNetChIp::applyDhcp()
{
    // The state is set first because the three calls below depend on it: a change to static sends
    // all three texts at once, a change to DHCP sends none.
    groupAddr->setEnabled(method != NetDhcp);
    chgAddr(editAddr->text());
    chgMask(editMask->text());
    chgGate(editGate->text());
}

void WDevNetChIp::setDefaults()
{
    groupAddr->setEnabled(false);
    spinMtu->setValue(576);
    spinTtl->setValue(127);
    // The method is not reset: it decides the group's state again here, and the address editors
    // keep their texts.
    applyDhcp();
}

void WDevNetChIp::load(const uchar *part)
{
    const TSection ip(const_cast<uchar *>(part), PartSize);
    if (addressesEnabled()) {
        // Each address is sent on once: by its editor when the text changes,
        // else here.
        const auto show = [this](TIpAddrEdit *edit, quint32 value,
                                 void (WDevNetChIp::*changed)(const QString &)) {
            const QString before = edit->text();
            edit->setAddress(value);
            if (edit->text() == before)
                (this->*changed)(before);
        };
        show(editAddr, ip.u32(OffAddr), &WDevNetChIp::chgAddr);
        show(editMask, ip.u32(OffMask), &WDevNetChIp::chgMask);
        show(editGate, ip.u32(OffGate), &WDevNetChIp::chgGate);
    }
    // A spin box pulls a value outside its range to the nearest limit, so a stored MTU of 0
    // appears as 576 and is saved as 576.
    spinMtu->setValue(ip.u16(OffMtu));
    spinTtl->setValue(ip.u16(OffTtl));
}

bool WDevNetChIp::store(uchar *part)
{
    // These zeros are what the record receives while the group is disabled, whatever the editors
    // still show.
    quint32 addr = 0;
    quint32 mask = 0;
    quint32 gate = 0;
    // An unreadable address refuses the save before the first write, so the part is left as it
    // was.
    if (addressesEnabled()
        && !(editAddr->address(addr) && editMask->address(mask) && editGate->address(gate)))
        return false;
    const TSection ip(part, PartSize);
    ip.setU32(OffAddr, addr);
    ip.setU32(OffGate, gate);
    ip.setU32(OffMask, mask);
    ip.setU16(OffMtu, quint16(spinMtu->value()));
    ip.setU16(OffTtl, quint16(spinTtl->value()));
    return true;
}

void WDevNetChIp::slAddr(const QString &s)
{
    mirrorText(editAddr, s);
}

void WDevNetChIp::slMask(const QString &s)
{
    mirrorText(editMask, s);
}

void WDevNetChIp::slGate(const QString &s)
{
    mirrorText(editGate, s);
}

void WDevNetChIp::slDhcp(NetAddr addr)
{
    // Kept for later, since setDefaults applies it again.
    method = addr;
    applyDhcp();
}

void WDevNetChIp::chgAddr(const QString &s)
{
    // With DHCP an edit or a mirrored text stays on this page and is not sent back.
    if (addressesEnabled())
        emit sgAddr(s);
}

void WDevNetChIp::chgMask(const QString &s)
{
    if (addressesEnabled())
        emit sgMask(s);
}

void WDevNetChIp::chgGate(const QString &s)
{
    if (addressesEnabled())
        emit sgGate(s);
}
