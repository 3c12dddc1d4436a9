#include "emuusb.h"
#include "linkfixture.h"
#include "link/tpkt.h"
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
    void acceptance_data();
    void acceptance();
};

void TstExchange::init()
{
    EmuUsb::reset();
}

void TstExchange::acceptance_data()
{
    QTest::addColumn<int>("fault"); // -1: none
    QTest::addColumn<int>("param");
    QTest::addColumn<int>("replyBytes"); // the chunk in the FIFO; 0: none
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("staysOpen");

    const QString mismatch = QStringLiteral("Ошибка приема идентификатора устройства");
    // clang-format off
    QTest::newRow("usb: accepted")    << -1 << -1 << 8 + 6 << QString() << true;
    QTest::newRow("usb: header only") << int(TEmuFault::HeaderOnly) << -1 << 8 << QString() << true;
    QTest::newRow("usb: Id differs")  << int(TEmuFault::WrongId) << -1 << 0 << mismatch << true;
    QTest::newRow("usb: Op differs")  << int(TEmuFault::WrongOp) << -1 << 0 << mismatch << true;
    QTest::newRow("usb: 7 bytes")     << int(TEmuFault::Fragment) << 7 << 0 << QStringLiteral("Ошибка передачи команды, ошибка=-1") << false;
    QTest::newRow("usb: device gone") << int(TEmuFault::Unplug) << -1 << 0 << QStringLiteral("Ошибка передачи команды, ошибка=-19") << false;
    // clang-format on
}

void TstExchange::acceptance()
{
    QFETCH(int, fault);
    QFETCH(int, param);
    QFETCH(int, replyBytes);
    QFETCH(QString, message);
    QFETCH(bool, staysOpen);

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

    QCOMPARE(model.count(12, 0), 1);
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

QTEST_GUILESS_MAIN(TstExchange)
#include "tst_exchange.moc"
