#include "emuusb.h"
#include "link/tcrc32.h"
#include "linkfixture.h"
#include "stsfixture.h"
#include "temumodel.h"

#include <QtTest>

// The configuration read from the controller's SPI flash, end to end through
// the link against the emulated controller.
class TstConfigRead : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readWithIdentityCheckUnderTheLock();
    void crcMismatch();
    void notConnected_data();
    void notConnected();
    void replyWithoutItsData_data();
    void replyWithoutItsData();
    void identityIsStoredWholeOrNotAtAll();
};

namespace {
// The progress of a whole read: 32 for the identity, the board identifiers as
// 11 + 1, the block in thirty chunks of 255, then 41 and 1.
QString readRecords()
{
    QStringList recs {"T7740", "S501", "P32", "P43", "P44"};
    int at = 44;
    for (int i = 0; i < 30; ++i)
        recs << QStringLiteral("P%1").arg(at += 255);
    recs << QStringLiteral("P%1").arg(at + 41) << QStringLiteral("P%1").arg(at + 42);
    recs << "P7740"
         << "D";
    return recs.join(' ');
}

QStringList readPlan()
{
    QStringList plan {"RD 60000 11", "RD 6000b 1"};
    int at = 0;
    for (int i = 0; i < 30; ++i, at += 255)
        plan << QStringLiteral("RD %1 255").arg(0x70000 + at, 0, 16);
    plan << QStringLiteral("RD %1 41").arg(0x70000 + at, 0, 16);
    plan << QStringLiteral("RD %1 1").arg(0x70000 + at + 41, 0, 16);
    return plan;
}
} // namespace

void TstConfigRead::init()
{
    EmuUsb::reset();
}

// At level 1 the read checks the identity while it holds the block lock: it
// must get through (no second lock in one thread) and keep the GUI's copies
// out until it has ended.
void TstConfigRead::readWithIdentityCheckUnderTheLock()
{
    EmuUsb::plugController();
    LinkFixture fx;
    QVERIFY(fx.startConnected());
    EmuUsb::model().clearLog();

    TFifoByteArray *fifo = fx.link.fifo(CmdReadConfig);
    fifo->clear();
    QVERIFY(fx.link.postCmd(CmdReadConfig, nullptr, 0));
    QTRY_VERIFY_WITH_TIMEOUT(fifo->usedBytes() >= 3 * int(sizeof(TStsRec)), 8000);
    QByteArray image(7740, '\0');
    QVERIFY(!fx.link.getImage(image.data())); // mid-read: the block is held
    const QList<TStsRec> recs = Sts::collect(fifo);
    fx.sync();

    QCOMPARE(Sts::text(recs), readRecords());
    QCOMPARE(Sts::spiRequests(), readPlan());
    QCOMPARE(Sts::sent(0, 3).size(), 1); // the identity was read
    QVERIFY(fx.hasLog(QStringLiteral("Процесс чтения конфигурации запущен")));
    QVERIFY(fx.hasLog(QStringLiteral("Процесс чтения конфигурации завершен, получено 7740 байт.")));

    QVERIFY(fx.link.getImage(image.data()));
    QCOMPARE(image.mid(4, 4).toHex(), QByteArray("01054203"));
    QCOMPARE(image.mid(36, 7692), EmuUsb::model().spiPeek(0x70000, 7692));
    QCOMPARE(image.mid(7728, 12), EmuUsb::model().spiPeek(0x60000, 12));
}

void TstConfigRead::crcMismatch()
{
    EmuUsb::plugController();
    EmuUsb::model().spiPoke(0x70000, QByteArray::fromHex("2b1a0000"));
    const QByteArray config = EmuUsb::model().configuration();
    const quint32 computed = TCrc32().calc(config.constData(), quint32(config.size()));
    LinkFixture fx;
    QVERIFY(fx.startConnected());

    const QList<TStsRec> recs = Sts::run(fx, CmdReadConfig, nullptr);
    QString expected = readRecords();
    expected.replace(QStringLiteral(" P7740 D"), QStringLiteral(" E"));
    QCOMPARE(Sts::text(recs), expected);
    QVERIFY(fx.hasLog(QStringLiteral("Конфигурация повреждена, CRC: 0x1a2b!=0x")
                      + QString::number(computed, 16)));
}

void TstConfigRead::notConnected_data()
{
    QTest::addColumn<QByteArray>("product"); // empty: nothing on the bus
    QTest::newRow("no controller") << QByteArray();
    QTest::newRow("open, not connected") << QByteArray("R-741");
}

void TstConfigRead::notConnected()
{
    QFETCH(QByteArray, product);
    if (!product.isEmpty())
        EmuUsb::plugController(product);
    LinkFixture fx;
    fx.start();
    QVERIFY(fx.sync());
    QCOMPARE(Sts::text(Sts::run(fx, CmdReadConfig, nullptr)), QStringLiteral("T7740 E"));
    QVERIFY(Sts::spiRequests().isEmpty());
}

// A chunk whose reply lacks bytes is a failed exchange: nothing of the buffer
// goes into the block. One that carries another size than asked is no answer
// of it: the chunk is asked again, and the read is whole.
void TstConfigRead::replyWithoutItsData_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("fails");
    QTest::newRow("one byte short") << int(TEmuFault::ShortData) << true;
    QTest::newRow("header only") << int(TEmuFault::HeaderOnly) << false;
}

void TstConfigRead::replyWithoutItsData()
{
    QFETCH(int, fault);
    QFETCH(bool, fails);
    EmuUsb::plugController();
    LinkFixture fx;
    QVERIFY(fx.startConnected());
    EmuUsb::model().setFault(TEmuFault(fault), 1, 0, 1); // the first read chunk

    const QString records = Sts::text(Sts::run(fx, CmdReadConfig, nullptr));
    QByteArray image(7740, '\x55');
    QVERIFY(fx.link.getImage(image.data()));
    if (!fails) {
        QVERIFY(records.endsWith(QLatin1String(" P7740 D")));
        QVERIFY2(!fx.hasLog(QStringLiteral("Ошибка")), qPrintable(fx.log.join('\n')));
        QVERIFY(fx.link.isConnected());
        QCOMPARE(image.mid(7728, 12), EmuUsb::model().spiPeek(0x60000, 12));
        return;
    }
    QCOMPARE(records, QStringLiteral("T7740 S501 P32 E"));
    QVERIFY(fx.hasLog(QStringLiteral("Ошибка передачи команды")));
    QVERIFY(!fx.link.isConnected()); // over USB a failed exchange closes the device
    QCOMPARE(image.mid(7728, 12), QByteArray(12, '\0'));
}

void TstConfigRead::identityIsStoredWholeOrNotAtAll()
{
    EmuUsb::plugController();
    LinkFixture fx;
    QVERIFY(fx.startConnected());
    QByteArray before(32, '\0');
    QVERIFY(fx.link.getIdent(before.data()));
    QCOMPARE(before.left(4).toHex(), QByteArray("01054203"));

    // Type and DSP answered, the MCU not: none of the new answers is kept, so
    // the record never pairs a new type with the old firmware.
    TEmuModel &model = EmuUsb::model();
    model.setDeviceType(0x0601);
    model.setDspVersion(3, 5, 1);
    model.setMcuVersion(3, 3, 0);
    model.setFault(TEmuFault::HeaderOnly, 1, 5, 0);
    QCOMPARE(Sts::text(Sts::run(fx, CmdReadConfig, nullptr)), QStringLiteral("T7740 E"));
    QCOMPARE(model.faultHits(TEmuFault::HeaderOnly), 1);
    QByteArray ident(32, '\0');
    QVERIFY(fx.link.getIdent(ident.data()));
    QCOMPARE(ident.toHex(), before.toHex());

    // All three answered: the record is the controller's, refused versions and all.
    QCOMPARE(Sts::text(Sts::run(fx, CmdReadConfig, nullptr)), QStringLiteral("T7740 E"));
    QVERIFY(fx.hasLog(QStringLiteral("Ошибка, версия ПО DSP не поддерживается")));
    QVERIFY(fx.link.getIdent(ident.data()));
    QCOMPARE(ident.left(4).toHex(), QByteArray("01065103"));
    QCOMPARE(ident.mid(28, 2).toHex(), QByteArray("3003"));
}

QTEST_GUILESS_MAIN(TstConfigRead)
#include "tst_configread.moc"
