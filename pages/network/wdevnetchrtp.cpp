/*
 * Edits the RTP streams of a channel under TCP, in two grids of which at most one is on the page:
 * streams 0-4 for a radio channel, stream 5 for a service channel. updateParts() chooses the grid
 * from the socket and the protocol, and its enabled state then tells load(), store() and chgPort()
 * which streams are in use. Payload types and timers travel in the record, whereas ports are
 * exchanged by signals, so load() does not set the port of a stream in use. The mode arrives
 * through slMode() and is written out by store().
 */
#include "wdevnetchrtp.h"

#include "kit/ttexts.h"

#include <QLabel>
#include <QSignalMapper>
#include <QSpinBox>

namespace {

const quint16 DefaultPort = 30010; // of a stream not shown, whatever the socket
// Stream i defaults to payload type 96 + i, so the six streams get 96 to 101.
const int FirstPayload = 96;

// The index is also the record entry and the UDP row counted from UdpRtp; the first RadioStreams
// labels belong to the radio grid.
const char *const StreamLabels[WDevNetChRtp::StreamCount]
    = {"Аудио", "ARS", "TMS", "Location", "Telemetry", "Сервис монитор"};

quint16 socketPort(int socket)
{
    return socket == ImageLayout::SocketRadioChannel  ? 30010
        : socket == ImageLayout::SocketServiceChannel ? 30100
                                                      : 0;
}

} // namespace

WDevNetChRtp::WDevNetChRtp(QWidget *parent, int socketIndex, int level)
    : WDevPage(parent, level)
    , socket(qBound(0, socketIndex, ImageLayout::SocketCount - 1))
{
    // Debug builds stop on a bad index; otherwise the clamped member is used.
    Q_ASSERT(socketIndex >= 0 && socketIndex < ImageLayout::SocketCount);
    registerNetTypes();
    const QList<double> columns = {0.4, 0.2, 0.2, 0.2};
    QWidget *header = createGrid(this, columns);
    const auto centred = [header](int column, const QString &text) {
        addGridWidget(header, column, new QLabel(text, header), Qt::AlignHCenter);
    };
    centred(0, tr8("Наименование"));
    centred(1, tr8("UDP ") + tr8("порт"));
    centred(2, tr8("PT ") + tr8("данных"));
    centred(3, tr8("RTPC ") + tr8("таймер"));
    centred(0, tr8("RTP ") + tr8("потока"));
    centred(1, tr8("1025-65535"));
    centred(2, tr8("96-107"));
    centred(3, tr8("1-100") + tr8("сек."));
    addPart(this, header);
    addSeparator(this);

    partRadio = createGrid(this, columns);
    partMonitor = createGrid(this, columns);
    auto *mapper = new QSignalMapper(this);
    for (int i = 0; i < StreamCount; ++i) {
        QWidget *grid = partOf(i);
        const QString suffix = QString::number(i);
        spinPort[i] = newPortSpin(grid, qPrintable(QStringLiteral("spinPort") + suffix));
        spinPayload[i] = newSpin(grid, qPrintable(QStringLiteral("spinPayload") + suffix), 96, 127);
        spinRtcp[i] = newSpin(grid, qPrintable(QStringLiteral("spinRtcp") + suffix), 1, 100);
        addGridWidget(grid, 0, new QLabel(tr8(StreamLabels[i]), grid), Qt::AlignLeft);
        addGridWidget(grid, 1, spinPort[i], Qt::AlignCenter);
        addGridWidget(grid, 2, spinPayload[i], Qt::AlignCenter);
        addGridWidget(grid, 3, spinRtcp[i], Qt::AlignHCenter);
        connect(spinPort[i], SIGNAL(valueChanged(int)), mapper, SLOT(map()));
        // The mapper turns a change of any port box into chgPort() with the stream's index.
        mapper->setMapping(spinPort[i], i);
    }
    // Neither grid has been added to the page yet; updateParts() adds the one that fits.
    partRadio->hide();
    partMonitor->hide();
    connect(mapper, SIGNAL(mappedInt(int)), this, SLOT(chgPort(int)));
    setObjectName(QStringLiteral("RTP"));
    // The protocol is still NetNoProtocol, so this fills in values but shows no grid, and each
    // port is announced as 0.
    setDefaults();
}

QWidget *WDevNetChRtp::partOf(int stream) const
{
    // The one place that ties a stream to its grid; the enabled checks for single streams go
    // through it.
    return stream < RadioStreams ? partRadio : partMonitor;
}

void WDevNetChRtp::resetStream(int stream, quint16 port)
{
    spinPort[stream]->setValue(port);
    spinPayload[stream]->setValue(FirstPayload + stream);
    spinRtcp[stream]->setValue(1);
    kept[stream] = 0;
}

void WDevNetChRtp::updateParts()
{
    // Both grids are taken off first, so a change of protocol cannot leave the old one behind or
    // add one twice. This also runs for a grid that is not on the page, as on the first call.
    for (QWidget *part : {partRadio, partMonitor}) {
        removePart(this, part);
        part->setEnabled(false);
    }
    if (protocol == NetTcp && socket != ImageLayout::SocketRadioPort) {
        QWidget *shown = socket == ImageLayout::SocketRadioChannel ? partRadio : partMonitor;
        addPart(this, shown);
        shown->setEnabled(true);
    }
    // All six rows are announced, so streams that have just gone out of use report 0.
    for (int i = 0; i < StreamCount; ++i)
        chgPort(i);
}

void WDevNetChRtp::setDefaults()
{
    for (int i = 0; i < StreamCount; ++i)
        resetStream(i, socketPort(socket));
    updateParts();
}

void WDevNetChRtp::load(const uchar *part)
{
    // With no grid in use the record is not read, so the protocol must be set before loading.
    if (!partRadio->isEnabledTo(this) && !partMonitor->isEnabledTo(this)) {
        setDefaults();
        return;
    }
    const TSection record(const_cast<uchar *>(part), PartSize);
    for (int i = 0; i < StreamCount; ++i) {
        const TSection entry = record.sub(i * EntrySize, EntrySize);
        // Streams of the unused grid take defaults instead of their stored entry: on a service
        // channel, stream 4 gets port 30010, payload type 100 and a 1 s timer.
        if (!partOf(i)->isEnabledTo(this)) {
            resetStream(i, DefaultPort);
            continue;
        }
        spinPayload[i]->setValue(entry.u16(OffPayload));
        spinRtcp[i]->setValue(entry.u16(OffRtcp));
        kept[i] = entry.u16(OffKept);
    }
}

bool WDevNetChRtp::store(uchar *part)
{
    if (!partRadio->isEnabledTo(this) && !partMonitor->isEnabledTo(this))
        return true;
    const TSection record(part, PartSize);
    // Writes the entries of both grids, so the unused streams are stored with the values their
    // hidden controls hold. Stream 5 starts at offset 5 x 8 = 40.
    for (int i = 0; i < StreamCount; ++i) {
        const TSection entry = record.sub(i * EntrySize, EntrySize);
        // The server byte comes from the current mode, not from the loaded record; the byte after
        // it is cleared.
        entry.setU8(OffServer, mode == NetServer ? 1 : 0);
        entry.setU8(OffServer + 1, 0);
        entry.setU16(OffPayload, quint16(spinPayload[i]->value()));
        entry.setU16(OffRtcp, quint16(spinRtcp[i]->value()));
        entry.setU16(OffKept, kept[i]);
    }
    return true;
}

void WDevNetChRtp::slMode(NetMode m)
{
    // Nothing on the page shows the mode, so it takes effect at the next store().
    mode = m;
}

void WDevNetChRtp::slProtocol(NetProtocol p)
{
    protocol = p;
    updateParts();
}

void WDevNetChRtp::slPortSrc(quint8 id, quint16 v)
{
    // The upper bound is included because the service monitor has the last row: with rows 3-8, row
    // 8 maps to stream 5.
    if (id >= ImageLayout::UdpRtp && id <= ImageLayout::UdpRtpService)
        mirrorValue(spinPort[id - ImageLayout::UdpRtp], v);
}

void WDevNetChRtp::chgPort(int id)
{
    // A stream whose grid is disabled announces 0, whatever its hidden box holds.
    const bool used = partOf(id)->isEnabledTo(this);
    emit sgPortSrc(quint8(ImageLayout::UdpRtp + id), used ? quint16(spinPort[id]->value()) : 0);
}
