/*
 * Drives TEmuModel in process, with no USB or network underneath: ask() builds a request, hands it
 * to the model and parses the reply, and spi() and relay() wrap the two requests that carry flash
 * commands and boot loader messages. Slots with a _data partner run once per row. Tests make their
 * own model, so state builds up only within a test or row, where the order of requests matters:
 * write enable before erase, status before MCU flash writes, boot loader start before relayed
 * messages. Besides the replies, the tests check the violation list, which a well-behaved exchange
 * leaves empty.
 */
#include "emupacket.h"
#include "temumodel.h"

#include "link/tcrc32.h"

#include <QtEndian>
#include <QtTest>

using EmuPacket::parse;
using EmuPacket::request;

// QTest keeps row values as meta types, so both types must be declared before they can be columns.
Q_DECLARE_METATYPE(TEmuFront)
Q_DECLARE_METATYPE(TEmuFault)

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Most significant byte first, as the SPI commands take it: 0x60000 becomes 06 00 00. Bits above
// 24 are dropped.
QByteArray address24(quint32 a)
{
    QByteArray out;
    out.append(char(a >> 16));
    out.append(char(a >> 8));
    out.append(char(a));
    return out;
}

QByteArray address32(quint32 a)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(a, out.data());
    return out;
}

// One exchange with the model, the reply parsed.
EmuPacket::Reply ask(TEmuModel &m, quint16 id, quint8 op, quint8 ch = 0,
                     const QByteArray &data = QByteArray(), quint16 rds = 0,
                     TEmuFront front = TEmuFront::Usb, TEmuSession *session = nullptr)
{
    // A reply that is dropped or unplugs the device leaves nothing to parse and comes back as a
    // default Reply.
    const TEmuReply r = m.request(request(id, op, ch, data, rds), front, session);
    return r.action == TEmuReply::Send ? parse(r.bytes) : EmuPacket::Reply();
}

EmuPacket::Reply spi(TEmuModel &m, const QByteArray &command, quint16 rds = 0)
{
    // rds is how many bytes to read back after the command; 0 suits commands that only write.
    return ask(m, 0, 1, 0, command, rds);
}

EmuPacket::Reply relay(TEmuModel &m, const QByteArray &message)
{
    // Asks for 128 bytes, more than the exchanges here return; the reply's RdS gives the real
    // number.
    return ask(m, 0, 7, 0, message, 128);
}

// A data block with its checksum, as the program's relay sends it.
QByteArray block(const QByteArray &bytes)
{
    // The check byte is the XOR of all bytes. For a single byte the XOR starts at FF, which makes
    // it the complement: 05 gives 05 FA. The four address bytes 08 0A 00 00 give 02.
    quint8 x = bytes.size() == 1 ? 0xFF : 0x00;
    for (char c : bytes)
        x ^= quint8(c);
    return bytes + char(x);
}

// Sends the two Id 0 Op 6 requests after which bootLoaderActive() is true. Until then a relayed
// message gets no data and counts as boot.off.
void startBootLoader(TEmuModel &m)
{
    ask(m, 0, 6, 0, hex("30002000"));
    ask(m, 0, 6, 0, hex("30003000"));
}

// The program's chunked flash read: odd chunks of at most 255 bytes.
QByteArray spiRead(TEmuModel &m, quint32 address, int length)
{
    QByteArray out;
    int chunk = 256;
    while (out.size() < length) {
        // 12 bytes are read as 11 and 1: the even 12 is lowered to 11, and the rest is a chunk of
        // its own. At least one byte is left here, so chunk never falls to 0.
        chunk = qMin(chunk, length - out.size());
        if (chunk % 2 == 0)
            --chunk;
        out += spi(m, char(0x03) + address24(address + quint32(out.size())), quint16(chunk)).data;
    }
    return out;
}

} // namespace

class TstEmuModel : public QObject
{
    Q_OBJECT

private slots:
    void replies_data();
    void replies();
    void spiMemoryMap();
    void spiWriteSequence();
    void spiViolations_data();
    void spiViolations();
    void mcuFlashRules_data();
    void mcuFlashRules();
    void mcuReadAndErase();
    void bootLoaderWrite();
    void bootLoaderNack_data();
    void bootLoaderNack();
    void bootLoaderSwitches();
    void faults_data();
    void faults();
    void timedFaultEndsByItself();
    void login_data();
    void login();
    void tracePoll();
    void monitorAndGenerator();
};

void TstEmuModel::replies_data()
{
    QTest::addColumn<TEmuFront>("front");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("ch");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("reply");

    const TEmuFront usb = TEmuFront::Usb;
    const TEmuFront net = TEmuFront::Net;
    QTest::newRow("device type") << usb << 0 << 0 << 0 << QByteArray() << hex("0501");
    QTest::newRow("DSP identity") << usb << 0 << 3 << 0 << QByteArray()
                                  << hex("03420a110b220c330d445506");
    QTest::newRow("MCU identity") << usb << 5 << 0 << 0 << QByteArray()
                                  << hex("250038000a513131363838334203"
                                         "0000");
    // The reply is the smaller of the offer and 1536, high byte first: 0x1000 (4096) comes back as
    // 0x0600.
    QTest::newRow("size offer 1536") << usb << 0 << 2 << 0 << hex("0600") << hex("0600");
    QTest::newRow("size offer 512") << usb << 0 << 2 << 0 << hex("0200") << hex("0200");
    QTest::newRow("size offer above 1536") << usb << 0 << 2 << 0 << hex("1000") << hex("0600");
    QTest::newRow("size offer over the network")
        << net << 0 << 2 << 0 << hex("0600") << QByteArray();
    // An Id the model does not know still gets a header that echoes Id, Op and Ch, with no data.
    QTest::newRow("unknown class, Ch kept") << usb << 0x33 << 4 << 7 << hex("01") << QByteArray();
    QTest::newRow("statistics of a connection the channel lacks")
        << usb << 3 << 17 << 0 << hex("00") << QByteArray();
    QTest::newRow("keep-alive") << net << 17 << 0 << 0 << QByteArray() << QByteArray();
}

void TstEmuModel::replies()
{
    QFETCH(TEmuFront, front);
    QFETCH(int, id);
    QFETCH(int, op);
    QFETCH(int, ch);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, reply);

    TEmuModel m;
    TEmuSession session;
    // Set by hand: these rows test the replies, not the login, and only Net requests are given the
    // session.
    session.loggedIn = true;
    const EmuPacket::Reply r = ask(m, quint16(id), quint8(op), quint8(ch), data, 0, front,
                                   front == TEmuFront::Net ? &session : nullptr);
    QVERIFY(r.ok);
    QCOMPARE(int(r.id), id);
    QCOMPARE(int(r.op), op);
    QCOMPARE(int(r.ch), ch);
    QCOMPARE(int(r.wds), 0);
    // RdS of the reply counts the data that really came, though the request asked for 0.
    QCOMPARE(int(r.rds), reply.size());
    QCOMPARE(r.data.toHex(), reply.toHex());
    QCOMPARE(m.count(quint16(id), quint8(op)), 1);
    QVERIFY2(m.violations().isEmpty(), qPrintable(m.violations().join('\n')));
}

void TstEmuModel::spiMemoryMap()
{
    TEmuModel m;
    const QByteArray block = spiRead(m, TEmuModel::ConfigArea, TEmuModel::ConfigBlockSize);
    QCOMPARE(block.size(), int(TEmuModel::ConfigBlockSize));
    // The block opens with its CRC, little-endian, taken over the ConfigSize bytes behind it; the
    // four CRC bytes are not part of the sum.
    QCOMPARE(qFromLittleEndian<quint32>(block.constData()),
             TCrc32().calc(block.constData() + 4, TEmuModel::ConfigSize));
    QCOMPARE(block.mid(4), m.configuration());
    QCOMPARE(spiRead(m, TEmuModel::BoardIdArea, 12).toHex(),
             QByteArray("0050c2b602cc0100e807010f"));

    // A new configuration gets its own CRC; the identifiers stay.
    m.setConfiguration(QByteArray(TEmuModel::ConfigSize, 'x'));
    const QByteArray again = spiRead(m, TEmuModel::ConfigArea, TEmuModel::ConfigBlockSize);
    QCOMPARE(qFromLittleEndian<quint32>(again.constData()),
             TCrc32().calc(again.constData() + 4, TEmuModel::ConfigSize));
    QVERIFY(m.configurationValid());
    // One x becomes y without the CRC being rewritten, so the two no longer agree.
    m.spiPoke(TEmuModel::ConfigArea + 100, "y");
    QVERIFY(!m.configurationValid());
    // spiRead needs 32 requests for a 7692-byte block: 30 of 255 bytes make 7650, then 41 and 1.
    // Two blocks and the 12 identifier bytes (11 and 1) give 66.
    QCOMPARE(m.counter("spi.read"), 31 + 1 + 31 + 1 + 2);
    QVERIFY(m.violations().isEmpty());
}

void TstEmuModel::spiWriteSequence()
{
    // What the program does for 12 bytes at 0x60000.
    TEmuModel m;
    const QByteArray record = hex("0050c2b6aabb2a00ea070c1f");
    const quint8 idle = 0x00;
    QCOMPARE(quint8(spi(m, "\x05", 1).data.at(0)), idle);
    QVERIFY(spi(m, "\x06").data.isEmpty());
    QCOMPARE(quint8(spi(m, "\x05", 1).data.at(0)), quint8(TEmuSpiFlash::StatusWel));
    // The erase spends the write enable: the next status shows busy alone. One status read sees
    // the busy state and the following one finds it over, so two reads are needed here, not a
    // wait.
    spi(m, char(0xD8) + address24(0x60000));
    QCOMPARE(quint8(spi(m, "\x05", 1).data.at(0)), quint8(TEmuSpiFlash::StatusBusy));
    QCOMPARE(quint8(spi(m, "\x05", 1).data.at(0)), idle);
    QCOMPARE(m.spiPeek(0x60000, 4).toHex(), QByteArray("ffffffff"));
    spi(m, "\x06");
    // A program needs a write enable of its own and is done by the next status read. The 12 bytes
    // go as 11 and 1, as the reads do.
    spi(m, char(0x02) + address24(0x60000) + record.left(11));
    QCOMPARE(quint8(spi(m, "\x05", 1).data.at(0)), idle);
    spi(m, "\x06");
    spi(m, char(0x02) + address24(0x6000B) + record.mid(11));
    QCOMPARE(quint8(spi(m, "\x05", 1).data.at(0)), idle);

    QCOMPARE(spiRead(m, 0x60000, 12).toHex(), record.toHex());
    // The erase took the whole sector, nothing beyond it.
    QCOMPARE(m.spiPeek(0x6FFFF, 1).toHex(), QByteArray("ff"));
    // The erase must not have reached the configuration, which has to match its CRC still.
    QVERIFY(m.configurationValid());
    QCOMPARE(m.counter("spi.erase"), 1);
    QCOMPARE(m.counter("spi.program"), 2);
    QVERIFY2(m.violations().isEmpty(), qPrintable(m.violations().join('\n')));
}

void TstEmuModel::spiViolations_data()
{
    QTest::addColumn<QList<QByteArray>>("commands");
    QTest::addColumn<QString>("violation");
    QTest::addColumn<quint32>("at");
    QTest::addColumn<QByteArray>("contents");

    const QByteArray erase6 = hex("d8060000");
    const QByteArray wren = hex("06");
    const QByteArray rdsr = hex("05");
    // 00 50 are the first bytes of the board identifiers, so finding them means that nothing was
    // written.
    QTest::newRow("program without write enable")
        << QList<QByteArray> {hex("0206000011")} << "spi.noWren" << 0x60000u << hex("0050");
    QTest::newRow("erase without write enable")
        << QList<QByteArray> {erase6} << "spi.noWren" << 0x60000u << hex("0050");
    // The two status reads let the erase finish, so that the last command fails for the missing
    // write enable and not as spi.busy.
    QTest::newRow("write enable spent by the erase")
        << QList<QByteArray> {wren, erase6, rdsr, rdsr, hex("0206000011")} << "spi.noWren"
        << 0x60000u << hex("ffff");
    // A page is 256 bytes: 11 22 fill 0x600FE and 0x600FF, 33 44 wrap to 0x60000, and 0x60100
    // stays erased.
    QTest::newRow("page program across a page wraps in it")
        << QList<QByteArray> {wren, erase6, rdsr, rdsr, wren, hex("020600fe") + hex("11223344")}
        << "spi.pageCross" << 0x600feu << hex("1122ffff");
    QTest::newRow("command while erasing")
        << QList<QByteArray> {wren, erase6, wren} << "spi.busy" << 0x60000u << hex("ffff");
    // Programming only turns 1 bits into 0, so 0F cannot be put on a cell holding 00.
    QTest::newRow("program onto cells not erased")
        << QList<QByteArray> {wren, hex("020600000f")} << "spi.dirty" << 0x60000u << hex("0050");
    QTest::newRow("address beyond the flash")
        << QList<QByteArray> {hex("03080000")} << "spi.range" << 0u << QByteArray();
    QTest::newRow("unknown command")
        << QList<QByteArray> {hex("9f")} << "spi.unknown" << 0u << QByteArray();
    QTest::newRow("erase without its address")
        << QList<QByteArray> {wren, hex("d806")} << "spi.malformed" << 0x60000u << hex("0050");
}

void TstEmuModel::spiViolations()
{
    QFETCH(QList<QByteArray>, commands);
    QFETCH(QString, violation);
    QFETCH(quint32, at);
    QFETCH(QByteArray, contents);

    TEmuModel m;
    // A refused command still gets a valid reply; the violation is what gives it away. Only the
    // status read asks for a byte back.
    for (const QByteArray &c : commands)
        QVERIFY(spi(m, c, c.at(0) == 0x05 ? 1 : 0).ok);
    QCOMPARE(m.violations().size(), 1);
    QVERIFY2(m.violations().first().startsWith(violation + ": "),
             qPrintable(m.violations().first()));
    QCOMPARE(m.spiPeek(at, contents.size()).toHex(), contents.toHex());
    if (contents.size() == 4) // the wrapped part went to the start of the page
        QCOMPARE(m.spiPeek(0x60000, 2).toHex(), QByteArray("3344"));
}

// Op 3 is the status request, which also unlocks the flash, Op 4 erases a sector and Op 5 writes
// at an address. Empty contents mean that the cells must stay as they were.
void TstEmuModel::mcuFlashRules_data()
{
    QTest::addColumn<QList<QByteArray>>("requests"); // Op, then the data
    QTest::addColumn<QString>("violation");
    QTest::addColumn<quint32>("at");
    QTest::addColumn<QByteArray>("contents");

    const QByteArray status = hex("03");
    const QByteArray erase9 = hex("0409");
    const QByteArray a9 = address32(0x080A0000);
    // Nine bytes are compared for a write of eight: the last FF shows that the write stopped where
    // it should.
    QTest::newRow("status, erase, write")
        << QList<QByteArray> {status, erase9, '\x05' + a9 + hex("0102030405060708")} << QString()
        << 0x080A0000u << hex("0102030405060708ff");
    QTest::newRow("erase before the status request")
        << QList<QByteArray> {erase9} << "mcu.locked" << 0x080A0000u << QByteArray();
    QTest::newRow("write before the status request")
        << QList<QByteArray> {'\x05' + a9 + hex("01020304")} << "mcu.locked" << 0x080A0000u
        << QByteArray();
    QTest::newRow("write onto cells not erased")
        << QList<QByteArray> {status, '\x05' + a9 + hex("00000000")} << "mcu.dirty" << 0x080A0000u
        << QByteArray();
    // The whole write is refused, not just the two bytes over: even the first word stays erased.
    QTest::newRow("part of a word")
        << QList<QByteArray> {status, erase9, '\x05' + a9 + hex("010203040506")}
        << "mcu.partialWord" << 0x080A0000u << hex("ffffffff");
    QTest::newRow("unaligned word")
        << QList<QByteArray> {status, erase9, '\x05' + address32(0x080A0002) + hex("01020304")}
        << "mcu.partialWord" << 0x080A0000u << hex("ffffffff");
    // 0x08004000, where sector 1 starts, lies in the middle of these eight bytes. Both sectors are
    // erased first, so that the crossing is the only thing wrong.
    QTest::newRow("across a sector")
        << QList<QByteArray> {status, hex("0400"), hex("0401"),
                              '\x05' + address32(0x08003FFC) + hex("0102030405060708")}
        << "mcu.sectorCross" << 0x08003FFCu << hex("ffffffffffffffff");
    // 260 is a multiple of 4, so only the length breaks a rule.
    QTest::newRow("more than 256 bytes")
        << QList<QByteArray> {status, erase9, '\x05' + a9 + QByteArray(260, 'x')} << "mcu.tooLong"
        << 0x080A0000u << hex("ffffffff");
    QTest::newRow("beyond the flash")
        << QList<QByteArray> {status, '\x05' + address32(0x08100000) + hex("01020304")}
        << "mcu.range" << 0x080A0000u << QByteArray();
    // The status request comes first, so the refusal is for the sector number and not for a locked
    // flash.
    QTest::newRow("sector 12") << QList<QByteArray> {status, hex("040c")} << "mcu.range"
                               << 0x080A0000u << QByteArray();
}

void TstEmuModel::mcuFlashRules()
{
    QFETCH(QList<QByteArray>, requests);
    QFETCH(QString, violation);
    QFETCH(quint32, at);
    QFETCH(QByteArray, contents);

    TEmuModel m;
    // Taken before any request, for the rows whose refused request must leave the old contents in
    // place.
    const QByteArray before = m.mcuPeek(at, 8);
    for (const QByteArray &r : requests) {
        const EmuPacket::Reply reply = ask(m, 5, quint8(r.at(0)), 0, r.mid(1));
        QVERIFY(reply.ok);
        if (r.at(0) == 3)
            QCOMPARE(reply.data.toHex(), QByteArray("00"));
    }
    if (violation.isEmpty()) {
        QVERIFY2(m.violations().isEmpty(), qPrintable(m.violations().join('\n')));
    } else {
        // One entry exactly: a single bad request must not set off further violations.
        QCOMPARE(m.violations().size(), 1);
        QVERIFY2(m.violations().first().startsWith(violation + ": "),
                 qPrintable(m.violations().first()));
    }
    // A refused request changes nothing.
    QCOMPARE(m.mcuPeek(at, contents.isEmpty() ? 8 : contents.size()).toHex(),
             (contents.isEmpty() ? before : contents).toHex());
}

void TstEmuModel::mcuReadAndErase()
{
    TEmuModel m;
    const EmuPacket::Reply r = ask(m, 5, 6, 0, address32(0x080A0000));
    QCOMPARE(int(r.rds), 256);
    QCOMPARE(r.data, m.mcuPeek(0x080A0000, 256));
    // Only 128 bytes lie between 0x080FFF80 and the end of the flash at 0x08100000, so the read is
    // cut short.
    QCOMPARE(int(ask(m, 5, 6, 0, address32(0x080FFF80)).rds), 128);

    // The status request unlocks the flash; without it the erase would be refused as mcu.locked.
    ask(m, 5, 3);
    ask(m, 5, 4, 0, hex("04"));
    QCOMPARE(m.mcuPeek(0x08010000, 0x10000), QByteArray(0x10000, char(0xFF)));
    // The bytes just below and above sector 4 show that the erase kept to 0x08010000-0x0801FFFF.
    // This needs a fresh image that holds something other than FF at both places.
    QVERIFY(m.mcuPeek(0x0800FFFF, 1) != QByteArray(1, char(0xFF)));
    QVERIFY(m.mcuPeek(0x08020000, 1) != QByteArray(1, char(0xFF)));
    QVERIFY(m.violations().isEmpty());
}

void TstEmuModel::bootLoaderWrite()
{
    TEmuModel m;
    // Before the lines have started it, nothing answers on the UART.
    QCOMPARE(int(relay(m, hex("7f")).rds), 0);
    QVERIFY(!m.bootLoaderActive());

    startBootLoader(m);
    QVERIFY(m.bootLoaderActive());
    QCOMPARE(relay(m, hex("7f")).data.toHex(), QByteArray("79"));
    // 79 acknowledges, 06 is the number of bytes to follow less one: version 31 and the six
    // commands 00 01 02 11 31 44, then a closing 79.
    const EmuPacket::Reply get = relay(m, hex("00ff"));
    QCOMPARE(get.data.toHex(),
             QByteArray("7906310001021131447"
                        "9"));
    QCOMPARE(int(get.rds), get.data.size());
    QCOMPARE(relay(m, hex("01fe")).data.toHex(), QByteArray("7931000079"));
    QCOMPARE(relay(m, hex("02fd")).data.toHex(), QByteArray("7901041379"));

    // 44 erases sectors. Its next message is the count less one (0000, so one sector), the sector
    // number 0009 and their XOR, 09.
    QCOMPARE(relay(m, hex("44bb")).data.toHex(), QByteArray("79"));
    QCOMPARE(relay(m, hex("0000000909")).data.toHex(), QByteArray("79"));
    QCOMPARE(m.mcuPeek(0x080A0000, 0x20000), QByteArray(0x20000, char(0xFF)));

    const QByteArray data = hex("0102030405060708");
    QCOMPARE(relay(m, hex("31ce")).data.toHex(), QByteArray("79"));
    QCOMPARE(relay(m, block(address32(0x080A0000))).data.toHex(), QByteArray("79"));
    // The count byte is one less than the length, 07 for eight bytes, and it is part of the XOR,
    // which is 0F here.
    QCOMPARE(relay(m, block(char(data.size() - 1) + data)).data.toHex(), QByteArray("79"));
    QCOMPARE(m.mcuPeek(0x080A0000, 9).toHex(), (data + char(0xFF)).toHex());

    QCOMPARE(relay(m, hex("11ee")).data.toHex(), QByteArray("79"));
    QCOMPARE(relay(m, block(address32(0x080A0000))).data.toHex(), QByteArray("79"));
    // 05 asks for six bytes; the acknowledgement comes ahead of them in the same reply.
    QCOMPARE(relay(m, block(hex("05"))).data.toHex(), ("79" + data.left(6).toHex()));

    // This setting ends the boot loader. The one violation on the list is from the message sent
    // before the start.
    ask(m, 0, 6, 0, hex("0000ffff"));
    QVERIFY(!m.bootLoaderActive());
    QCOMPARE(m.violations(),
             QStringList {"boot.off: a relayed message while the boot loader does not run"});
}

void TstEmuModel::bootLoaderNack_data()
{
    QTest::addColumn<QList<QByteArray>>("messages"); // the last one is refused
    QTest::addColumn<QString>("violation");

    const QByteArray addr = block(address32(0x080A0000));
    // The complement of 31 is CE, not CF.
    QTest::newRow("command without its complement")
        << QList<QByteArray> {hex("31cf")} << "boot.checksum";
    QTest::newRow("unknown command") << QList<QByteArray> {hex("21de")} << "boot.unknown";
    // The XOR of 08 0A 00 00 is 02, so a check byte of 00 is wrong.
    QTest::newRow("bad address checksum")
        << QList<QByteArray> {hex("31ce"), hex("080a000000")} << "boot.checksum";
    // The checksum is right here, so that it is the address itself that gets refused.
    QTest::newRow("address outside the flash")
        << QList<QByteArray> {hex("31ce"), block(address32(0x20000000))} << "boot.range";
    // 03 01 02 03 04 XOR to 07, not 0F.
    QTest::newRow("bad data checksum")
        << QList<QByteArray> {hex("31ce"), addr, hex("03010203040f")} << "boot.checksum";
    QTest::newRow("write onto cells not erased")
        << QList<QByteArray> {hex("31ce"), addr, block(hex("0301020304"))} << "boot.dirty";
    // 01 announces two bytes, half a word. Sector 9 is erased first, so that old cell contents
    // cannot be the reason for the refusal.
    QTest::newRow("write of part of a word")
        << QList<QByteArray> {hex("44bb"), hex("0000000909"), hex("31ce"), addr,
                              block(hex("01aabb"))}
        << "boot.partialWord";
    QTest::newRow("erase of sector 12")
        << QList<QByteArray> {hex("44bb"), block(hex("0000000c"))} << "boot.range";
    QTest::newRow("read count without its complement")
        << QList<QByteArray> {hex("11ee"), addr, hex("0300")} << "boot.checksum";
}

void TstEmuModel::bootLoaderNack()
{
    QFETCH(QList<QByteArray>, messages);
    QFETCH(QString, violation);

    TEmuModel m;
    startBootLoader(m);
    QCOMPARE(relay(m, hex("7f")).data.toHex(), QByteArray("79"));
    for (int i = 0; i < messages.size(); ++i) {
        // 79 is the acknowledgement and 1F the refusal; only the last message of a row may be
        // refused.
        const QByteArray expected = i + 1 < messages.size() ? "79" : "1f";
        QCOMPARE(relay(m, messages.at(i)).data.toHex(), expected);
    }
    QCOMPARE(m.violations().size(), 1);
    QVERIFY2(m.violations().first().startsWith(violation + ": "),
             qPrintable(m.violations().first()));
    // After a NACK it takes a fresh command.
    QCOMPARE(relay(m, hex("01fe")).data.toHex(), QByteArray("7931000079"));
}

void TstEmuModel::bootLoaderSwitches()
{
    TEmuModel m;
    m.setFault(TEmuFault::BootNack, 4);
    m.setFault(TEmuFault::CorruptRead, 1, 0, 7, 1);
    startBootLoader(m);
    // The switch refuses four messages, even the opening 7F, and the fifth gets through.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(relay(m, hex("7f")).data.toHex(), QByteArray("1f"));
    QCOMPARE(relay(m, hex("7f")).data.toHex(), QByteArray("79"));
    QCOMPARE(m.faultHits(TEmuFault::BootNack), 4);

    // The corrupted read-back is the first Read Memory, not the first message.
    const QByteArray expected = "79" + m.mcuPeek(0x08000000, 2).toHex();
    const auto readTwo = [&] {
        relay(m, hex("11ee"));
        relay(m, block(address32(0x08000000)));
        return relay(m, block(hex("01"))).data.toHex();
    };
    QByteArray corrupted = QByteArray::fromHex(expected);
    // Index 2 is data byte 1, the offset given to setFault, since the acknowledgement takes index
    // 0. The whole byte is inverted.
    corrupted[2] = char(~corrupted.at(2));
    QCOMPARE(readTwo(), corrupted.toHex());
    QCOMPARE(readTwo(), expected);
    QVERIFY(m.violations().isEmpty());
}

void TstEmuModel::faults_data()
{
    QTest::addColumn<TEmuFault>("fault");
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("filterId");
    QTest::addColumn<int>("filterOp");
    QTest::addColumn<int>("param");
    QTest::addColumn<QByteArray>("req"); // the request, header in wire order
    QTest::addColumn<QByteArray>("first"); // reply bytes, "-" none, "unplug"
    QTest::addColumn<QByteArray>("second"); // to the same request again
    QTest::addColumn<int>("delay");

    // Headers are eight bytes: Id (2), Op, Ch, WdS (2), RdS (2). The type reply therefore ends in
    // RdS 0002 and the data 05 01.
    const QByteArray type = request(0, 0);
    const QByteArray typeReply = hex("00000000000000020501");
    const QByteArray ident = request(0, 3);
    const QByteArray identReply = hex("000003000000000c") + hex("03420a110b220c330d445506");
    const QByteArray rdsr = request(0, 1, 0, hex("05"), 1);
    const QByteArray readId = request(0, 1, 0, hex("03060000"), 2);
    // -1 leaves a filter open or a parameter unset. In the times column 0 means lasting.
    const int any = -1;

    QTest::newRow("no reply, once") << TEmuFault::NoReply << 1 << any << any << any << type
                                    << QByteArray("-") << typeReply << 0;
    // The filter names Op 3 and the request is Op 0, so the switch must not strike.
    QTest::newRow("no reply to another Op")
        << TEmuFault::NoReply << 0 << 0 << 3 << any << type << typeReply << typeReply << 0;
    QTest::newRow("no reply to Id 0 Op 3, lasting")
        << TEmuFault::NoReply << 0 << 0 << 3 << any << ident << QByteArray("-") << QByteArray("-")
        << 0;
    QTest::newRow("wrong Id") << TEmuFault::WrongId << 1 << any << any << any << type
                              << hex("00010000000000020501") << typeReply << 0;
    QTest::newRow("wrong Op, twice")
        << TEmuFault::WrongOp << 2 << any << any << any << type << hex("00000100000000020501")
        << hex("00000100000000020501") << 0;
    QTest::newRow("header only") << TEmuFault::HeaderOnly << 1 << any << any << any << ident
                                 << hex("0000030000000000") << identReply << 0;
    // Parameter 4 takes four of the twelve data bytes away, which leaves 16 with the header, while
    // RdS still says 12.
    QTest::newRow("fewer data bytes than RdS") << TEmuFault::ShortData << 1 << any << any << 4
                                               << ident << identReply.left(16) << identReply << 0;
    QTest::newRow("shorter than a header") << TEmuFault::Fragment << 1 << any << any << any << type
                                           << typeReply.left(7) << typeReply << 0;
    QTest::newRow("late") << TEmuFault::Late << 1 << any << any << 250 << type << typeReply
                          << typeReply << 250;
    QTest::newRow("unplugged") << TEmuFault::Unplug << 1 << any << any << any << type
                               << QByteArray("unplug") << typeReply << 0;
    QTest::newRow("flash busy, lasting")
        << TEmuFault::FlashBusy << 0 << any << any << any << rdsr << hex("000001000000000101")
        << hex("000001000000000101") << 0;
    QTest::newRow("flash busy, once")
        << TEmuFault::FlashBusy << 1 << any << any << any << rdsr << hex("000001000000000101")
        << hex("000001000000000100") << 0;
    // Parameter 1 picks the second data byte: 50 inverted is AF.
    QTest::newRow("corrupted read-back") << TEmuFault::CorruptRead << 1 << any << any << 1 << readId
                                         << hex("0000010000000002"
                                                "00af")
                                         << hex("0000010000000002"
                                                "0050")
                                         << 0;
}

void TstEmuModel::faults()
{
    QFETCH(TEmuFault, fault);
    QFETCH(int, times);
    QFETCH(int, filterId);
    QFETCH(int, filterOp);
    QFETCH(int, param);
    QFETCH(QByteArray, req);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(int, delay);

    TEmuModel m;
    m.setFault(fault, times, filterId, filterOp, param);
    const auto check = [&](const QByteArray &expected, int expectedDelay) {
        const TEmuReply r = m.request(req, TEmuFront::Usb);
        if (expected == "-") {
            QCOMPARE(int(r.action), int(TEmuReply::Drop));
        } else if (expected == "unplug") {
            QCOMPARE(int(r.action), int(TEmuReply::Unplug));
        } else {
            QCOMPARE(int(r.action), int(TEmuReply::Send));
            QCOMPARE(r.bytes.toHex(), expected.toHex());
            QCOMPARE(r.delayMs, expectedDelay);
        }
    };
    check(first, delay);
    // With a single use the switch is spent by now, so the second reply must come without delay.
    check(second, times == 1 ? 0 : delay);
    QCOMPARE(m.requests().size(), 2);
    // Byte 2 of the request is its Op. The request log names the faults that struck, so the entry
    // must be empty just for the row whose filter does not match.
    const bool filteredOut = filterOp >= 0 && quint8(req.at(2)) != filterOp;
    QCOMPARE(m.requests().first().faults.isEmpty(), filteredOut);
    QVERIFY2(m.violations().isEmpty(), qPrintable(m.violations().join('\n')));

    // Cleared, it answers as a controller without switches.
    m.clearFaults();
    // A fresh model gives the expected bytes, which shows that the faults left no trace in the
    // state behind this reply.
    TEmuModel plain;
    QCOMPARE(m.request(req, TEmuFront::Usb).bytes.toHex(),
             plain.request(req, TEmuFront::Usb).bytes.toHex());
}

void TstEmuModel::timedFaultEndsByItself()
{
    TEmuModel m;
    const QByteArray type = request(0, 0);
    m.setFaultFor(TEmuFault::NoReply, 300);
    QElapsedTimer t;
    t.start();
    QCOMPARE(int(m.request(type, TEmuFront::Usb).action), int(TEmuReply::Drop));
    QCOMPARE(int(m.request(type, TEmuFront::Usb).action), int(TEmuReply::Drop));
    QVERIFY(t.elapsed() < 300); // else the case proves nothing
    // Waits until 350 ms after the start, 50 ms past the fault's end, however long the first two
    // requests took.
    QTest::qWait(int(350 - t.elapsed()));
    const TEmuReply r = m.request(type, TEmuFront::Usb);
    QCOMPARE(int(r.action), int(TEmuReply::Send));
    QCOMPARE(r.bytes.toHex(), QByteArray("00000000000000020501"));
    // The third request came after the end and must not count as a hit.
    QCOMPARE(m.faultHits(TEmuFault::NoReply), 2);
}

void TstEmuModel::login_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<QByteArray>("challenge"); // empty: the generated one
    QTest::addColumn<int>("rds");
    QTest::addColumn<bool>("rightAnswer");
    QTest::addColumn<bool>("loggedIn");

    const QString good = QStringLiteral("s3cret");
    QTest::newRow("accepted") << good << false << QByteArray() << -1 << true << true;
    QTest::newRow("wrong password")
        << QStringLiteral("s3cre") << false << QByteArray() << -1 << true << false;
    QTest::newRow("refusal switched on") << good << true << QByteArray() << -1 << true << false;
    QTest::newRow("wrong answer") << good << false << QByteArray() << -1 << false << false;
    QTest::newRow("12-byte challenge")
        << good << false << hex("0102030405060708090a0b0c") << -1 << true << true;
    // Sixteen bytes are sent, but the answer is formed from the first eight, as RdS says.
    QTest::newRow("RdS 8 of 16 bytes")
        << good << false << hex("0102030405060708090a0b0c0d0e0f10") << 8 << true << true;
}

void TstEmuModel::login()
{
    QFETCH(QString, password);
    QFETCH(bool, refuse);
    QFETCH(QByteArray, challenge);
    QFETCH(int, rds);
    QFETCH(bool, rightAnswer);
    QFETCH(bool, loggedIn);

    TEmuModel m;
    m.setCredentials(QStringLiteral("admin"), QStringLiteral("s3cret"));
    if (!challenge.isEmpty())
        m.setChallenge(challenge, rds);
    if (refuse)
        m.setFault(TEmuFault::RefuseLogin);
    TEmuSession session;
    const TEmuFront net = TEmuFront::Net;

    // Nothing but the login and the keep-alive before it.
    QCOMPARE(int(ask(m, 0, 0, 0, QByteArray(), 0, net, &session).rds), 0);
    // The request before the login gets a header-only reply and counts as a violation. The
    // keep-alive after it is answered without a login.
    QCOMPARE(m.violations().size(), 1);
    QVERIFY(ask(m, 17, 0, 0, QByteArray(), 0, net, &session).ok);

    const EmuPacket::Reply c
        = ask(m, 16, 0, 0, EmuPacket::credentials("admin", password), 0, net, &session);
    QVERIFY(c.ok);
    // A refusal is a reply without a challenge, so there is nothing to answer and the exchange
    // ends here.
    if (password != QLatin1String("s3cret") || refuse) {
        QCOMPARE(c.data.size(), 0);
        QCOMPARE(int(c.rds), 0);
        QVERIFY(!session.loggedIn);
        return;
    }
    QCOMPARE(c.data.size(), challenge.isEmpty() ? 16 : challenge.size());
    QCOMPARE(int(c.rds), rds >= 0 ? rds : c.data.size());
    // The answer covers the bytes RdS announces, not all that arrived.
    const QByteArray used = c.data.left(c.rds);
    QByteArray reply = EmuPacket::answer(used);
    if (!rightAnswer)
        reply[0] = char(reply.at(0) ^ 1);
    const EmuPacket::Reply a = ask(m, 16, 1, 0, reply, 0, net, &session);
    // One data byte back means that the answer was refused; an accepted one gets a bare header.
    QCOMPARE(a.data.size(), loggedIn ? 0 : 1);
    QCOMPARE(session.loggedIn, loggedIn);
    // The device type is two bytes once the session is open, and nothing but a header before.
    QCOMPARE(int(ask(m, 0, 0, 0, QByteArray(), 0, net, &session).rds), loggedIn ? 2 : 0);
}

void TstEmuModel::tracePoll()
{
    TEmuModel m;
    TEmuSession session;
    session.loggedIn = true;
    // The mask is still 0, so the one poll that follows throws all three frames away. That is why
    // they are pushed again below.
    m.pushTrace(0, hex("aa"));
    m.pushTrace(2, hex("0102"));
    m.pushTrace(2, QByteArray(2000, 'z'));
    QCOMPARE(ask(m, 9, 2, 0, QByteArray(), 1528).data.size(), 0);

    m.pushTrace(0, hex("aa"));
    m.pushTrace(2, hex("0102"));
    m.pushTrace(2, QByteArray(2000, 'z'));
    m.pushTrace(2, QByteArray(2000, 'y'));
    ask(m, 9, 0, 0, hex("04"));
    QCOMPARE(m.traceMask(), quint8(0x04));
    // Source 0 is off: its frame was never captured.
    QCOMPARE(ask(m, 9, 2, 0, QByteArray(), 1528).data.toHex(), QByteArray("020102"));
    // The 1528 bytes include the source byte, so 1527 of the 2000 go out. The rest is lost: the
    // next poll moves on to the frame of y.
    const EmuPacket::Reply usb = ask(m, 9, 2, 0, QByteArray(), 1528);
    QCOMPARE(usb.data.size(), 1528);
    QCOMPARE(int(usb.rds), 1528);
    // On the network front a record ends at 512 bytes, although the request asks for 1528.
    const EmuPacket::Reply net = ask(m, 9, 2, 0, QByteArray(), 1528, TEmuFront::Net, &session);
    QCOMPARE(net.data.size(), 512);
    QCOMPARE(net.data.at(0), char(2));
    QCOMPARE(ask(m, 9, 2, 0, QByteArray(), 1528).data.size(), 0);

    // Op 1 changes one bit and keeps the others: 04 becomes 05, then 01.
    ask(m, 9, 1, 0, hex("01"));
    ask(m, 9, 1, 2, hex("00"));
    QCOMPARE(m.traceMask(), quint8(0x01));
    QVERIFY(m.violations().isEmpty());
}

void TstEmuModel::monitorAndGenerator()
{
    TEmuModel m;
    QVERIFY(m.monitorBlock(1024).isEmpty());
    ask(m, 10, 0, 2, hex("01"));
    QCOMPARE(m.monitorMask(), quint8(0x04));
    QByteArray b = m.monitorBlock(1024);
    // Four header bytes, then two per sample. The second header byte is the number of the input, 2
    // here.
    QCOMPARE(b.size(), 4 + 2 * int(TEmuModel::MonitorBlockSamples));
    QCOMPARE(b.left(4).toHex(), QByteArray("00020000"));
    QCOMPARE(b.mid(4), QByteArray(b.size() - 4, '\0')); // silence without the generator

    // 1 kHz at 8 kHz: a period of 8 samples, big-endian, at the level set.
    ask(m, 10, 2, 2,
        hex("2000"
            "4000"));
    QCOMPARE(m.generatorFrequency(2), quint16(0x2000));
    b = m.monitorBlock(1024).mid(4);
    qint16 peak = 0;
    // 0x2000 is an eighth of 0x10000, hence eight samples a period: sample i must match sample i +
    // 8, give or take 1 for rounding.
    for (int i = 0; i < 16; ++i) {
        const qint16 v = qFromBigEndian<qint16>(b.constData() + 2 * i);
        const qint16 later = qFromBigEndian<qint16>(b.constData() + 2 * (i + 8));
        QVERIFY(qAbs(v - later) <= 1);
        peak = qMax(peak, v);
    }
    // The level is the peak value itself, and with eight samples a period one of them can fall
    // right on the crest.
    QCOMPARE(peak, qint16(0x4000));

    // Two inputs on take turns; a reset stops everything.
    ask(m, 10, 0, 0, hex("01"));
    // The last block was from input 2, so the turn goes to 0 and then back to 2.
    QCOMPARE(int(m.monitorBlock(1024).at(1)), 0);
    QCOMPARE(int(m.monitorBlock(1024).at(1)), 2);
    // The limit counts header and samples together.
    QCOMPARE(m.monitorBlock(100).size(), 100);
    ask(m, 0, 8);
    QCOMPARE(m.monitorMask(), quint8(0));
    QCOMPARE(m.generatorLevel(2), quint16(0));
    // The reset clears mask and generator but not the counters, or this one could not read 1.
    QCOMPARE(m.counter("reset"), 1);
    QVERIFY(m.violations().isEmpty());
}

QTEST_GUILESS_MAIN(TstEmuModel)
#include "tst_emumodel.moc"
