#include "emuusb.h"
#include "linkfixture.h"
#include "link/tpkt.h"
#include "link/tthreaddevlocal.h"
#include "stsfixture.h"
#include "temumodel.h"

#include <QtTest>
#include <cstring>

// The reply acceptance rule as each worker applies it to a request whose reply
// goes to a stream FIFO.
class TstExchange : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void acceptance_data();
    void acceptance();
    void strayReplies();
};

void TstExchange::init()
{
    EmuUsb::reset();
    // A reply of no request is waited past: the wait is kept short.
    TUsbTiming timing;
    timing.replyMs = 500;
    TThreadDevLocal::setTiming(timing);
}

void TstExchange::cleanup()
{
    TThreadDevLocal::setTiming(TUsbTiming());
}

void TstExchange::acceptance_data()
{
    QTest::addColumn<int>("fault"); // -1: none
    QTest::addColumn<int>("param");
    QTest::addColumn<int>("replyBytes"); // the chunk in the FIFO; 0: none
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<int>("asked"); // requests the controller got

    const QString mismatch = QStringLiteral("Ошибка приема идентификатора устройства");
    // clang-format off
    QTest::newRow("usb: accepted")    << -1 << -1 << 8 + 6 << QString() << true << 1;
    QTest::newRow("usb: header only") << int(TEmuFault::HeaderOnly) << -1 << 8 << QString() << true << 1;
    // A reply of no request: waited past, the request fails; the link stays.
    QTest::newRow("usb: Id differs")  << int(TEmuFault::WrongId) << -1 << 0 << mismatch << true << 1;
    QTest::newRow("usb: Op differs")  << int(TEmuFault::WrongOp) << -1 << 0 << mismatch << true << 1;
    QTest::newRow("usb: 7 bytes")     << int(TEmuFault::Fragment) << 7 << 0 << QStringLiteral("Ошибка передачи команды, ошибка=-1") << false << 1;
    QTest::newRow("usb: device gone") << int(TEmuFault::Unplug) << -1 << 0 << QStringLiteral("Ошибка передачи команды, ошибка=-19") << false << 1;
    // clang-format on
}

void TstExchange::acceptance()
{
    QFETCH(int, fault);
    QFETCH(int, param);
    QFETCH(int, replyBytes);
    QFETCH(QString, message);
    QFETCH(bool, staysOpen);
    QFETCH(int, asked);

    EmuUsb::plugController();
    TEmuModel &model = EmuUsb::model();
    model.setReply(12, 0, QByteArray("\x01\x02\x03\x04\x05\x06", 6));
    LinkFixture fx;
    QVERIFY(fx.startConnected());
    if (fault >= 0)
        model.setFault(TEmuFault(fault), 1, 12, 0, param);

    TFifoByteArray *fifo = fx.link.fifo(ChanGeneral);
    TPkt pkt{};
    pktSetHeader(&pkt, 12, 0, 0, 0, 64);
    QVERIFY(fx.link.postRequest(ChanGeneral, &pkt));
    QVERIFY(fx.sync());

    QCOMPARE(model.count(12, 0), asked);
    QByteArray chunk;
    QCOMPARE(fifo->get(chunk), replyBytes > 0);
    QCOMPARE(chunk.size(), replyBytes);
    if (replyBytes) {
        TPkt reply{};
        std::memcpy(&reply, chunk.constData(), size_t(chunk.size()));
        QCOMPARE(reply.Id, quint16(12)); // header in host order
        QCOMPARE(int(reply.RdS), replyBytes - 8);
    }
    const QString log = fx.log.join('\n');
    if (message.isEmpty())
        QVERIFY2(!fx.hasLog(QStringLiteral("Ошибка")), qPrintable(log));
    else
        QVERIFY2(fx.hasLog(message), qPrintable(log));
    QCOMPARE(fx.link.isConnected(), staysOpen);
    QCOMPARE(EmuUsb::openHandles(), staysOpen ? 1 : 0);
}

// Replies in the pipe that answer no request now waiting, over USB: what waits
// before a request goes out is passed over without a word, be it of a class
// answered long before, and the request gets its own; a reply that does not
// come in time closes the device.
void TstExchange::strayReplies()
{
    TUsbTiming timing;
    timing.replyMs = 300;
    TThreadDevLocal::setTiming(timing);
    const int dev = EmuUsb::plugController();
    TEmuModel &model = EmuUsb::model();
    LinkFixture fx;
    QVERIFY(fx.startConnected());
    const QString mismatch = QStringLiteral("Ошибка приема идентификатора устройства");

    // A second answer to the size offer of the opening waits before the
    // read's first request: passed over, and the read is whole.
    EmuUsb::queueReply(dev, 0, 2, QByteArray("\x06\x00", 2));
    QVERIFY(Sts::text(Sts::run(fx, CmdReadConfig, nullptr)).endsWith(QLatin1String(" P7740 D")));
    QCOMPARE(fx.countLog(mismatch), 0);
    QVERIFY(fx.link.isConnected());
    fx.log.clear();
    const QList<TStsRec> read = Sts::run(fx, CmdReadConfig, nullptr);
    QCOMPARE(Sts::name(read.value(read.size() - 1)), QStringLiteral("D"));
    QVERIFY2(!fx.hasLog(QStringLiteral("Ошибка")), qPrintable(fx.log.join('\n')));

    TFifoByteArray *fifo = fx.link.fifo(ChanGeneral);
    TPkt pkt {};
    pktSetHeader(&pkt, 12, 0, 0, 0, 64);
    auto request = [&](const QByteArray &answer) {
        model.setReply(12, 0, answer);
        fifo->clear();
        return fx.link.postRequest(ChanGeneral, &pkt) && fx.sync();
    };
    EmuUsb::queueReply(dev, 0x77, 0, "who");
    QVERIFY(request("old"));
    QCOMPARE(fx.countLog(mismatch), 0);
    QByteArray chunk;
    QVERIFY(fifo->get(chunk));
    QCOMPARE(chunk.mid(8), QByteArray("old"));
    QVERIFY(request("new"));
    QVERIFY(fifo->get(chunk));
    QCOMPARE(chunk.mid(8), QByteArray("new"));
    QVERIFY(fx.link.isConnected());

    model.setFault(TEmuFault::Late, 1, 12, 0, 2 * timing.replyMs);
    QVERIFY(request("late"));
    QCOMPARE(fifo->usedBytes(), 0);
    QVERIFY(fx.waitConnected(false));
    QCOMPARE(EmuUsb::openHandles(), 0);
}

QTEST_GUILESS_MAIN(TstExchange)
#include "tst_exchange.moc"
