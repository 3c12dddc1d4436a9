// The trace window under the heaviest capture the worker delivers: the
// emulated controller answers every poll with a full-size record (1527 frame
// bytes over USB, 511 over the network), on all four sources in turn, and the
// window shows each on its display and writes it to a PCAP file.
//
//   px920-bench-trace [seconds] [--net]     (default 60 s over the fake libusb)
//
// Prints the records the controller sent and the window wrote (per second and
// their ratio; the difference is what the link's 8 KB FIFO refused while the
// GUI thread was away), the longest stall of the GUI event loop (how late a
// 5 ms timer came) and how many passed 20 and 50 ms, the resident memory at
// the start, every 10 s and at the end, and the CPU time of the process.
// Build it without the sanitizers for figures worth quoting (./run.sh's
// build/ is a release build).

#include "benchsupport.h"
#include "emuusb.h"
#include "link/tdevlink.h"
#include "link/tlinkconfig.h"
#include "loopback.h"
#include "monitor/trace/ttracerec.h"
#include "monitor/trace/wdevtrace.h"
#include "kit/tpagekind.h"
#include "kit/tprompter.h"
#include "kit/wwinsub.h"
#include "temumodel.h"
#include "temunet.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// The file dialog of the window, answered at once.
class FixedName : public TPrompter
{
public:
    explicit FixedName(const QString &n)
        : name(n)
    {
    }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return name;
    }
    void warning(QWidget *, const QString &text) override
    {
        std::fprintf(stderr, "warning: %s\n", qPrintable(text));
    }

private:
    QString name;
};

// Records and frame bytes of a PCAP file, checked record by record.
bool countPcap(const QString &name, qint64 *records, qint64 *bytes)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = f.readAll();
    if (all.size() < PcapHeaderSize || all.left(4) != QByteArray::fromHex("d4c3b2a1"))
        return false;
    *records = 0;
    *bytes = 0;
    qint64 at = PcapHeaderSize;
    while (at + PcapRecordSize <= all.size()) {
        const quint32 length = qFromLittleEndian<quint32>(all.constData() + at + 8);
        at += PcapRecordSize + length;
        if (at > all.size())
            return false;
        ++*records;
        *bytes += length;
    }
    return at == all.size();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int seconds = 60;
    bool network = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--net")
            network = true;
        else
            seconds = qMax(1, QByteArray(argv[i]).toInt());
    }

    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("bench.pcap"));
    TEmuModel &model = EmuUsb::model();
    model.setTraceTraffic(TEmuTrace::Unlimited, TEmuTrace::FullSize);
    std::unique_ptr<TEmuNet> net;
    TDevLink link(nullptr, 5);
    TLinkConfig config;
    config.setDefaults();
    config.kind = LinkUsb;
    if (network) {
        net = std::make_unique<TEmuNet>(model);
        if (!net->start()) {
            std::fprintf(stderr, "the network front did not start\n");
            return 1;
        }
        config = loopbackConfig(net->port());
    } else {
        EmuUsb::plugController();
    }
    link.setConfig(&config);
    if (!benchWaitFor([&link] { return link.isConnected(); }, 10000)) {
        std::fprintf(stderr, "no connection\n");
        return 1;
    }

    WDevTrace window(nullptr, makePageId(PageTrace), &link);
    window.setPrompter(std::make_unique<FixedName>(file));
    window.show();
    for (const char *name :
         {"traceRadioRx", "traceRadioTx", "traceLanRx", "traceLanTx", "traceShow"})
        window.findChild<QCheckBox *>(QLatin1String(name))->setChecked(true);
    QPushButton *run = window.findChild<QPushButton *>(QStringLiteral("traceRun"));

    // The event loop's stalls: how late a 5 ms timer comes.
    const int tickMs = 5;
    QElapsedTimer sinceTick;
    qint64 worstLateMs = 0;
    int late20 = 0; // ticks more than 20 ms late
    int late50 = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 late = sinceTick.elapsed() - tickMs;
        worstLateMs = qMax(worstLateMs, late);
        late20 += late > 20 ? 1 : 0;
        late50 += late > 50 ? 1 : 0;
        sinceTick.start();
    });

    benchWaitFor([] { return false; }, 500); // settle
    const long rssStart = long(benchStatusKb("VmRSS:"));
    const double cpuStart = benchCpuSeconds();
    const int sentBefore = model.counter(QStringLiteral("trace.record"));
    QList<long> rss; // every 10 s

    QElapsedTimer wall;
    wall.start();
    run->setChecked(true);
    window.findChild<QCheckBox *>(QStringLiteral("traceFile"))->setChecked(true);
    sinceTick.start();
    ticker.start(tickMs);
    while (wall.elapsed() < qint64(seconds) * 1000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (wall.elapsed() >= (rss.size() + 1) * 10000)
            rss << long(benchStatusKb("VmRSS:"));
        // The emulator's own logs are no part of the figure.
        model.clearLog();
        EmuUsb::clearCalls();
    }
    ticker.stop();
    // Stop the controller first, then take what is still on the way.
    model.setTraceTraffic(0);
    benchWaitFor([] { return false; }, 300);
    const qint64 wallMs = wall.elapsed();
    const int sent = model.counter(QStringLiteral("trace.record")) - sentBefore;
    run->setChecked(false); // closes the file
    const long rssEnd = long(benchStatusKb("VmRSS:"));
    const double cpu = benchCpuSeconds() - cpuStart;

    qint64 written = 0;
    qint64 bytes = 0;
    if (!countPcap(file, &written, &bytes)) {
        std::fprintf(stderr, "the PCAP file does not read back\n");
        return 1;
    }
    const double secs = double(wallMs) / 1000.0;
    std::printf(
        "| front | s | sent by the controller /s | written /s | ratio | refused by the FIFO | "
        "frame bytes | longest stall ms | stalls > 20 / > 50 ms | RSS KB: start, every 10 s, "
        "end | CPU s |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---|---|---:|\n");
    QStringList memory {QString::number(rssStart)};
    for (long kb : qAsConst(rss))
        memory << QString::number(kb);
    memory << QString::number(rssEnd);
    std::printf("| %s | %.1f | %.1f | %.1f | %.4f | %lld | %lld | %lld | %d / %d | %s | %.1f |\n",
                network ? "network" : "usb", secs, sent / secs, double(written) / secs,
                sent ? double(written) / sent : 0.0, qint64(sent) - written, bytes, worstLateMs,
                late20, late50, qPrintable(memory.join(QStringLiteral(", "))), cpu);
    window.hide();
    return 0;
}
