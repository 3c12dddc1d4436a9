/*
 * Plays the controller's side of the packet link in memory. request() logs a packet, applies the
 * fault switches and passes the work to execute(), which sorts it by Id and Op: first what both
 * fronts share, then what one front has alone, then statistics and port answers, then replies set
 * by a test. The emulated memories, codec, trace and boot loader hold the state, and one mutex
 * guards it. That mutex is not recursive, so the private helpers rely on the caller's lock and
 * must not call public methods that lock. Departures from the protocol are recorded in the tally,
 * not raised as errors.
 */
#include "temumodel.h"

#include "temuchannels.h"
#include "temuport.h"

#include "link/tcrc32.h"
#include "link/tpkt.h"
#include "link/tsecurity.h"
#include "link/tuserssection.h"
#include "link/txtea.h"

#include <QMutexLocker>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

// Once the log holds this many requests, request() drops the oldest for each new one. The
// per-request counts are kept apart and do not shrink with it.
const int LogLimit = 100000;
const int MaxSize = 1536; // the largest size offer the controller takes
const int McuReadSize = 256;
const double Pi = 3.14159265358979323846;

// Fixed identity values besides the versions.
const quint16 DspDieId[4] = {0x0A11, 0x0B22, 0x0C33, 0x0D44};
const quint16 DspChipId = 0x5506;
const quint32 McuUid[3] = {0x00380025u, 0x3131510Au, 0x33383836u};

// Lines word bits of Id 0 Op 6: word 0 says which lines the DSP drives,
// word 1 their levels.
const quint16 LineReset = 0x1000;
// Looked at only when the reset line goes from low to high, where it chooses between boot loader
// and firmware; see lines().
const quint16 LineBoot = 0x2000;

// These names end up in TEmuRequest::faults, so tests may compare against them.
const char *faultName(TEmuFault f)
{
    switch (f) {
    case TEmuFault::NoReply:
        return "NoReply";
    case TEmuFault::WrongId:
        return "WrongId";
    case TEmuFault::WrongOp:
        return "WrongOp";
    case TEmuFault::HeaderOnly:
        return "HeaderOnly";
    case TEmuFault::ShortData:
        return "ShortData";
    case TEmuFault::Fragment:
        return "Fragment";
    case TEmuFault::Late:
        return "Late";
    case TEmuFault::FlashBusy:
        return "FlashBusy";
    case TEmuFault::CorruptRead:
        return "CorruptRead";
    case TEmuFault::Unplug:
        return "Unplug";
    case TEmuFault::RefuseLogin:
        return "RefuseLogin";
    case TEmuFault::BootNack:
        return "BootNack";
    case TEmuFault::Repeat:
        return "Repeat";
    case TEmuFault::Twice:
        return "Twice";
    }
    return "";
}

// setFault() calls this for a negative param. Through the default branch, Repeat and Twice get 0,
// which sends their extra reply with no added wait; switches that take no parameter ignore the
// value.
int faultDefault(TEmuFault f)
{
    switch (f) {
    case TEmuFault::ShortData:
        return 1;
    case TEmuFault::Fragment:
        return 7;
    case TEmuFault::Late:
        return 1000;
    case TEmuFault::CorruptRead:
        return 0;
    default:
        return 0;
    }
}

// One number per Id and Op pair, unique because the Op fills just the low eight bits: Id 5 Op 3
// gives 0x0503. The case labels below and the replies and counts tables all use this form.
quint32 key(quint16 id, quint8 op)
{
    return quint32(id) << 8 | op;
}

void putBe16(QByteArray &out, quint16 v)
{
    out.append(char(v >> 8));
    out.append(char(v & 0xFF));
}

// The caller must have checked that at + 1 is inside the array. The quint8 casts stop a byte of
// 0x80 or more from being sign-extended into the high half.
quint16 be16(const QByteArray &b, int at)
{
    return quint16(quint8(b.at(at)) << 8 | quint8(b.at(at + 1)));
}

// A text field of the login block: its bytes up to the first NUL.
QByteArray field(const quint8 *p, int size)
{
    // The size also bounds the scan, so a field filled to its last byte, with no NUL, is returned
    // whole.
    int n = 0;
    while (n < size && p[n] != 0)
        ++n;
    return QByteArray(reinterpret_cast<const char *>(p), n);
}

// Computes the answer expected for a challenge. The output is rounded up to whole 8-byte cipher
// blocks: 16 bytes stay 16, 5 bytes become 8, and none stay none.
QByteArray loginCipher(const QByteArray &plain)
{
    const QByteArray k = TSecurity::loginKey();
    TXtea cipher
        = TXtea::forUse(reinterpret_cast<const quint8 *>(k.constData()), TSecurity::loginDelta());
    QByteArray out((plain.size() + 7) / 8 * 8, '\0');
    cipher.encrypt(plain.constData(), out.data(), quint32(plain.size()));
    return out;
}

QString hex(quint32 value)
{
    return QStringLiteral("0x") + QString::number(value, 16);
}

} // namespace

// Members are built in the order the class declares them, not the order listed here. tally and
// mcuFlash are declared ahead of the parts that receive their addresses, and must stay there.
TEmuModel::TEmuModel()
    : spiFlash(&tally)
    , bootLoader(&mcuFlash, &tally)
    , trace(&tally)
    , codec(&tally)
{
    // Started once and left running by reset(). setFaultFor() stores its end time as a reading of
    // this clock.
    clock.start();
    reset();
}

// Takes the lock for the whole change, so a request sees either the old state or the complete
// factory state. Network sessions belong to the front and are not touched.
void TEmuModel::reset()
{
    QMutexLocker lock(&mutex);
    tally.clear();
    deviceType = 0x0501;
    dspVersion[0] = 0x42;
    dspVersion[1] = 3;
    mcuVersion[0] = 0x42;
    mcuVersion[1] = 3;
    sizeAnswer = -1;
    replies.clear();
    faults.clear();
    hits.clear();
    credentialsSet = false;
    user.clear();
    password.clear();
    fixedChallenge.clear();
    challengeRds = -1;
    // A fixed seed, so the generated login challenges come in the same sequence after each
    // reset().
    random = 0x2545F491u;
    trace.reset();
    log.clear();
    counts.clear();
    fillFactory();
    powerOn();
}

// Shared by reset() and the reset requests of both fronts. It drops only what a restart loses,
// such as the monitor mask, the tone generators and the MCU flash unlock; settings, fault
// switches, log and counts stay. The caller holds the lock.
void TEmuModel::powerOn()
{
    spiFlash.powerOn();
    stats.powerOn();
    bootLoader.stop();
    mcuUnlocked = false;
    mcuInReset = false;
    trace.powerOn();
    codec.powerOn();
    monMask = 0;
    for (int i = 0; i < 4; ++i) {
        genFrequency[i] = 0;
        genLevel[i] = 0;
        genPhase[i] = 0;
    }
    nextMonitorInput = 0;
}

void TEmuModel::fillFactory()
{
    // Old contents everywhere a program writes, so that a write without its
    // erase shows: DSP firmware in the first four sectors, MCU boot loader and
    // firmware in the whole MCU flash.
    QByteArray dsp(4 * TEmuSpiFlash::SectorSize, '\0');
    char *p = dsp.data();
    // The page number i >> 8 is added because i * 13 alone repeats every 256 bytes. With it,
    // offset 0 holds 0x00 and offset 256 holds 0x01, so data written to the wrong page can be told
    // apart.
    for (int i = 0; i < dsp.size(); ++i)
        p[i] = char((i * 13 + (i >> 8)) & 0xFF);
    // The whole chip is set to 0xFF first. The firmware, board and configuration areas are laid
    // over it, so this has to stay ahead of the other pokes.
    spiFlash.poke(0, QByteArray(TEmuSpiFlash::Size, char(0xFF)));
    spiFlash.poke(DspArea, dsp);

    // Board identifiers: MAC 00 50 C2 B6 02 CC, serial 1, 2024-01-15.
    spiFlash.poke(BoardIdArea, QByteArray::fromHex("0050c2b602cc0100e807010f"));

    QByteArray config(ConfigSize, '\0');
    p = config.data();
    for (int i = 0; i < config.size(); ++i)
        p[i] = char((i * 31 + 7) & 0xFF);
    // A readable network name, so that the program's panel title looks as it
    // would with a real controller (image offset 3498, 64 bytes, zero-filled).
    const int nameAt = 3496 + 2 - 40;
    const QByteArray name("R740-0001");
    // The array begins at image byte 40, so image offset 3498 is index 3458. Clearing all 64 bytes
    // first keeps the fill pattern from showing up behind the shorter name.
    std::memset(p + nameAt, 0, 64);
    std::memcpy(p + nameAt, name.constData(), size_t(name.size()));
    // and a readable board description (image offset 7215, 512 bytes).
    const int textAt = 7215 - 40;
    const QByteArray text = QStringLiteral("Эмулятор контроллера R-740").toUtf8();
    // Index 7175 plus 512 bytes ends at 7687, one byte short of the 7688-byte configuration. The
    // text takes 45 bytes in UTF-8, since each Cyrillic letter needs two.
    std::memset(p + textAt, 0, 512);
    std::memcpy(p + textAt, text.constData(), size_t(text.size()));
    // The default login in the users section (image offset 7150), enciphered
    // as the program writes it, so that the users page reads it back.
    TUsersSection users;
    users.added = true;
    users.user = TSecurity::defaultUser();
    users.password = TSecurity::defaultPassword();
    users.store(reinterpret_cast<uchar *>(p + 7150 - 40));
    // Both classes get the finished image, so this must follow the edits above; otherwise their
    // factory copy would differ from the block stored in flash.
    TEmuChannels::setFactory(config);
    TEmuPort::setFactory(config);
    writeConfigBlock(config);

    QByteArray mcu(int(TEmuMcuFlash::Size), '\0');
    p = mcu.data();
    // Same idea as the DSP pattern, with a step for each 1024 bytes: offset 0 holds 0 and offset
    // 1024 holds 1.
    for (int i = 0; i < mcu.size(); ++i)
        p[i] = char((i * 7 + (i >> 10)) & 0xFF);
    mcuFlash.poke(TEmuMcuFlash::Base, mcu);
}

// Brings the configuration to exactly 7688 bytes, cutting a longer one and zero-filling a shorter
// one, and only then takes the CRC. The checksum therefore covers the bytes really stored. It goes
// in front, low byte first, making 7692 bytes in one poke. The caller holds the lock.
void TEmuModel::writeConfigBlock(const QByteArray &config)
{
    QByteArray block(4, '\0');
    const QByteArray body = config.left(ConfigSize).leftJustified(ConfigSize, '\0');
    qToLittleEndian<quint32>(TCrc32().calc(body.constData(), quint32(body.size())), block.data());
    spiFlash.poke(ConfigArea, block + body);
}

quint32 TEmuModel::nextRandom()
{
    random = random * 1103515245u + 12345u;
    // The low bits of such a generator repeat after very few steps, so the lowest eight are
    // dropped. The multiplication wraps at 32 bits by design of unsigned arithmetic.
    return random >> 8;
}

// --- settings

void TEmuModel::setDeviceType(quint16 word)
{
    QMutexLocker lock(&mutex);
    deviceType = word;
}

void TEmuModel::setDspVersion(int major, int minor, int build)
{
    QMutexLocker lock(&mutex);
    // Minor and build share one byte, four bits each: 3.4.2 is stored as 0x42 and 3. Values above
    // 15 lose their upper bits, so build 16 becomes 0.
    dspVersion[0] = quint8((minor & 0x0F) << 4 | (build & 0x0F));
    dspVersion[1] = quint8(major);
}

void TEmuModel::setMcuVersion(int major, int minor, int build)
{
    QMutexLocker lock(&mutex);
    mcuVersion[0] = quint8((minor & 0x0F) << 4 | (build & 0x0F));
    mcuVersion[1] = quint8(major);
}

void TEmuModel::setSizeAnswer(int size)
{
    QMutexLocker lock(&mutex);
    sizeAnswer = size;
}

// Such a reply wins over the statistics and port answers and over the live codec and recorder
// handling. For the other requests that execute() answers itself it is never looked up.
void TEmuModel::setReply(quint16 id, quint8 op, const QByteArray &data)
{
    QMutexLocker lock(&mutex);
    if (data.isEmpty())
        replies.remove(key(id, op));
    else
        replies.insert(key(id, op), data);
}

// There is one entry per kind of fault, so setting a kind again replaces its earlier filter,
// count, skip and end time. The hit counter carries on.
void TEmuModel::setFault(TEmuFault fault, int times, int id, int op, int param)
{
    QMutexLocker lock(&mutex);
    Fault f;
    f.times = qMax(times, 0);
    f.id = id;
    f.op = op;
    f.param = param < 0 ? faultDefault(fault) : param;
    faults.insert(int(fault), f);
}

// Only requests that match the Id and Op filter use up the skip: with skip 2 and times 1, the
// third matching request is hit and the fault is then gone.
void TEmuModel::setFaultLater(TEmuFault fault, int skip, int times, int id, int op, int param)
{
    setFault(fault, times, id, op, param);
    QMutexLocker lock(&mutex);
    faults[int(fault)].skip = qMax(skip, 0);
}

// Set with times 0, so only the clock ends it. No timer runs: hit() removes the entry the next
// time this kind is checked after the end. With ms of 0 or less it is already over at that check.
void TEmuModel::setFaultFor(TEmuFault fault, int ms, int id, int op, int param)
{
    setFault(fault, 0, id, op, param);
    QMutexLocker lock(&mutex);
    faults[int(fault)].endsAt = clock.elapsed() + qMax(ms, 0);
}

void TEmuModel::clearFault(TEmuFault fault)
{
    QMutexLocker lock(&mutex);
    faults.remove(int(fault));
}

void TEmuModel::clearFaults()
{
    QMutexLocker lock(&mutex);
    faults.clear();
}

// Clearing a fault, or letting it run out, keeps its count, so a test can ask afterwards whether
// it took effect.
int TEmuModel::faultHits(TEmuFault fault) const
{
    QMutexLocker lock(&mutex);
    return hits.value(int(fault));
}

void TEmuModel::setCredentials(const QString &newUser, const QString &newPassword)
{
    QMutexLocker lock(&mutex);
    // This flag, not the content of the strings, makes login() use them in place of the defaults.
    // reset() turns it off again.
    credentialsSet = true;
    user = newUser;
    password = newPassword;
}

void TEmuModel::setChallenge(const QByteArray &bytes, int rds)
{
    QMutexLocker lock(&mutex);
    fixedChallenge = bytes;
    challengeRds = rds;
}

// --- memories

QByteArray TEmuModel::spiPeek(quint32 address, int length) const
{
    QMutexLocker lock(&mutex);
    return spiFlash.peek(address, length);
}

void TEmuModel::spiPoke(quint32 address, const QByteArray &bytes)
{
    QMutexLocker lock(&mutex);
    spiFlash.poke(address, bytes);
}

QByteArray TEmuModel::mcuPeek(quint32 address, int length) const
{
    QMutexLocker lock(&mutex);
    return mcuFlash.peek(address, length);
}

void TEmuModel::mcuPoke(quint32 address, const QByteArray &bytes)
{
    QMutexLocker lock(&mutex);
    mcuFlash.poke(address, bytes);
}

void TEmuModel::setConfiguration(const QByteArray &config)
{
    QMutexLocker lock(&mutex);
    writeConfigBlock(config);
}

// Skips the four CRC bytes in front and reads what is in flash now, whether or not the CRC
// matches.
QByteArray TEmuModel::configuration() const
{
    QMutexLocker lock(&mutex);
    return spiFlash.peek(ConfigArea + 4, ConfigSize);
}

// Recomputes the CRC over the 7688 stored bytes and compares it with the word before them.
// Changing one configuration byte through spiPoke() makes this false until the block is written
// again with a matching CRC.
bool TEmuModel::configurationValid() const
{
    QMutexLocker lock(&mutex);
    const QByteArray block = spiFlash.peek(ConfigArea, ConfigBlockSize);
    return qFromLittleEndian<quint32>(block.constData())
        == TCrc32().calc(block.constData() + 4, ConfigSize);
}

// --- trace and monitor

void TEmuModel::pushTrace(int source, const QByteArray &frame)
{
    QMutexLocker lock(&mutex);
    trace.push(source, frame);
}

void TEmuModel::setTraceTraffic(int perSecond, int length)
{
    QMutexLocker lock(&mutex);
    trace.setTraffic(perSecond, length);
}

quint8 TEmuModel::traceMask() const
{
    QMutexLocker lock(&mutex);
    return trace.mask();
}

quint8 TEmuModel::monitorMask() const
{
    QMutexLocker lock(&mutex);
    return monMask;
}

quint16 TEmuModel::generatorFrequency(int input) const
{
    QMutexLocker lock(&mutex);
    return input >= 0 && input < 4 ? genFrequency[input] : 0;
}

quint16 TEmuModel::generatorLevel(int input) const
{
    QMutexLocker lock(&mutex);
    return input >= 0 && input < 4 ? genLevel[input] : 0;
}

bool TEmuModel::bootLoaderActive() const
{
    QMutexLocker lock(&mutex);
    return bootLoader.isActive();
}

QByteArray TEmuModel::codecRegisters(quint8 ch) const
{
    QMutexLocker lock(&mutex);
    return codec.registers(ch);
}

void TEmuModel::setCodecSink(std::function<void(const QString &)> sink)
{
    QMutexLocker lock(&mutex);
    codec.setSink(std::move(sink));
}

QByteArray TEmuModel::monitorSamples(int input, int samples)
{
    QByteArray out;
    if (input < 0 || input >= 4 || samples <= 0)
        return out;
    QMutexLocker lock(&mutex);
    tally.count(QStringLiteral("monitor.samples") + QString::number(input), samples);
    out.reserve(2 * samples);
    for (int i = 0; i < samples; ++i) {
        // The phase runs in 1/65536 of a turn; a frequency code f is
        // f * 8000 / 65535 Hz at 8000 samples a second.
        qint16 v = 0;
        // With either value at 0 the input is silent and its phase stands still. Otherwise the
        // phase carries over between calls, so successive blocks join without a jump in the tone.
        if (genFrequency[input] != 0 && genLevel[input] != 0) {
            // Only the low 16 bits count, and the 32-bit phase can wrap freely because 65536
            // divides its range. With frequency code 8192 and level 1000 each sample moves an
            // eighth of a turn: 0, 707, 1000, 707, 0 and so on.
            const double turn = double(genPhase[input] & 0xFFFF) / 65536.0;
            v = qint16(std::lround(genLevel[input] * std::sin(2.0 * Pi * turn)));
            genPhase[input] += genFrequency[input];
        }
        putBe16(out, quint16(v));
    }
    return out;
}

QByteArray TEmuModel::monitorBlock(int maxBytes, int input)
{
    // Six bytes is the smallest useful block: two header words and one sample.
    if (maxBytes < 6 || input >= 4)
        return QByteArray();
    {
        // The inner braces release the lock before monitorSamples(), which takes it again itself.
        // Holding it across that call would deadlock.
        QMutexLocker lock(&mutex);
        if (input >= 0 && !(monMask & (1 << input)))
            return QByteArray();
        // Searches for the next input that is on, starting after the one served last, and stops at
        // the first found. With inputs 0 and 2 on and the search starting at 1, it picks 2, then
        // 0, then 2 again.
        for (int i = 0; i < 4 && input < 0; ++i) {
            const int n = (nextMonitorInput + i) % 4;
            if (monMask & (1 << n))
                input = n;
        }
        if (input < 0)
            return QByteArray();
        nextMonitorInput = (input + 1) % 4;
    }
    // The four header bytes come off the room first: 64 bytes hold 30 samples, while 1528 bytes
    // hit the cap of 160 samples and give a 324-byte block.
    const int samples = qMin<int>(MonitorBlockSamples, (maxBytes - 4) / 2);
    QByteArray block;
    putBe16(block, quint16(input));
    putBe16(block, 0);
    return block + monitorSamples(input, samples);
}

// --- log

QList<TEmuRequest> TEmuModel::requests() const
{
    QMutexLocker lock(&mutex);
    return log;
}

void TEmuModel::clearLog()
{
    QMutexLocker lock(&mutex);
    log.clear();
}

QList<TEmuRequest> TEmuModel::takeRequests()
{
    QMutexLocker lock(&mutex);
    QList<TEmuRequest> taken;
    taken.swap(log);
    return taken;
}

// Includes requests that NoReply or Unplug swallowed, as they are counted before the switches act.
// Clearing or taking the log leaves it alone; only reset() starts it over.
int TEmuModel::count(quint16 id, quint8 op) const
{
    QMutexLocker lock(&mutex);
    return counts.value(key(id, op));
}

int TEmuModel::counter(const QString &name) const
{
    QMutexLocker lock(&mutex);
    return tally.value(name);
}

QStringList TEmuModel::violations() const
{
    QMutexLocker lock(&mutex);
    return tally.violations();
}

void TEmuModel::noteViolation(const QString &name, const QString &detail)
{
    QMutexLocker lock(&mutex);
    tally.violation(name, detail);
}

QString TEmuModel::requestName(quint16 id, quint8 op)
{
    switch (key(id, op)) {
    case 0x0000:
        return QStringLiteral("device type");
    case 0x0001:
        return QStringLiteral("SPI flash");
    case 0x0002:
        return QStringLiteral("size offer");
    case 0x0003:
        return QStringLiteral("DSP identity");
    case 0x0006:
        return QStringLiteral("MCU lines");
    case 0x0007:
        return QStringLiteral("boot-loader relay");
    case 0x0008:
        return QStringLiteral("reset");
    case 0x0500:
        return QStringLiteral("MCU identity");
    case 0x0503:
        return QStringLiteral("MCU flash status");
    case 0x0504:
        return QStringLiteral("MCU flash erase");
    case 0x0505:
        return QStringLiteral("MCU flash write");
    case 0x0506:
        return QStringLiteral("MCU flash read");
    case 0x0900:
        return QStringLiteral("trace mask");
    case 0x0901:
        return QStringLiteral("trace source");
    case 0x0902:
        return QStringLiteral("trace poll");
    case 0x0A00:
        return QStringLiteral("monitor");
    case 0x0A02:
        return QStringLiteral("generator");
    case 0x0B00:
        return QStringLiteral("codec live");
    case 0x0C00:
        return QStringLiteral("recorder live");
    case 0x0F00:
        return QStringLiteral("reset");
    case 0x0F01:
        return QStringLiteral("RTP parameters");
    case 0x1000:
        return QStringLiteral("login");
    case 0x1001:
        return QStringLiteral("login answer");
    case 0x1100:
        return QStringLiteral("keep-alive");
    default:
        return TEmuStats::requestName(id, op);
    }
}

// --- requests

bool TEmuModel::hit(TEmuFault fault, quint16 id, quint8 op, int *param)
{
    // A call that returns true has used up one of the fault's times, so callers ask only at the
    // point where the fault would really act. The order of the checks matters: time limit, filter,
    // skip, then the hit itself.
    auto it = faults.find(int(fault));
    if (it == faults.end())
        return false;
    if (it->endsAt >= 0 && clock.elapsed() >= it->endsAt) {
        faults.erase(it);
        return false;
    }
    // Tested before the skip, so requests of another Id or Op neither use up the skip nor the
    // times.
    if ((it->id >= 0 && it->id != id) || (it->op >= 0 && it->op != op))
        return false;
    if (it->skip > 0) {
        --it->skip;
        return false;
    }
    // Copied before the entry may be erased below, since erasing makes the iterator invalid.
    if (param)
        *param = it->param;
    // A lasting fault has times 0, fails the first test and stays. A fault set for one request
    // drops from 1 to 0 here and is removed.
    if (it->times > 0 && --it->times == 0)
        faults.erase(it);
    hits[int(fault)] += 1;
    // The newest entry is the request in hand, because request() appends it before asking for any
    // fault and holds the lock until it returns.
    if (!log.isEmpty())
        log.last().faults.append(QLatin1String(faultName(fault)));
    return true;
}

// Holds the lock from parsing to the finished reply, so requests from several threads are carried
// out one after another. A packet too short for a header is recorded as a violation but not
// logged, and the reply keeps its default action, Drop.
TEmuReply TEmuModel::request(const QByteArray &wire, TEmuFront front, TEmuSession *session)
{
    QMutexLocker lock(&mutex);
    TEmuReply reply;
    if (wire.size() < PktHeaderSize) {
        tally.violation("pkt.short", QStringLiteral("a request of %1 bytes").arg(wire.size()));
        return reply;
    }
    TPkt pkt;
    std::memcpy(&pkt, wire.constData(), PktHeaderSize);
    pktSwapHeader(&pkt);
    const int limit = front == TEmuFront::Usb ? UsbDataLimit : NetDataLimit;
    QByteArray data = wire.mid(PktHeaderSize);
    // The packet is still carried out after a mismatch. With WdS 4, ten data bytes are cut to
    // four, while two stay two, so the handlers must check the length themselves.
    if (data.size() != pkt.WdS) {
        tally.violation("pkt.length",
                        QStringLiteral("Id %1 Op %2: WdS %3 with %4 data bytes")
                            .arg(pkt.Id)
                            .arg(pkt.Op)
                            .arg(pkt.WdS)
                            .arg(data.size()));
        data.truncate(pkt.WdS);
    }

    TEmuRequest entry;
    entry.front = front;
    entry.id = pkt.Id;
    entry.op = pkt.Op;
    entry.ch = pkt.Ch;
    entry.wds = pkt.WdS;
    entry.rds = pkt.RdS;
    entry.data = data;
    if (log.size() >= LogLimit)
        log.removeFirst();
    log.append(entry);
    counts[key(pkt.Id, pkt.Op)] += 1;

    // Unplug and NoReply come before execute(), so the request changes nothing in the emulated
    // controller. Its log entry keeps replyRds -1.
    if (hit(TEmuFault::Unplug, pkt.Id, pkt.Op)) {
        reply.action = TEmuReply::Unplug;
        return reply;
    }
    if (hit(TEmuFault::NoReply, pkt.Id, pkt.Op))
        return reply;

    // Stays -1 unless login() sets it, and the header then gives the real data size. A value of 0
    // or more lets RdS differ from the bytes sent, as setChallenge() allows.
    int replyRds = -1;
    QByteArray out = execute(pkt.Id, pkt.Op, pkt.Ch, data, pkt.RdS, front, session, &replyRds);
    // Cut before the header is built, so that RdS tells the length after the cut.
    out.truncate(limit);

    TPkt head;
    pktSetHeader(&head, pkt.Id, pkt.Op, pkt.Ch, 0, quint16(replyRds >= 0 ? replyRds : out.size()));
    int param = 0;
    // From here on the request has taken effect and only its reply is altered. Several switches
    // may act on the same reply.
    if (hit(TEmuFault::WrongId, pkt.Id, pkt.Op))
        head.Id = quint16(head.Id + 1);
    if (hit(TEmuFault::WrongOp, pkt.Id, pkt.Op))
        head.Op = quint8(head.Op + 1);
    if (hit(TEmuFault::HeaderOnly, pkt.Id, pkt.Op)) {
        head.RdS = 0;
        out.clear();
    }
    // RdS was filled in earlier and is left as it was: the 16-byte MCU identity with param 1
    // announces 16 bytes and carries 15.
    if (hit(TEmuFault::ShortData, pkt.Id, pkt.Op, &param))
        out.chop(param);
    // Taken after the switches that change RdS, and before the header is swapped to wire order.
    log.last().replyRds = head.RdS;

    pktSwapHeader(&head);
    reply.bytes = QByteArray(reinterpret_cast<const char *>(&head), PktHeaderSize) + out;
    // Counts from the start of the header, so the default of 7 bytes does not even complete the
    // 8-byte header.
    if (hit(TEmuFault::Fragment, pkt.Id, pkt.Op, &param))
        reply.bytes.truncate(param);
    if (hit(TEmuFault::Late, pkt.Id, pkt.Op, &param))
        reply.delayMs = param;
    if (hit(TEmuFault::Repeat, pkt.Id, pkt.Op, &param))
        reply.repeatMs = param;
    // Unlike Repeat, this runs execute() again on the state the first run left: a second login,
    // for example, replaces the session's challenge. The second reply is built from scratch,
    // without the header and length switches above.
    if (hit(TEmuFault::Twice, pkt.Id, pkt.Op, &param)) {
        int againRds = -1;
        QByteArray second
            = execute(pkt.Id, pkt.Op, pkt.Ch, data, pkt.RdS, front, session, &againRds);
        second.truncate(limit);
        TPkt again;
        pktSetHeader(&again, pkt.Id, pkt.Op, pkt.Ch, 0,
                     quint16(againRds >= 0 ? againRds : second.size()));
        pktSwapHeader(&again);
        reply.again = QByteArray(reinterpret_cast<const char *>(&again), PktHeaderSize) + second;
        reply.againMs = qMax(0, param);
    }
    reply.action = TEmuReply::Send;
    return reply;
}

QByteArray TEmuModel::execute(quint16 id, quint8 op, quint8 ch, const QByteArray &data, quint16 rds,
                              TEmuFront front, TEmuSession *session, int *replyRds)
{
    const bool usb = front == TEmuFront::Usb;
    const int limit = usb ? UsbDataLimit : NetDataLimit;
    const quint32 k = key(id, op);
    // Before the login a network session may only use Id 16, which is the login itself, and the
    // keep-alive. Anything else gets a bare header and a violation. USB requests and calls without
    // a session pass.
    if (!usb && session && !session->loggedIn && id != 16 && k != 0x1100) {
        tally.violation("net.beforeLogin",
                        QStringLiteral("Id %1 Op %2 before the login").arg(id).arg(op));
        return QByteArray();
    }

    QByteArray out;
    switch (k) {
    case 0x0000:
        putBe16(out, deviceType);
        return out;
    case 0x0001:
        return spi(data, rds, limit);
    case 0x0003:
        // The version goes high byte first here, 0x03 0x42 for 3.4.2, followed by five big-endian
        // words: 12 bytes in all. The MCU identity below sends its version low byte first.
        out.append(char(dspVersion[1]));
        out.append(char(dspVersion[0]));
        for (quint16 w : DspDieId)
            putBe16(out, w);
        putBe16(out, DspChipId);
        return out;
    case 0x0500:
        out.resize(16);
        for (int i = 0; i < 3; ++i)
            qToLittleEndian<quint32>(McuUid[i], out.data() + 4 * i);
        out[12] = char(mcuVersion[0]);
        out[13] = char(mcuVersion[1]);
        out[14] = 0;
        out[15] = 0;
        return out;
    case 0x0503:
    case 0x0504:
    case 0x0505:
    case 0x0506:
        return mcu(op, data);
    case 0x0900:
    case 0x0901:
        if (!trace.setMask(op, ch, data))
            tally.violation("trace.malformed", "a trace mask request without its byte");
        return out;
    case 0x0902:
        return trace.poll(limit);
    case 0x0B00: // live codec registers and recorder selector: the bare header back
    case 0x0C00:
        // Leaving the switch takes the request to the lookup at the end. The codec does not see
        // the packet in that case.
        if (replies.contains(k)) // a test's own reply answers instead
            break;
        codec.live(id, ch, data);
        return out;
    case 0x0A00:
        if (data.isEmpty() || ch >= 4) {
            tally.violation("monitor.malformed",
                            QStringLiteral("monitor request for input %1").arg(ch));
        } else {
            // Any non-zero byte turns the input on and 0 turns it off, leaving the other inputs
            // alone: channel 2 sets or clears the value 4.
            monMask = data.at(0) ? quint8(monMask | 1 << ch) : quint8(monMask & ~(1 << ch));
        }
        return out;
    case 0x0A02:
        if (data.size() < 4 || ch >= 4) {
            tally.violation("monitor.malformed",
                            QStringLiteral("generator request for input %1").arg(ch));
        } else {
            // The phase is not reset, so a tone that is already running changes pitch from its
            // present position.
            genFrequency[ch] = be16(data, 0);
            genLevel[ch] = be16(data, 2);
        }
        return out;
    default:
        break;
    }

    if (usb) {
        switch (k) {
        case 0x0002: {
            int size = sizeAnswer;
            if (size < 0) {
                if (data.size() < 2)
                    tally.violation("size.malformed", "a size offer without its word");
                // An offer of 2000 is answered with 1536 and one of 512 with 512. Without its word
                // the offer counts as the maximum.
                size = data.size() < 2 ? MaxSize : qMin<int>(be16(data, 0), MaxSize);
            }
            putBe16(out, quint16(size));
            return out;
        }
        case 0x0006:
            return lines(data);
        case 0x0007: {
            // The active test comes first so that a BootNack set for one message is not spent
            // while the loader is stopped.
            if (bootLoader.isActive() && hit(TEmuFault::BootNack, id, op))
                return bootLoader.refuse();
            int corruptAt = -1;
            // Asked only when the loader is about to return read data; otherwise a one-shot
            // CorruptRead would be used up by some other relayed message. If it does not hit,
            // corruptAt stays -1.
            if (bootLoader.readsNext())
                hit(TEmuFault::CorruptRead, id, op, &corruptAt);
            return bootLoader.message(data, corruptAt);
        }
        case 0x0008:
            tally.count("reset");
            powerOn();
            return out;
        default:
            break;
        }
    } else {
        switch (k) {
        case 0x0F00:
            tally.count("reset");
            powerOn();
            return out;
        case 0x0F01:
            return rtpParameters(data, session);
        case 0x1000:
            return login(data, session, replyRds);
        case 0x1001:
            return answer(data, session);
        case 0x1100:
            tally.count("keepAlive");
            return out;
        default:
            break;
        }
    }
    // A test's reply is checked first so that it can stand in for a built-in answer. The
    // configuration is read from flash for each request, so a newly written one counts at once.
    if (!replies.contains(k)
        && stats.answer(id, op, ch, data, spiFlash.peek(ConfigArea + 4, ConfigSize), &out))
        return out;
    if (!replies.contains(k) && id == TEmuPort::Id
        && TEmuPort::answer(stats, id, op, ch, data, spiFlash.peek(ConfigArea + 4, ConfigSize), &out))
        return out;
    // Without a stored reply this is an empty array, which goes out as a bare header.
    return replies.value(k);
}

QByteArray TEmuModel::spi(const QByteArray &data, quint16 rds, int limit)
{
    const bool status = !data.isEmpty() && quint8(data.at(0)) == TEmuSpiFlash::CmdRdsr;
    // The status test guards the hit, so erase, write and read commands do not use up FlashBusy.
    // Id 0 Op 1 is the only request that leads here.
    const bool busy = status && hit(TEmuFault::FlashBusy, 0, 1);
    if (!data.isEmpty() && quint8(data.at(0)) == TEmuSpiFlash::CmdRead && rds > limit)
        tally.violation("spi.readSize", QStringLiteral("a read of %1 bytes").arg(rds));
    QByteArray out = spiFlash.command(data, qMin<int>(rds, limit), busy);
    int at = 0;
    // Position 0 is the first data byte, and a byte of 0x5A comes back as 0xA5. A position beyond
    // the data counts as a hit but changes nothing.
    if (!data.isEmpty() && quint8(data.at(0)) == TEmuSpiFlash::CmdRead
        && hit(TEmuFault::CorruptRead, 0, 1, &at) && at < out.size())
        out[at] = char(~out.at(at));
    return out;
}

// Follows the reset line from request to request. Driven 0x3000 with level 0x2000 holds the MCU in
// reset; driven 0x3000 with level 0x3000 then releases it with the boot line high and starts the
// loader; driven 0 lets the firmware run and stops it.
QByteArray TEmuModel::lines(const QByteArray &data)
{
    if (data.size() < 4) {
        tally.violation("mcu.lines", "a lines request without its two words");
        return QByteArray();
    }
    tally.count("mcu.lines");
    const quint16 driven = be16(data, 0);
    const quint16 level = be16(data, 2);
    if (!(driven & LineReset)) {
        // Lines released: the MCU runs its firmware.
        mcuInReset = false;
        bootLoader.stop();
    } else if (!(level & LineReset)) {
        mcuInReset = true;
        bootLoader.stop();
    } else if (mcuInReset) {
        // Only the step out of reset counts. Sending the same high levels again changes nothing,
        // so a running loader is not restarted.
        mcuInReset = false;
        if ((driven & LineBoot) && (level & LineBoot))
            bootLoader.start();
    }
    return QByteArray();
}

QByteArray TEmuModel::mcu(quint8 op, const QByteArray &data)
{
    QByteArray out;
    if (op == 3) {
        tally.count("mcu.status");
        // Reading the status is what permits erase and write, even when the reply says busy. It
        // holds until the next powerOn().
        mcuUnlocked = true;
        out.append(char(hit(TEmuFault::FlashBusy, 5, 3) ? 1 : 0));
        return out;
    }
    if (op == 4) {
        if (data.isEmpty()) {
            tally.violation("mcu.malformed", "an erase without its sector");
        } else if (!mcuUnlocked) {
            tally.violation("mcu.locked",
                            QStringLiteral("erase of sector %1 before the flash status")
                                .arg(quint8(data.at(0))));
        } else if (quint8(data.at(0)) >= TEmuMcuFlash::Sectors) {
            tally.violation("mcu.range",
                            QStringLiteral("erase of sector %1").arg(quint8(data.at(0))));
        } else {
            tally.count("mcu.erase");
            mcuFlash.erase(quint8(data.at(0)));
        }
        return out;
    }
    if (data.size() < 4) {
        tally.violation("mcu.malformed", QStringLiteral("Op %1 without its address").arg(op));
        return out;
    }
    // Write and read both begin with a four-byte address, high byte first. For a write the data
    // follows directly.
    const quint32 address = qFromBigEndian<quint32>(data.constData());
    if (op == 5) {
        const QByteArray bytes = data.mid(4);
        QString why;
        QString refused;
        // The first rule broken names the violation, and an empty name means the write is
        // accepted. A refused write stores nothing at all, not even the part that would fit.
        if (!mcuUnlocked) {
            refused = QStringLiteral("mcu.locked");
            why = "write at " + hex(address) + " before the flash status";
        } else if (bytes.size() > 256) {
            refused = QStringLiteral("mcu.tooLong");
            why = QStringLiteral("%1 bytes in one write").arg(bytes.size());
        } else {
            refused = mcuFlash.check(address, bytes.size(), true, &why);
        }
        if (!refused.isEmpty()) {
            tally.violation(refused, why);
        } else {
            tally.count("mcu.write");
            mcuFlash.poke(address, bytes);
        }
        return out;
    }
    // op 6: read
    if (!TEmuMcuFlash::contains(address)) {
        tally.violation("mcu.range", "read at " + hex(address));
        return out;
    }
    tally.count("mcu.read");
    // The length is fixed at 256 bytes, whatever RdS asked for. Unlike erase and write, a read
    // does not need the status request first.
    out = mcuFlash.peek(address, McuReadSize);
    int at = 0;
    if (hit(TEmuFault::CorruptRead, 5, 6, &at) && at < out.size())
        out[at] = char(~out.at(at));
    return out;
}

QByteArray TEmuModel::login(const QByteArray &data, TEmuSession *session, int *replyRds)
{
    if (!session)
        return QByteArray();
    // Done before any check, so a new attempt ends the earlier login and voids its challenge even
    // if it then fails.
    session->loggedIn = false;
    session->challenge.clear();
    if (data.size() != 64) {
        tally.violation("login.malformed",
                        QStringLiteral("credentials of %1 bytes").arg(data.size()));
        return QByteArray();
    }
    // Comes after the length check, so malformed credentials do not use up a one-shot RefuseLogin.
    if (hit(TEmuFault::RefuseLogin, 16, 0)) {
        tally.count("login.refused");
        return QByteArray();
    }
    const QByteArray k = TSecurity::loginKey();
    TXtea cipher
        = TXtea::forUse(reinterpret_cast<const quint8 *>(k.constData()), TSecurity::loginDelta());
    quint8 block[64];
    cipher.decrypt(data.constData(), block, 64);
    const QString wantUser = credentialsSet ? user : TSecurity::defaultUser();
    const QString wantPassword = credentialsSet ? password : TSecurity::defaultPassword();
    // The deciphered block holds two 32-byte fields, user and then password, compared as UTF-8. A
    // mismatch gives an empty reply with RdS 0, by which a refusal differs from a challenge.
    if (field(block, 32) != wantUser.toUtf8() || field(block + 32, 32) != wantPassword.toUtf8()) {
        tally.count("login.refused");
        return QByteArray();
    }
    QByteArray challenge = fixedChallenge;
    if (challenge.isEmpty()) {
        for (int i = 0; i < 16; ++i)
            challenge.append(char(nextRandom() & 0xFF));
    }
    // With a 16-byte challenge and rds 8, all 16 bytes travel, the header says 8 and the answer
    // must cover the first 8. With rds 20 the answer covers just the 16 that exist.
    const int rds = challengeRds >= 0 ? challengeRds : challenge.size();
    session->challenge = challenge;
    session->answerLength = qMin(rds, challenge.size());
    *replyRds = rds;
    tally.count("login.challenge");
    return challenge;
}

QByteArray TEmuModel::answer(const QByteArray &data, TEmuSession *session)
{
    if (!session)
        return QByteArray();
    // A refusal carries one data byte.
    const QByteArray refusal(1, char(1));
    if (session->challenge.isEmpty()) {
        tally.violation("login.noChallenge", "a challenge answer without a challenge");
        return refusal;
    }
    // Worked out before the challenge is cleared in the next step. Clearing it ahead of the
    // comparison makes each challenge good for one answer, so after a wrong one the program has to
    // log in again.
    const QByteArray expected = loginCipher(session->challenge.left(session->answerLength));
    session->challenge.clear();
    if (data != expected) {
        tally.count("login.wrongAnswer");
        return refusal;
    }
    tally.count("login.accepted");
    session->loggedIn = true;
    // Success is an empty reply, the reverse of login(), where empty means refused.
    return QByteArray();
}

// Swaps RTP addresses with the program. Both directions use the same little-endian layout: SSRC in
// bytes 0-3, UDP port in 4-5, payload type in 6; byte 7 is ignored on the way in and 0 on the way
// out. The session's own SSRC and port are only read here, so the front has to fill them
// beforehand.
QByteArray TEmuModel::rtpParameters(const QByteArray &data, TEmuSession *session)
{
    if (!session)
        return QByteArray();
    if (data.size() < 8) {
        tally.violation("rtp.malformed",
                        QStringLiteral("RTP parameters of %1 bytes").arg(data.size()));
        return QByteArray();
    }
    session->peerSsrc = qFromLittleEndian<quint32>(data.constData());
    session->peerPort = qFromLittleEndian<quint16>(data.constData() + 4);
    session->peerType = quint8(data.at(6));
    session->rtp = true;
    tally.count("rtp.parameters");
    QByteArray out(8, '\0');
    qToLittleEndian<quint32>(session->ownSsrc, out.data());
    qToLittleEndian<quint16>(session->udpPort, out.data() + 4);
    out[6] = char(PayloadType);
    return out;
}
