/*
 * Plays the MCU's side of the boot protocol as a state machine that takes one relayed message per
 * call and returns the bytes sent back. start() arms it, and message() then acts on the current
 * state: a plain command is answered at once, while a read, write or erase leaves a state behind
 * that says what the next message must be. The address of a read or write is kept between its
 * address step and its count or data step. A failed check after synchronisation goes through
 * nack(), which records a violation and drops the half-finished command.
 */
#include "temubootloader.h"

#include "temumcuflash.h"
#include "temutally.h"

namespace {

// The commands this boot loader answers, as Get lists them.
const quint8 Commands[] = {0x00, 0x01, 0x02, 0x11, 0x31, 0x44};
const quint16 ProductId = 0x0413; // STM32F405/407, 1 MB

// The start value lets one routine serve both checksum forms: started from 0xFF, the XOR of a
// single byte is that byte's complement.
quint8 xorOf(const QByteArray &bytes, int length, quint8 start)
{
    quint8 x = start;
    for (int i = 0; i < length; ++i)
        x ^= quint8(bytes.at(i));
    return x;
}

// A data block as it travels: its bytes and an XOR checksum, started from
// 0xFF for a single byte.
bool blockOk(const QByteArray &bytes)
{
    // n counts the bytes in front of the checksum, so an empty message or a lone byte fails before
    // at(n) is reached. A lone count byte 0x03 must be followed by 0xFC.
    const int n = bytes.size() - 1;
    if (n < 1)
        return false;
    return quint8(bytes.at(n)) == xorOf(bytes, n, n == 1 ? 0xFF : 0x00);
}

// Callers must have checked that four bytes are there. The casts to quint8 keep a byte of 0x80 or
// more from being sign-extended into the higher bits.
quint32 be32(const QByteArray &b)
{
    return quint32(quint8(b.at(0))) << 24 | quint32(quint8(b.at(1))) << 16
        | quint32(quint8(b.at(2))) << 8 | quint8(b.at(3));
}

} // namespace

TEmuBootLoader::TEmuBootLoader(TEmuMcuFlash *flash, TEmuTally *tally)
    : flash(flash)
    , tally(tally)
{
}

void TEmuBootLoader::start()
{
    state = WaitSync;
}

void TEmuBootLoader::stop()
{
    state = Off;
}

// Unlike nack(), this records no violation, as the message itself was not at fault.
QByteArray TEmuBootLoader::refuse()
{
    if (state != WaitSync)
        state = WaitCommand;
    return QByteArray(1, char(Nack));
}

QByteArray TEmuBootLoader::nack(const char *counter, const QString &detail)
{
    tally->violation(QLatin1String(counter), detail);
    state = WaitCommand;
    return QByteArray(1, char(Nack));
}

QByteArray TEmuBootLoader::message(const QByteArray &bytes, int corruptAt)
{
    switch (state) {
    case Off:
        tally->violation("boot.off", "a relayed message while the boot loader does not run");
        return QByteArray();
    case WaitSync:
        // Until it has seen 0x7F the boot loader is measuring the baud rate
        // and answers nothing.
        if (bytes.size() != 1 || quint8(bytes.at(0)) != Sync) {
            tally->violation("boot.noSync", "a message before the synchronisation byte");
            return QByteArray();
        }
        tally->count("boot.sync");
        state = WaitCommand;
        return QByteArray(1, char(Ack));
    case WaitCommand:
        return command(bytes);
    case ReadAddress:
    case WriteAddress: {
        // Four address bytes, high byte first, and their XOR: 0x08004000 travels as 08 00 40 00
        // 48.
        if (bytes.size() != 5 || !blockOk(bytes))
            return nack("boot.checksum", "a bad address block");
        address = be32(bytes);
        if (!TEmuMcuFlash::contains(address))
            return nack("boot.range", "an address outside the flash");
        state = state == ReadAddress ? ReadCount : WriteData;
        return QByteArray(1, char(Ack));
    }
    case ReadCount: {
        if (bytes.size() != 2 || !blockOk(bytes))
            return nack("boot.checksum", "a bad read count");
        // The count travels less one, so 0x00 asks for one byte and 0xFF for 256.
        const int count = quint8(bytes.at(0)) + 1;
        // Testing the last byte is enough, because the first was checked in the address step. From
        // 0x080FFFFF a count of 2 ends at 0x08100000 and is refused.
        if (!TEmuMcuFlash::contains(address + quint32(count) - 1))
            return nack("boot.range", "a read beyond the flash");
        tally->count("boot.read");
        QByteArray data = flash->peek(address, count);
        // The index counts from the first data byte, as the ACK is put in front only afterwards.
        // The inversion hits the copy that peek() returned, so the flash keeps its content.
        if (corruptAt >= 0 && corruptAt < data.size())
            data[corruptAt] = char(~data.at(corruptAt));
        state = WaitCommand;
        return char(Ack) + data;
    }
    case WriteData: {
        // An empty message gets count 0 and then fails the size test, which wants count + 2 bytes.
        // Four data bytes make a message of six: 03, the data, the checksum.
        const int count = bytes.isEmpty() ? 0 : quint8(bytes.at(0)) + 1;
        if (bytes.size() != count + 2 || !blockOk(bytes))
            return nack("boot.checksum", "a bad data block");
        QString why;
        // The block may cross a sector border here, but it must be whole aligned words on erased
        // cells. The flash names its counters "mcu.", which becomes "boot." below so that the
        // tally shows who wrote.
        QString refused = flash->check(address, count, false, &why);
        if (!refused.isEmpty())
            return nack(refused.replace("mcu.", "boot.").toLatin1().constData(), why);
        tally->count("boot.write");
        flash->poke(address, bytes.mid(1, count));
        state = WaitCommand;
        return QByteArray(1, char(Ack));
    }
    case EraseList:
        return erase(bytes);
    }
    return QByteArray();
}

QByteArray TEmuBootLoader::command(const QByteArray &bytes)
{
    if (bytes.size() == 1 && quint8(bytes.at(0)) == Sync) {
        // A repeated synchronisation after a lost answer.
        return QByteArray(1, char(Ack));
    }
    if (bytes.size() != 2 || quint8(bytes.at(1)) != (quint8(bytes.at(0)) ^ 0xFF))
        return nack("boot.checksum", "a command without its complement");
    const quint8 c = quint8(bytes.at(0));
    // Counted before the command is looked up, so an unknown one shows up here as well as under
    // "boot.unknown".
    tally->count(QStringLiteral("boot.cmd%1").arg(c, 2, 16, QLatin1Char('0')));
    QByteArray answer(1, char(Ack));
    switch (c) {
    case 0x00:
        // The length byte is again one less than what it counts: the version and six commands are
        // seven bytes, announced as 6.
        answer.append(char(sizeof(Commands)));
        answer.append(char(Version));
        answer.append(reinterpret_cast<const char *>(Commands), int(sizeof(Commands)));
        answer.append(char(Ack));
        return answer;
    case 0x01:
        answer.append(char(Version));
        answer.append(char(0x00));
        answer.append(char(0x00));
        answer.append(char(Ack));
        return answer;
    case 0x02:
        answer.append(char(0x01));
        answer.append(char(ProductId >> 8));
        answer.append(char(ProductId & 0xFF));
        answer.append(char(Ack));
        return answer;
    // For the three commands below the ACK only accepts the command; the work is done when the
    // following messages arrive in the new state.
    case 0x11:
        state = ReadAddress;
        return answer;
    case 0x31:
        state = WriteAddress;
        return answer;
    case 0x44:
        state = EraseList;
        return answer;
    default:
        return nack("boot.unknown", QStringLiteral("command 0x%1").arg(c, 2, 16, QLatin1Char('0')));
    }
}

QByteArray TEmuBootLoader::erase(const QByteArray &bytes)
{
    if (bytes.size() < 3 || !blockOk(bytes))
        return nack("boot.checksum", "a bad erase block");
    const quint16 n = quint16(quint8(bytes.at(0)) << 8 | quint8(bytes.at(1)));
    // 0xFFFF stands for the whole flash and carries no sector list. Its checksum is 0xFF ^ 0xFF =
    // 0x00, so the message is FF FF 00.
    if (n == 0xFFFF && bytes.size() == 3) {
        tally->count("boot.erase");
        flash->eraseAll();
        state = WaitCommand;
        return QByteArray(1, char(Ack));
    }
    // n is the sector count less one, each sector number taking two bytes: n = 1 means two sectors
    // and 2 + 4 + 1 = 7 bytes. Values from 0xFFF0 up are not taken as counts.
    const int sectors = n + 1;
    if (n >= 0xFFF0 || bytes.size() != 2 + 2 * sectors + 1)
        return nack("boot.checksum", "an erase block of the wrong length");
    // The whole list is checked before the first erase, so one bad number leaves the flash
    // untouched.
    for (int i = 0; i < sectors; ++i) {
        const int s = quint8(bytes.at(2 + 2 * i)) << 8 | quint8(bytes.at(3 + 2 * i));
        if (s >= TEmuMcuFlash::Sectors)
            return nack("boot.range", QStringLiteral("sector %1").arg(s));
    }
    for (int i = 0; i < sectors; ++i) {
        tally->count("boot.erase");
        flash->erase(quint8(bytes.at(2 + 2 * i)) << 8 | quint8(bytes.at(3 + 2 * i)));
    }
    state = WaitCommand;
    return QByteArray(1, char(Ack));
}
