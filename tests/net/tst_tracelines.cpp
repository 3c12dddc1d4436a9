/*
 * Sends requests of several sizes over a link whose log is traced at level 12, then rebuilds the
 * bytes from the log lines and compares them with what was sent and what was answered. The data
 * function makes one row per front, and model() points the shared steps at whichever emulated
 * controller answers that row. The log is cleared before each exchange and read only after sync(),
 * so the lines found belong to that exchange alone.
 */
#include "emuusb.h"
#include "link/tpkt.h"
#include "linkfixture.h"
#include "loopback.h"
#include "stsfixture.h"
#include "temumodel.h"
#include "temunet.h"

#include <QRegularExpression>
#include <QtTest>

#include <cstring>
#include <memory>

// The packet trace of level 12 over both fronts, with the log read after
// every exchange: every data byte of every request and reply reaches it, a
// long packet as several lines.
class TstTraceLines : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyByte_data();
    void everyByte();

private:
    TEmuModel &model();

    std::unique_ptr<TEmuModel> netModel;
    std::unique_ptr<TEmuNet> net;
    std::unique_ptr<LinkFixture> fx;
};

namespace {
const quint16 Id = 0x3A;
const quint8 Op = 0x0B;

// The data bytes the lines of one packet show, in order, and its lines.
QByteArray tracedBytes(const QStringList &lines)
{
    // The trailing "; " is part of the pattern, so only values of the data list match.
    // "Pkt.Data=0x1F; 0x2; " gives the two bytes 1F and 02.
    static const QRegularExpression byte(QStringLiteral("0x([0-9A-F]+); "));
    QByteArray out;
    for (const QString &line : lines) {
        // A line without the data label adds nothing, so a continuation line that lacked it would
        // show up as missing bytes.
        const int at = line.indexOf(QLatin1String("Pkt.Data="));
        if (at < 0)
            continue;
        auto it = byte.globalMatch(line, at);
        while (it.hasNext())
            out.append(char(it.next().captured(1).toUInt(nullptr, 16)));
    }
    return out;
}
} // namespace

void TstTraceLines::init()
{
    EmuUsb::reset();
}

void TstTraceLines::cleanup()
{
    // The link goes first, while the server it talks to still runs, then the server, then the
    // model it was built on. In the USB row the last two are null and their resets do nothing.
    fx.reset();
    net.reset();
    netModel.reset();
}

TEmuModel &TstTraceLines::model()
{
    // netModel is set only in the network row, so replies and faults reach the model behind the
    // front under test.
    return netModel ? *netModel : EmuUsb::model();
}

void TstTraceLines::everyByte_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<int>("limit"); // the most data bytes the front carries
    QTest::newRow("usb") << false << int(TEmuModel::UsbDataLimit);
    QTest::newRow("network") << true << int(TEmuModel::NetDataLimit);
}

void TstTraceLines::everyByte()
{
    QFETCH(bool, network);
    QFETCH(int, limit);
    fx = std::make_unique<LinkFixture>(12);
    if (network) {
        netModel = std::make_unique<TEmuModel>();
        net = std::make_unique<TEmuNet>(*netModel);
        QVERIFY(net->start());
        const TLinkConfig c = loopbackConfig(net->port());
        fx->link.setConfig(&c);
        QVERIFY(fx->waitConnected(true, 15000));
    } else {
        EmuUsb::plugController();
        QVERIFY(fx->startConnected());
    }

    for (int size : {9, 318, 536, 650, 1528}) {
        for (int missing : {0, 3}) {
            const QString row = QStringLiteral("%1 bytes, %2 missing").arg(size).arg(missing);
            const QByteArray reply = Sts::pattern(size, size);
            model().setReply(Id, Op, reply);
            // The next round with nothing missing expects the whole reply, so this fault must not
            // outlast its own exchange.
            if (missing)
                model().setFault(TEmuFault::ShortData, 1, Id, Op, missing);
            const QByteArray request = Sts::pattern(qMin(size, limit), 3);
            TPkt pkt {};
            pktSetHeader(&pkt, Id, Op, 0, quint16(request.size()), 0);
            std::memcpy(pkt.Data, request.constData(), size_t(request.size()));
            fx->log.clear();
            QVERIFY(fx->link.postPacket(&pkt));
            QVERIFY(fx->sync());

            // Numbers are traced without leading zeros, so Op 0x0B reads 0xB. The spacing must
            // match the log exactly, or the filters find nothing.
            const QString head = QStringLiteral("Pkt.Id=0x3A   Pkt.Op=0xB   ");
            const QStringList sent = fx->log.filter(QStringLiteral("Send->") + head);
            const QStringList received = fx->log.filter(QStringLiteral("Recv->") + head);
            QVERIFY2(!received.isEmpty(), qPrintable(row));
            QCOMPARE(tracedBytes(sent), request);
            // With 9 bytes carried and 3 missing, 6 must be traced and the note reads "(принято
            // 0x6)".
            const int carried = qMin(size, limit);
            QCOMPARE(tracedBytes(received), reply.left(carried - missing));
            const QString note = QStringLiteral("(принято 0x%1)")
                                     .arg(QString::number(carried - missing, 16).toUpper());
            // Checked both ways: a short reply must carry the note, a full one must not.
            QVERIFY2(received.first().contains(note) == (missing > 0), qPrintable(received.first()));
            // Starts at the second line, as the first one opens the packet and bears no
            // continuation mark.
            for (const QStringList &lines : {sent, received})
                for (int i = 1; i < lines.size(); ++i)
                    QVERIFY2(lines[i].contains(QStringLiteral("(продолжение)")), qPrintable(lines[i]));
        }
    }
    QVERIFY(fx->link.isConnected());
}

QTEST_GUILESS_MAIN(TstTraceLines)
#include "tst_tracelines.moc"
