/*
 * Asks an emulated controller model for its statistics records and checks their lengths, byte
 * orders and behaviour over time. A request is built, handed to a fresh TEmuModel as if it came
 * over USB, and the reply is parsed; the tests then pick words out of the data by offset. The
 * model has no clock to wait for here: a read itself moves the counters on, so the number and
 * order of reads decide the values expected. The reset of a record is its read op less 1.
 */
#include "emupacket.h"
#include "temumodel.h"

#include <QtEndian>
#include <QtTest>

namespace {

// Sends a request without data. When the model answers with an action other than Send, the caller
// gets a default Reply, so a test notices through the ok, rds or data it checks.
EmuPacket::Reply ask(TEmuModel &m, quint16 id, quint8 op, quint8 ch = 0)
{
    const TEmuReply r = m.request(EmuPacket::request(id, op, ch), TEmuFront::Usb);
    return r.action == TEmuReply::Send ? EmuPacket::parse(r.bytes) : EmuPacket::Reply();
}

// Reads four bytes at an offset that need not be aligned. There is no bounds check: at + 4 must
// not pass the end of data.
quint32 le(const QByteArray &data, int at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

// The DSP record is read with this one, the other records with le(). The same bounds rule holds.
quint32 be(const QByteArray &data, int at)
{
    return qFromBigEndian<quint32>(data.constData() + at);
}

} // namespace

class TstEmuStats : public QObject
{
    Q_OBJECT

private slots:
    void recordsHaveTheirLengthsAndByteOrders();
    void countersGrowAndFallOnTheirOwnReset();
    void loadsMoveFromReadToRead();
    void deviceResetClearsCountersAndUptime();
    void setReplyStillWins();
    void networkRecords();
    void networkTablesGrowAndShrink();
};

void TstEmuStats::recordsHaveTheirLengthsAndByteOrders()
{
    TEmuModel m;
    const EmuPacket::Reply dsp = ask(m, 0, 5);
    QVERIFY(dsp.ok);
    QCOMPARE(dsp.rds, quint16(20));
    QCOMPARE(dsp.data.size(), 20);
    // The DSP's reference word, big-endian: the idle count of an unloaded DSP.
    QCOMPARE(be(dsp.data, 8), 3840000u);
    // The idle count must stay below the reference word, so the emulated DSP shows some load.
    QVERIFY(be(dsp.data, 4) < be(dsp.data, 8));

    const EmuPacket::Reply mcu = ask(m, 5, 2);
    QCOMPARE(mcu.rds, quint16(60));
    QCOMPARE(le(mcu.data, 20), 131072u); // RAM size
    QVERIFY(le(mcu.data, 16) < le(mcu.data, 20));
    QCOMPARE(le(mcu.data, 32), 3u); // memory status

    const EmuPacket::Reply eth = ask(m, 2, 1);
    QCOMPARE(eth.rds, quint16(28));
    QCOMPARE(quint8(eth.data.at(0)), quint8(7));

    // A reset gets a header-only reply.
    const EmuPacket::Reply reset = ask(m, 0, 4);
    QVERIFY(reset.ok);
    QCOMPARE(reset.rds, quint16(0));
    QVERIFY(reset.data.isEmpty());
    QCOMPARE(TEmuModel::requestName(0, 5), QStringLiteral("DSP statistics"));
    QCOMPARE(TEmuModel::requestName(2, 0), QStringLiteral("Ethernet statistics reset"));
}

// The sums rest on repeatability: the first read after a reset gives the same number as the first
// read of a new model.
void TstEmuStats::countersGrowAndFallOnTheirOwnReset()
{
    TEmuModel m;
    const quint32 sent1 = le(ask(m, 2, 1).data, 12);
    const quint32 sent2 = le(ask(m, 2, 1).data, 12);
    QVERIFY(sent1 > 0);
    QVERIFY(sent2 > sent1);
    const quint32 mcuErrors1 = le(ask(m, 5, 2).data, 48);
    const quint32 dspErrors1 = be(ask(m, 0, 5).data, 12);

    ask(m, 2, 0); // the Ethernet record's reset
    // The reset brings the counter back and this read moves it on once, so it equals sent1 and not
    // 0.
    QCOMPARE(le(ask(m, 2, 1).data, 12), sent1);
    // The other records keep counting.
    QVERIFY(le(ask(m, 5, 2).data, 48) > mcuErrors1);
    QVERIFY(be(ask(m, 0, 5).data, 12) > dspErrors1);

    // These two resets come after the checks above, which need both records still growing past
    // their first values.
    ask(m, 5, 1);
    ask(m, 0, 4);
    QCOMPARE(le(ask(m, 5, 2).data, 48), mcuErrors1);
    QCOMPARE(be(ask(m, 0, 5).data, 12), dspErrors1);
}

void TstEmuStats::loadsMoveFromReadToRead()
{
    TEmuModel m;
    // A set drops duplicates, so a size of 8 after eight reads means that no value came twice.
    QSet<quint32> idle;
    QSet<quint32> temperature;
    for (int i = 0; i < 8; ++i) {
        idle << be(ask(m, 0, 5).data, 4);
        temperature << le(ask(m, 5, 2).data, 12);
    }
    QCOMPARE(idle.size(), 8);
    QCOMPARE(temperature.size(), 8);
}

void TstEmuStats::deviceResetClearsCountersAndUptime()
{
    TEmuModel m;
    // Three reads go first so that the word at 24 has moved on by the fourth; the first read after
    // the restart must then be lower.
    for (int i = 0; i < 3; ++i)
        ask(m, 2, 1);
    const quint32 before = le(ask(m, 2, 1).data, 24);
    ask(m, 0, 8); // the controller restarts
    QVERIFY(le(ask(m, 2, 1).data, 24) < before);
    QCOMPARE(be(ask(m, 0, 5).data, 0), 0u);
    QCOMPARE(le(ask(m, 5, 2).data, 0), 0u);
}

void TstEmuStats::setReplyStillWins()
{
    TEmuModel m;
    // 19 bytes differ from the built-in length of 20, so the two replies cannot be mistaken for
    // each other.
    m.setReply(0, 5, QByteArray(19, '\x11'));
    QCOMPARE(ask(m, 0, 5).data, QByteArray(19, '\x11'));
    // An empty array takes the fixed reply away, and the 20-byte record comes back.
    m.setReply(0, 5, QByteArray());
    QCOMPARE(ask(m, 0, 5).rds, quint16(20));
}

void TstEmuStats::networkRecords()
{
    TEmuModel m;
    // Pairs of read op and record length in bytes.
    const QList<QPair<int, int>> lengths = {{1, 32}, {3, 28},  {5, 288},  {7, 24},
                                            {9, 24}, {11, 24}, {13, 44}, {15, 348}};
    for (const auto &l : lengths) {
        const EmuPacket::Reply r = ask(m, 3, quint8(l.first));
        QCOMPARE(r.rds, quint16(l.second));
        QCOMPARE(r.data.size(), l.second);
        // Each has its reset, read Op less 1.
        QVERIFY(ask(m, 3, quint8(l.first - 1)).ok);
    }
    // Counters fall on their own reset only.
    const quint32 udp = le(ask(m, 3, 9).data, 0);
    const quint32 tcp = le(ask(m, 3, 11).data, 0);
    // The loop above ended with op 9 read once and then reset, so udp is a first read after a
    // reset, and another reset must repeat it. Op 11 gets no reset here and grows on.
    ask(m, 3, 8);
    QCOMPARE(le(ask(m, 3, 9).data, 0), udp);
    QVERIFY(le(ask(m, 3, 11).data, 0) > tcp);
    // The DHCP client is bound to 192.168.1.10 (bytes 0A 01 A8 C0).
    const QByteArray dhcp = ask(m, 3, 13).data;
    QCOMPARE(dhcp.left(4), QByteArray::fromHex("0A01A8C0"));
    QCOMPARE(quint8(dhcp.at(40)), quint8(2));
}

void TstEmuStats::networkTablesGrowAndShrink()
{
    TEmuModel m;
    QSet<int> arpSizes;
    QSet<int> dnsSizes;
    bool sixteen = false;
    // The tables change with the reads; thirty of them must pass through empty, full and several
    // sizes between.
    for (int read = 0; read < 30; ++read) {
        const QByteArray arp = ask(m, 3, 5).data;
        int used = 0;
        // An entry takes 12 bytes and starts with a word that is zero when unused. The limit is
        // tested first, because entry 24 would start at 288, the end of the record.
        while (used < 24 && le(arp, 12 * used) != 0)
            ++used;
        arpSizes << used;
        // Nothing is left behind the end of the table.
        QCOMPARE(arp.mid(12 * used), QByteArray(288 - 12 * used, '\0'));

        const QByteArray dns = ask(m, 3, 15).data;
        const int names = quint8(dns.at(8));
        QVERIFY(names <= 12);
        dnsSizes << names;
        for (int i = 0; i < names; ++i) {
            // Entries of 28 bytes follow a 12-byte head, with the name 10 bytes in: for i = 1 it
            // starts at 12 + 28 + 10 = 50. Twelve entries end at 348, the record's length.
            const QByteArray name = dns.mid(12 + 28 * i + 10, 16);
            QVERIFY(name.at(0) != 0);
            // A name without a zero byte fills all 16 bytes and has no terminator. At least one
            // must turn up over the thirty reads.
            sixteen = sixteen || !name.contains('\0');
        }
    }
    QVERIFY(arpSizes.contains(0) && arpSizes.contains(24) && arpSizes.size() > 5);
    QVERIFY(dnsSizes.contains(0) && dnsSizes.contains(12) && dnsSizes.size() > 5);
    QVERIFY(sixteen);
}

QTEST_GUILESS_MAIN(TstEmuStats)
#include "tst_emustats.moc"
