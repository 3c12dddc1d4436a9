/*
 * Edits four application ports that exist only for a radio port socket under TCP. Each spin box
 * reports its changes through a signal mapper to chgPort(), which announces the port for its UDP
 * row, and slPortSrc() and slPortDst() bring changes made elsewhere back into the same boxes.
 * Whether the part is enabled decides everything else: when it is disabled, load() shows defaults,
 * store() writes nothing and the announced ports are 0.
 */
#include "wdevnetchmot.h"

#include "kit/ttexts.h"

#include <QLabel>
#include <QSignalMapper>
#include <QSpinBox>

namespace {

// The index is shared by the labels, the default ports, the record entries and the UDP rows
// counted from UdpMot, so their order must agree.
const char *const AppLabels[WDevNetChMot::AppCount] = {"ARS", "TMS", "Location", "Telemetry"};
// A radio port's applications; other channels have none.
const quint16 RadioPortApps[WDevNetChMot::AppCount] = {4005, 4007, 4001, 4008};

} // namespace

WDevNetChMot::WDevNetChMot(QWidget *parent, int socketIndex, int level)
    : WDevPage(parent, level)
    , socket(qBound(0, socketIndex, ImageLayout::SocketCount - 1))
{
    // Debug builds stop on a bad index; in release builds the clamped member above is what counts.
    Q_ASSERT(socketIndex >= 0 && socketIndex < ImageLayout::SocketCount);
    registerNetTypes();
    const QList<double> columns = {0.7, 0.3};
    QWidget *header = createGrid(this, columns);
    const auto centred = [header](int column, const QString &text) {
        addGridWidget(header, column, new QLabel(text, header), Qt::AlignHCenter);
    };
    centred(0, tr8("Наименование"));
    centred(1, tr8("UDP ") + tr8("порт"));
    centred(0, tr8("UDP ") + tr8("приложения"));
    centred(1, tr8("1025-65535"));
    addPart(this, header);
    addSeparator(this);

    partApps = createGrid(this, columns);
    auto *mapper = new QSignalMapper(this);
    for (int i = 0; i < AppCount; ++i) {
        spinPort[i] = newPortSpin(partApps, qPrintable(QStringLiteral("spinPort%1").arg(i)));
        addGridWidget(partApps, 0, new QLabel(tr8(AppLabels[i]), partApps), Qt::AlignLeft);
        addGridWidget(partApps, 1, spinPort[i], Qt::AlignHCenter);
        connect(spinPort[i], SIGNAL(valueChanged(int)), mapper, SLOT(map()));
        mapper->setMapping(spinPort[i], i);
    }
    addPart(this, partApps);
    partApps->setEnabled(false);
    connect(mapper, SIGNAL(mappedInt(int)), this, SLOT(chgPort(int)));
    setObjectName(tr8("Приложения"));
    // Runs last because it sets the spin boxes and ends in updateParts(). The protocol starts as
    // NetTcp, so the page of a radio port is active from here on.
    setDefaults();
}

// Asks about the part relative to this page, so a disabled parent of the page does not make it
// inactive.
bool WDevNetChMot::active() const
{
    return partApps->isEnabledTo(this);
}

void WDevNetChMot::updateParts()
{
    partApps->setEnabled(socket == ImageLayout::SocketRadioPort && protocol == NetTcp);
    // Every row is announced again even if its value did not change, since switching the part on
    // or off changes between the port and 0.
    for (int i = 0; i < AppCount; ++i)
        chgPort(i);
}

void WDevNetChMot::setDefaults()
{
    for (int i = 0; i < AppCount; ++i) {
        spinPort[i]->setValue(socket == ImageLayout::SocketRadioPort ? RadioPortApps[i] : 0);
        kept[i] = 0;
    }
    updateParts();
}

// Needs the protocol set beforehand, as an inactive page ignores the record. Entries are 4 bytes
// apart: application 2 has its port at offset 8 and its kept word at 10.
void WDevNetChMot::load(const uchar *part)
{
    if (!active()) {
        setDefaults();
        return;
    }
    const TSection record(const_cast<uchar *>(part), PartSize);
    for (int i = 0; i < AppCount; ++i) {
        spinPort[i]->setValue(record.u16(i * EntrySize + OffPort));
        kept[i] = record.u16(i * EntrySize + OffKept);
    }
}

bool WDevNetChMot::store(uchar *part)
{
    // An unused part counts as success and leaves the caller's bytes as they are.
    if (!active())
        return true;
    const TSection record(part, PartSize);
    for (int i = 0; i < AppCount; ++i) {
        record.setU16(i * EntrySize + OffPort, quint16(spinPort[i]->value()));
        record.setU16(i * EntrySize + OffKept, kept[i]);
    }
    return true;
}

void WDevNetChMot::slProtocol(NetProtocol p)
{
    protocol = p;
    updateParts();
}

void WDevNetChMot::slPortSrc(quint8 id, quint16 v)
{
    // Other rows belong to other pages and are ignored. With the applications at rows 9-12, row 11
    // goes to box 2, "Location".
    if (id >= ImageLayout::UdpMot && id < ImageLayout::UdpRowCount)
        mirrorValue(spinPort[id - ImageLayout::UdpMot], v);
}

void WDevNetChMot::slPortDst(quint8 id, quint16 v)
{
    // Each application has one box for both directions, so a destination port lands in the same
    // place as a source port.
    slPortSrc(id, v);
}

void WDevNetChMot::chgPort(int id)
{
    emit sgPortSrc(quint8(ImageLayout::UdpMot + id), active() ? quint16(spinPort[id]->value()) : 0);
}
