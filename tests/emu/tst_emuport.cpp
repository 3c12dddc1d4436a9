// The radio ports' statistics in the emulated controller: the port record
// follows the interface type of the held configuration; only a DM or APX
// radio has USB and tunnelled network records.

#include "emupacket.h"
#include "temumodel.h"
#include "temuport.h"

#include <QtEndian>
#include <QtTest>

namespace {

// Asks the model directly, with no socket between. Where the model sends nothing the Reply is
// empty, so the tests can compare its data size with 0.
EmuPacket::Reply ask(TEmuModel &m, quint8 op, quint8 ch, const QByteArray &data = QByteArray())
{
    const TEmuReply r = m.request(EmuPacket::request(TEmuPort::Id, op, ch, data), TEmuFront::Usb);
    return r.action == TEmuReply::Send ? EmuPacket::parse(r.bytes) : EmuPacket::Reply();
}

void setWord(TEmuModel &m, int port, quint16 word)
{
    // Only the interface word changes; the rest of the held configuration is written back as it
    // was.
    QByteArray config = m.configuration();
    TEmuPort::setInterfaceWord(config, port, word);
    m.setConfiguration(config);
}

} // namespace

// Each test has a model of its own, so counters and configuration don't carry over between them.
class TstEmuPort : public QObject
{
    Q_OBJECT

private slots:
    void portRecordFollowsTheConfiguration();
    void radioRecordsOfDmAndApxOnly();
    void tunnelledRecords();
};

void TstEmuPort::portRecordFollowsTheConfiguration()
{
    TEmuModel m;
    QCOMPARE(TEmuPort::interfaceWord(m.configuration(), 0), quint16(0x0104));
    QCOMPARE(TEmuPort::interfaceWord(m.configuration(), 1), quint16(0x0002));
    const struct
    {
        quint16 word;
        int length;
    } cases[] = {{0x0104, 48}, {0x0002, 58}, {0x0000, 37}, {0x0303, 44}, {0x0006, 44},
                 {0x0007, 2},  {0x0009, 2}};
    // The record opens with the interface word, little-endian: 0x0104 arrives as 04 01. Types with
    // no more to report, such as 0x0007, return just those 2 bytes.
    for (const auto &c : cases) {
        setWord(m, 1, c.word);
        const EmuPacket::Reply r = ask(m, 1, 1);
        QCOMPARE(r.data.size(), c.length);
        QCOMPARE(qFromLittleEndian<quint16>(r.data.constData()), c.word);
    }
    // The counters of a port fall on its own reset.
    setWord(m, 1, 0x0001);
    // The counter at offset 12 includes the read that fetches it, so two reads differ by 1 and the
    // first after a reset gives 1.
    const auto resets = [&m] { return qFromLittleEndian<quint32>(ask(m, 1, 1).data.constData() + 12); };
    const quint32 before = resets();
    QCOMPARE(resets(), before + 1);
    QVERIFY(ask(m, 0, 1).data.isEmpty());
    QCOMPARE(resets(), 1u);
    QVERIFY(ask(m, 1, 2).data.isEmpty()); // a port beyond the two
}

void TstEmuPort::radioRecordsOfDmAndApxOnly()
{
    TEmuModel m;
    const struct
    {
        quint8 op;
        int length;
    } usb[] = {{2, 200}, {3, 48}, {4, 28}, {6, 32}, {8, 48}};
    // Port 0 is switched through two radio types and two others on the same model, so the records
    // must come and go with the word alone.
    for (quint16 word : {0x0104, 0x0005, 0x0002, 0x0007}) {
        setWord(m, 0, word);
        const bool radio = word == 0x0104 || word == 0x0005;
        for (const auto &u : usb)
            QCOMPARE(ask(m, u.op, 0).data.size(), radio ? u.length : 0);
        QCOMPARE(ask(m, 9, 0, QByteArray::fromHex("0300")).data.size(), radio ? 30 : 0);
    }
}

void TstEmuPort::tunnelledRecords()
{
    TEmuModel m;
    const struct
    {
        const char *request;
        int rds;
    } cases[] = {
        {"0300", 30}, {"0500", 290}, {"0700", 26}, {"0900", 26}, {"0d00", 46}, {"130001", 67},
        {"130002", 0}, // the radio has one TCP connection
        {"13", 0},     {"1300", 0}, {"0b00", 0}, {"0f00", 0}, {"", 0},
    };
    // The reply repeats the request in front of the record, and the length includes it: 0300 gives
    // 30 bytes, 2 of them the echo. Unknown or cut-short requests get no data.
    for (const auto &c : cases) {
        const QByteArray request = QByteArray::fromHex(c.request);
        const EmuPacket::Reply r = ask(m, 9, 0, request);
        QVERIFY2(r.data.size() == c.rds, c.request);
        if (c.rds)
            QVERIFY2(r.data.startsWith(request), c.request);
    }
    // The MAC counters grow and fall on the tunnelled reset.
    const auto sent = [&m] {
        // 2 skips the echoed request, 4 is the counter's place in the record.
        return qFromLittleEndian<quint32>(ask(m, 9, 0, QByteArray::fromHex("0300")).data.constData()
                                          + 2 + 4);
    };
    const quint32 before = sent();
    // Each request adds 17 before the record is filled, so the first read after the reset gives
    // 17, not 0.
    QCOMPARE(sent(), before + 17);
    QVERIFY(ask(m, 9, 0, QByteArray::fromHex("0200")).data.isEmpty());
    QCOMPARE(sent(), 17u);
}

QTEST_MAIN(TstEmuPort)
#include "tst_emuport.moc"
