#include "link/tpkt.h"
#include "link/treplyorder.h"

#include <QtTest>

// What the link cannot show from outside: how many requests it keeps
// outstanding, and which sync request it picks when the usual ones are lost.
class TstReplyOrder : public QObject
{
    Q_OBJECT

private slots:
    void keepAlivesStayOne();
    void syncAfterLostSyncs_data();
    void syncAfterLostSyncs();
};

namespace {
const quint32 DevType = TReplyOrder::key(0, 0);
const quint32 DspIdent = TReplyOrder::key(0, 3);
const quint32 Relay = TReplyOrder::key(0, 7);

TPkt header(quint32 cls)
{
    TPkt pkt {};
    pktSetHeader(&pkt, quint16(cls >> 8), quint8(cls & 0xFF), 0, 0, 0);
    return pkt;
}

void send(TReplyOrder &order, quint32 cls)
{
    order.sent(quint16(cls >> 8), quint8(cls & 0xFF));
}
} // namespace

// A silent session: every keep-alive goes unanswered, and the list stays at
// one; the answer to the next settles it.
void TstReplyOrder::keepAlivesStayOne()
{
    TReplyOrder order;
    order.takesAnyReply(17, 0);
    for (int i = 0; i < 100; ++i)
        order.sent(17, 0);
    QCOMPARE(order.size(), 1);
    const TPkt reply = header(TReplyOrder::key(17, 0));
    QCOMPARE(order.whose(&reply, PktHeaderSize, 17, 0, 0), TReplyOrder::TWhose::Own);
    QVERIFY(order.isEmpty());
    // Whatever else goes unanswered is bounded too.
    for (int i = 0; i < 3 * TReplyOrder::PendingMax; ++i)
        order.sent(quint16(100 + i % 5), 0);
    QCOMPARE(order.size(), int(TReplyOrder::PendingMax));
}

// The sync for a relayed message held back by an earlier one: always one, and
// one whose first reply answers a request sent after the held one.
void TstReplyOrder::syncAfterLostSyncs_data()
{
    QTest::addColumn<QList<quint32>>("outstanding");
    QTest::addColumn<bool>("anyway");
    QTest::addColumn<qint64>("sync"); // -1: none

    using L = QList<quint32>;
    QTest::newRow("none lost") << L {Relay} << true << qint64(DevType);
    QTest::newRow("device type lost") << L {Relay, DevType} << true << qint64(DspIdent);
    // Both lost after the message: a device type again; its reply answers
    // the first, which came after the message.
    QTest::newRow("both lost after") << L {Relay, DevType, DspIdent} << true << qint64(DevType);
    // Both lost before it: the oldest is settled first, then the next goes on.
    QTest::newRow("both lost before") << L {DevType, DspIdent, Relay} << true << qint64(DevType);
    QTest::newRow("both lost before, told by order only")
        << L {DevType, DspIdent, Relay} << false << qint64(-1);
}

void TstReplyOrder::syncAfterLostSyncs()
{
    QFETCH(QList<quint32>, outstanding);
    QFETCH(bool, anyway);
    QFETCH(qint64, sync);
    TReplyOrder order;
    for (quint32 cls : outstanding)
        send(order, cls);
    quint16 id = 0xFFFF;
    quint8 op = 0xFF;
    const bool chosen = order.syncRequest({DevType, DspIdent}, Relay, anyway, &id, &op);
    QCOMPARE(chosen ? qint64(TReplyOrder::key(id, op)) : qint64(-1), sync);
}

QTEST_MAIN(TstReplyOrder)
#include "tst_replyorder.moc"
