// The configuration transfers through the emulated controller, timed against
// the floor that their prescribed pauses set:
//   read:  10 ms before each read chunk;
//   write: 500 ms after each erase, count / 256 + 1 ms after each page,
//          5 ms for each status read that found the flash busy.
// Everything else (exchanges, the identity check, the verification) is the
// overhead the ratio shows.
//
//   px920-bench-flash [runs]      (default 3 runs of each transfer)
//
// Build it without the sanitizers for figures worth quoting:
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release && cmake --build build-bench -j8 --target
//   px920-bench-flash

#include "emuusb.h"
#include "loopback.h"
#include "link/tdevlink.h"
#include "link/tfifobytearray.h"
#include "link/tlinkconfig.h"
#include "link/tstsrec.h"
#include "temumodel.h"
#include "temunet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

const int ImageSize = 7740;
const int CommandLimitMs = 60000;

struct Row
{
    QString front;
    QString transfer;
    int exchanges = 0;
    qint64 wireBytes = 0; // both directions, headers included
    qint64 dataBytes = 0; // flash bytes read or written (a write's verification included)
    qint64 wallMs = 0;
    qint64 floorMs = 0;
    bool ok = false;
};

// One way of reaching the emulated controller.
struct Front
{
    QString name;
    std::function<bool(TDevLink &)> connect; // true once the link is connected
    std::function<QList<TEmuRequest>()> requests;
    std::function<void()> clearRequests;
};

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    return done();
}

// Posts a command and waits for its last record; true when it was StsDone.
bool runCommand(TDevLink &link, quint16 code, const QByteArray &payload)
{
    TFifoByteArray *fifo = link.fifo(code);
    fifo->clear();
    if (!link.postCmd(code, payload.isNull() ? nullptr : payload.constData(), payload.size()))
        return false;
    int last = -1;
    waitFor(
        [&] {
            QByteArray chunk;
            while (fifo->get(chunk)) {
                TStsRec rec;
                if (chunk.size() == int(sizeof rec)) {
                    std::memcpy(&rec, chunk.constData(), sizeof rec);
                    if (rec.code == StsDone || rec.code == StsError)
                        last = rec.code;
                }
            }
            return last >= 0;
        },
        CommandLimitMs);
    return last == StsDone;
}

// Exchanges, bytes and the pause floor from what the controller was sent.
void account(Row &row, const QList<TEmuRequest> &requests)
{
    int reads = 0, erases = 0, rdsr = 0, pages = 0;
    qint64 pagePauses = 0;
    for (const TEmuRequest &r : requests) {
        ++row.exchanges;
        row.wireBytes += 8 + r.data.size() + (r.replyRds >= 0 ? 8 + r.replyRds : 0);
        if (r.id != 0 || r.op != 1 || r.data.isEmpty())
            continue;
        switch (quint8(r.data.at(0))) {
        case 0x03:
            ++reads;
            row.dataBytes += r.rds;
            break;
        case 0xD8:
            ++erases;
            break;
        case 0x05:
            ++rdsr;
            break;
        case 0x02: {
            const int count = r.data.size() - 4;
            ++pages;
            row.dataBytes += count;
            pagePauses += count / 256 + 1;
            break;
        }
        default:
            break;
        }
    }
    if (row.transfer.startsWith(QLatin1String("read"))) {
        row.floorMs = 10 * reads;
    } else {
        // One status read per loop turn: the busy ones are those beyond one
        // per erase, one per page and the last.
        const int busy = qMax(0, rdsr - erases - pages - 1);
        row.floorMs = 500 * erases + pagePauses + 5 * busy;
    }
}

Row measure(const Front &front, TDevLink &link, const QString &transfer, quint16 code,
            const QByteArray &payload)
{
    Row row;
    row.front = front.name;
    row.transfer = transfer;
    front.clearRequests();
    QElapsedTimer t;
    t.start();
    row.ok = runCommand(link, code, payload);
    row.wallMs = t.elapsed();
    account(row, front.requests());
    return row;
}

void print(const QList<Row> &rows)
{
    std::printf("| front | transfer | exchanges | bytes moved (wire) | flash bytes | wall ms | "
                "floor ms | wall / floor |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|\n");
    for (const Row &r : rows) {
        std::printf("| %s | %s%s | %d | %lld | %lld | %lld | %lld | %.2f |\n", qPrintable(r.front),
                    qPrintable(r.transfer), r.ok ? "" : " (FAILED)", r.exchanges,
                    static_cast<long long>(r.wireBytes), static_cast<long long>(r.dataBytes),
                    static_cast<long long>(r.wallMs), static_cast<long long>(r.floorMs),
                    r.floorMs ? double(r.wallMs) / double(r.floorMs) : 0.0);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 3;

    QList<Front> fronts;
    fronts << Front {QStringLiteral("USB (fake libusb)"),
                     [](TDevLink &link) {
                         EmuUsb::reset();
                         EmuUsb::plugController();
                         TLinkConfig c;
                         c.setDefaults();
                         c.kind = LinkUsb;
                         link.setConfig(&c);
                         return waitFor([&] { return link.isConnected(); }, 5000);
                     },
                     [] { return EmuUsb::model().requests(); }, [] { EmuUsb::model().clearLog(); }};
    // The loopback network front over the same model: the link logs in over
    // TCP on 127.0.0.1 and is connected once RTCP and the identity check pass.
    TEmuNet net(EmuUsb::model());
    fronts << Front {QStringLiteral("network (loopback)"),
                     [&net](TDevLink &link) {
                         EmuUsb::reset();
                         if (!net.start())
                             return false;
                         const TLinkConfig c = loopbackConfig(net.port());
                         link.setConfig(&c);
                         return waitFor([&] { return link.isConnected(); }, 15000);
                     },
                     [] { return EmuUsb::model().requests(); }, [] { EmuUsb::model().clearLog(); }};

    QList<Row> rows;
    for (const Front &front : fronts) {
        TDevLink link(nullptr, 1);
        if (!front.connect(link)) {
            std::fprintf(stderr, "%s: no connection\n", qPrintable(front.name));
            continue;
        }
        for (int i = 1; i <= runs; ++i) {
            rows << measure(front, link, QStringLiteral("read %1").arg(i), CmdReadConfig,
                            QByteArray());
            QByteArray image(ImageSize, '\0');
            if (!link.getImage(image.data()))
                std::fprintf(stderr, "%s: no image after the read\n", qPrintable(front.name));
            rows << measure(front, link, QStringLiteral("write %1").arg(i), CmdWriteConfig, image);
        }
        link.disconnectDevice();
    }
    net.stop();
    print(rows);
    return 0;
}
