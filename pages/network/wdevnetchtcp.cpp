/*
 * Edits one connection record of the TCP part, the one selected by the socket index. The inherited
 * loadPeer and storePeer handle the destination, and the timer form handles the remaining fields
 * at their offsets in the same record. The flags word is shared: the form owns the adaptive bit,
 * the peer part supplies the server and name bits. While the page is not active, load shows
 * defaults and store leaves the record alone.
 */
#include "wdevnetchtcp.h"

#include "kit/tform.h"
#include "kit/ttexts.h"

namespace {

// The connection records within the TCP part.
const TSpan Socket = ImageLayout::Channel::TcpSocket.within(ImageLayout::Channel::Tcp);

// The timer part, in the order of its rows; the same defaults for every
// socket index.
QList<TField> timerFields()
{
    using F = WDevNetChTcp;
    const TEncoding u16 = TEncoding::U16;
    // Timer rows count in ticks of 31.25 ms, unlike the spin rows: the limit 320 is 10000 ms, the
    // default 96 is 3000 ms and the default 2 is 62.5 ms. Limits and label texts are separate, so
    // change them together.
    return {
        TField::spin("spinConnTimer",
                     joined("Таймер запроса на установление соединения", ", 1..100 ", "сек."),
                     F::OffConnTimer, u16, 1, 100)
            .byDefault(5),
        TField::check("checkAdaptive", tr8("Адаптивный режим таймера повторной передачи"),
                      F::OffFlags, u16)
            .bit(2)
            .byDefault(F::FlagAdaptive),
        TField::timer("timerRetrans", joined("Таймаут повторной передачи", ", 31,25..10000 ", "мсек."),
                      F::OffRetransTimeout, u16, 1, 320)
            .byDefault(96),
        TField::spin("spinRetransCount", joined("Количество повторных передач", ", 1..100"),
                     F::OffRetransCount, u16, 1, 100)
            .byDefault(10),
        TField::timer("timerAck", joined("Таймаут подтверждения приема", ", 31,25..1000 ", "мсек."),
                      F::OffAckTimeout, u16, 1, 32)
            .byDefault(2),
        TField::spin("spinKeepInterval", joined("Интервал", " KEEPALIVE, 0..1000 ", "сек."),
                     F::OffKeepInterval, u16, 0, 1000)
            .byDefault(5),
        // The labels say 1..; the controller takes 0 as well.
        TField::spin("spinKeepTimer", joined("Таймер", " KEEPALIVE, 1..1000 ", "сек."),
                     F::OffKeepTimer, u16, 0, 1000)
            .byDefault(1),
        TField::spin("spinKeepCount", joined("Количество", " KEEPALIVE, 1..100"), F::OffKeepCount,
                     u16, 0, 100)
            .byDefault(25),
        TField::timer("timerClose", joined("Таймаут закрытия соединения", ", 31,25..10000 ", "мсек."),
                      F::OffCloseTimeout, u16, 1, 320)
            .byDefault(160),
    };
}

} // namespace

WDevNetChTcp::WDevNetChTcp(QWidget *parent, int socketIndex, int level)
    : WDevNetChPeer(parent, level, NetTcp,
                    quint8(qBound(0, socketIndex, ImageLayout::SocketCount - 1)), "TCP ")
    , socket(qBound(0, socketIndex, ImageLayout::SocketCount - 1))
{
    // The assertion exists only in builds with assertions on; elsewhere the clamp above keeps the
    // index usable, so 3 becomes 2.
    Q_ASSERT(socketIndex >= 0 && socketIndex < ImageLayout::SocketCount);
    timers = new TForm(this, level, {0.85, 0.15});
    timers->add(timerFields());
    // The control is looked up by name, so the rows have to be added first.
    finish(timers->control("spinConnTimer")->parentWidget());
    setObjectName(QStringLiteral("TCP"));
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
    // The records lie one after another: index 2 covers bytes 88 to 131 of the 132.
    const TSection record = TSection(const_cast<uchar *>(part), PartSize).sub(Socket, socket);
    const quint16 flags = record.u16(OffFlags);
    loadPeer(record, flags & FlagServer, flags & FlagName);
    timers->load(record);
    updateParts();
}

bool WDevNetChTcp::store(uchar *part)
{
    if (!active())
        return true;
    const TSection record = TSection(part, PartSize).sub(Socket, socket);
    // The edits go into a copy that starts with the stored bytes, so a refused destination leaves
    // the record untouched. The array has to outlive the section that works on it.
    QByteArray bytes = record.toByteArray();
    const TSection work(bytes);
    bool server = false;
    bool named = false;
    if (!storePeer(work, server, named))
        return false;
    timers->store(work);
    const quint16 flags = (server ? FlagServer : 0) | (named ? FlagName : 0);
    // Only the adaptive bit survives from the word the form has just written; the other bits are
    // rebuilt. An adaptive connection in server mode with no host name gives 4 | 1 = 5.
    work.setU16(OffFlags, quint16((work.u16(OffFlags) & FlagAdaptive) | flags));
    work.setU16(OffSpare, 0);
    record.copyFrom(work);
    return true;
}
