/*
 * Collects marks in a bit mask and turns them into one packet once the timer has run out. The
 * mask, the button and the timer are the shared state: mark() and slTest() both test the button,
 * and slConnect() resets all three. start() must come before link changes are followed.
 */
#include "tlivecontrol.h"

#include "link/tdevlink.h"
#include "link/tpkt.h"

#include <QAbstractButton>
#include <QTimer>

#include <cstring>

TLiveControl::TLiveControl(QObject *parent, TDevLink *devLink, QAbstractButton *button,
                           Packet kind, TRecordSource source)
    : QObject(parent)
    , link(devLink)
    , control(button)
    , packet(kind)
    , record(std::move(source))
    , timer(new QTimer(this))
{
    timer->setObjectName(QStringLiteral("sendTimer"));
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer); // 250 ms after the last change, not 5 % early
    timer->setInterval(SendDelayMs);
    connect(timer, SIGNAL(timeout()), this, SLOT(slTest()));
}

void TLiveControl::start()
{
    if (link)
        connect(link, SIGNAL(sgConnect()), this, SLOT(slConnect()));
    slConnect();
}

void TLiveControl::mark(int k)
{
    if (!control->isChecked() || k < 0 || k > 31)
        return;
    mask |= 1u << k;
    timer->start();
}

QByteArray TLiveControl::packetData(Packet kind, const QByteArray &bytes, quint32 marks)
{
    if (kind == WholeRecord)
        return bytes;
    QByteArray data;
    // A mark past the record's end adds nothing. With marks 0b101 and 18 bytes, the result is
    // bytes 0-1 and 4-5.
    for (int k = 0; k < 32 && 2 * k + 1 < bytes.size(); ++k) {
        if (marks & (1u << k))
            data += bytes.mid(2 * k, 2);
    }
    return data;
}

void TLiveControl::slTest()
{
    if (!control->isChecked()) {
        mask = 0;
        return;
    }
    const QByteArray data = packetData(packet, record(), mask);
    // The upper bound keeps the memcpy inside pkt.Data.
    if (data.isEmpty() || data.size() > PktMaxData) {
        mask = 0;
        return;
    }
    TPkt pkt;
    pktSetHeader(&pkt, packet, 0, 0, quint16(data.size()), 0);
    std::memcpy(pkt.Data, data.constData(), size_t(data.size()));
    // The timer is single-shot, so a retry has to restart it.
    if (link && link->postPacket(&pkt))
        mask = 0;
    else
        timer->start();
}

void TLiveControl::slConnect()
{
    const bool connected = link && link->isConnected();
    control->setChecked(false);
    control->setEnabled(connected);
    timer->stop();
    mask = 0;
}
