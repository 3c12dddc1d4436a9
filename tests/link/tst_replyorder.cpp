#include "link/tpkt.h"
#include "link/treplyorder.h"

#include <QtTest>

// The reply rule's decisions, event by event, without a transport: which reply
// is whose, when the link is out of step, and which sync puts it back.
class TstReplyOrder : public QObject
{
    Q_OBJECT

private slots:
    void decisions_data();
    void decisions();
    void keepAlivesStayOne();
};

namespace {
// Classes by letter: S a statistics record (12/0), R an SPI read (0/1),
// T the device type (0/0), D the DSP identity (0/3), K the keep-alive (17/0),
// X a class nobody asks (0x77/0).
quint32 cls(QChar c)
{
    switch (c.toLatin1()) {
    case 'S':
        return TReplyOrder::key(12, 0);
    case 'R':
        return TReplyOrder::key(0, 1);
    case 'T':
        return TReplyOrder::key(0, 0);
    case 'D':
        return TReplyOrder::key(0, 3);
    case 'K':
        return TReplyOrder::key(17, 0);
    default:
        return TReplyOrder::key(0x77, 0);
    }
}

const char *name(TReplyOrder::TWhose w)
{
    switch (w) {
    case TReplyOrder::TWhose::Own:
        return "Own";
    case TReplyOrder::TWhose::Earlier:
        return "Earlier";
    case TReplyOrder::TWhose::Misfit:
        return "Misfit";
    case TReplyOrder::TWhose::Stray:
        break;
    }
    return "Stray";
}

// A letter and an optional RdS: "R255".
TPkt header(const QString &token, quint16 *rds)
{
    const quint32 k = cls(token.at(0));
    *rds = quint16(token.mid(1).toUInt());
    TPkt pkt {};
    pktSetHeader(&pkt, quint16(k >> 8), quint8(k & 0xFF), 0, 0, *rds);
    return pkt;
}
} // namespace

// A script of events, each answered by the rule's decision:
//   >R255  a request goes out (R, asking 255 bytes of exactly that size)
//   <R255  a reply while the request sent last waits: whose it is
//   ~T     a reply with no request waiting (read off, heard in a pause, sync)
//   t      the waiting request timed out
//   sync   the sync the rule picks goes out: its class and how it was picked
//   lapse  the wait for the sync ended
//   ?      in step or out
void TstReplyOrder::decisions_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("decisions");

    // clang-format off
    QTest::newRow("in step")                 << "? >S <S ?"              << "in Own in";
    // Identical replies are as good as any: no sync between them.
    QTest::newRow("identical replies")       << ">R255 <R255 >R255 <R255 ?" << "Own Own in";
    // A copy read off before the next request: out of step, a sync first.
    QTest::newRow("copy read off")           << ">R255 <R255 ~R255 ? sync ~T ?" << "Own Stray out T:Free Earlier in";
    // The copy of an 11-byte chunk met by the 1-byte request after it.
    QTest::newRow("copy of another size")    << ">R11 <R11 >R1 <R11 ?"    << "Own Misfit out";
    // Its own reply, when it still comes, is taken after the misfit.
    QTest::newRow("own after a misfit")      << ">R1 <R11 <R1 ?"          << "Misfit Own out";
    QTest::newRow("stray while waiting")     << ">S <X ?"                 << "Stray out";
    // A time-out; the late reply comes before the sync's, then nothing is owed.
    QTest::newRow("late reply, then sync")   << ">S t ? sync ~S ~T ? >S <S ?" << "out T:Free Earlier Earlier in Own in";
    // The sync's class asked before and late: another class syncs.
    QTest::newRow("sync beside a late one")  << ">T t sync" << "D:Free";
    QTest::newRow("first sync lost")         << ">S t sync t sync ~D ?" << "T:Free D:Free Earlier in";
    // Both sync classes owed: the first again. Late, each answers in turn.
    QTest::newRow("both syncs late")         << ">S t sync t sync t sync ~S ~T ~D ~T ?" << "T:Free D:Free T:Reused Earlier Earlier Earlier Earlier in";
    // Lost: one reply of the class, then nothing for the whole wait.
    QTest::newRow("both syncs lost")         << ">S t sync t sync t sync ~T ? lapse ? >S <S" << "T:Free D:Free T:Reused Earlier out lapsed in Own";
    QTest::newRow("reused sync unanswered")  << ">S t sync t sync t sync lapse ?" << "T:Free D:Free T:Reused owed out";
    // An unasked fresh record after the request's own.
    QTest::newRow("unasked second record")   << ">S <S ~S ?"              << "Own Stray out";
    // The keep-alive takes any reply of its class, and syncs by itself.
    QTest::newRow("keep-alives")             << ">K t >K <K ?"            << "Own in";
    // clang-format on
}

void TstReplyOrder::decisions()
{
    QFETCH(QString, script);
    QFETCH(QString, decisions);
    TReplyOrder order;
    order.takesAnyReply(17, 0);
    TReplyOrder::TAsked asked;
    QStringList said;
    for (const QString &event : script.split(' ', Qt::SkipEmptyParts)) {
        quint16 rds = 0;
        if (event == QLatin1String("?")) {
            said << (order.inStep() ? "in" : "out");
        } else if (event == QLatin1String("lapse")) {
            said << (order.syncLapsed() ? "lapsed" : "owed");
        } else if (event == QLatin1String("t")) {
            order.timedOut();
        } else if (event == QLatin1String("sync")) {
            quint16 id = 0;
            quint8 op = 0;
            const TReplyOrder::TSyncPick pick = order.pickSync(
                {TReplyOrder::key(0, 0), TReplyOrder::key(0, 3)}, &id, &op);
            const quint32 k = TReplyOrder::key(id, op);
            said << QStringLiteral("%1:%2")
                        .arg(k == TReplyOrder::key(0, 0) ? 'T' : 'D')
                        .arg(pick == TReplyOrder::TSyncPick::Free ? "Free" : "Reused");
            order.syncSent(id, op);
        } else if (event.startsWith('>')) {
            const TPkt pkt = header(event.mid(1), &rds);
            asked = {pkt.Id, pkt.Op, rds, rds > 0};
            order.sent(pkt.Id, pkt.Op);
        } else if (event.startsWith('<')) {
            const TPkt pkt = header(event.mid(1), &rds);
            said << name(order.whose(&pkt, asked));
        } else if (event.startsWith('~')) {
            const TPkt pkt = header(event.mid(1), &rds);
            said << name(order.passing(&pkt));
        }
    }
    QCOMPARE(said.join(' '), decisions);
}

// A silent session: every keep-alive goes unanswered, and the list stays at
// one; whatever else goes unanswered is bounded too.
void TstReplyOrder::keepAlivesStayOne()
{
    TReplyOrder order;
    order.takesAnyReply(17, 0);
    for (int i = 0; i < 100; ++i)
        order.sent(17, 0);
    QCOMPARE(order.size(), 1);
    for (int i = 0; i < 3 * TReplyOrder::PendingMax; ++i)
        order.sent(quint16(100 + i % 5), 0);
    QCOMPARE(order.size(), int(TReplyOrder::PendingMax));
}

QTEST_APPLESS_MAIN(TstReplyOrder)
#include "tst_replyorder.moc"
