// The program in front of a hostile controller: px920-emu, answering as it
// should, floods the session at full speed (mismatched Ids, well-formed
// random frames, or datagrams to the RTP port) while the main window reads
// the configuration again and again. Per mode it prints the resident memory
// when the flood starts and at its end (and the peak), the CPU seconds the
// program spent, the configuration reads begun and done, and the longest
// stall of the GUI thread (tests/support/stallmeter.h): the typical one (the
// median of each second's longest), and the longest three ways: its own work
// between two ticks of its timer, the gap less the time it waited for a
// processor, and the plain gap.
//
//   px920-bench-flood [--seconds N] [--mode ids|random|udp|all] [--level L]
//
// Defaults: 60 s, all three modes, service level 2 (12 adds the packet trace
// of every frame passed over). The emulator is the px920-emu built with it,
// in a process of its own. Build without the sanitizers for figures worth
// quoting:
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench -j4 --target px920-bench-flood px920-emu

#include "benchsupport.h"
#include "loopback.h"
#include "stallmeter.h"

#include "link/tdevlink.h"
#include "shell/clogedit.h"
#include "shell/px920.h"
#include "kit/tpagekind.h"
#include "kit/tprompter.h"
#include "tasks/wdevtask.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

const int FloodDelayMs = 3000; // after the session set up RTP: connected by then
const int NextReadMs = 500;

// Answers every question with its first button: a finished read replaces
// the configuration, as a user reading again would have it.
class TYes : public TPrompter
{
public:
    bool question(QWidget *, const QString &, const QString &, const QString &) override
    {
        return true;
    }
    void warning(QWidget *, const QString &) override { }
    bool confirm(QWidget *, const QString &) override { return true; }
};

struct Row
{
    QString mode;
    bool connected = false;
    qint64 rssStartKb = 0;
    qint64 rssEndKb = 0;
    qint64 rssPeakKb = 0;
    double cpuSeconds = 0;
    int readsBegun = 0;
    int readsDone = 0;
    int logLines = 0;
    qint64 stallTypicalMs = 0;
    qint64 stallWorkMs = 0;
    qint64 stallMs = 0;
    qint64 stallWallMs = 0;
};

// Starts px920-emu flooding in mode; its port, or 0.
quint16 startEmulator(QProcess &emu, const QString &mode)
{
    emu.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    emu.start(QStringLiteral(PX920_EMU_PATH),
              {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--flood"), mode,
               QStringLiteral("--flood-delay"), QString::number(FloodDelayMs)});
    if (!emu.waitForStarted(5000))
        return 0;
    // "px920-emu: R-740 on 127.0.0.1:PORT (RTP on UDP N)"
    const QRegularExpression portLine(QStringLiteral("127\\.0\\.0\\.1:(\\d+)"));
    QByteArray seen;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000) {
        if (!emu.waitForReadyRead(500))
            continue;
        seen += emu.readAllStandardOutput();
        const QRegularExpressionMatch m = portLine.match(QString::fromLatin1(seen));
        if (m.hasMatch())
            return quint16(m.captured(1).toUInt());
    }
    return 0;
}

Row run(const QString &mode, int seconds, int level)
{
    Row row;
    row.mode = mode;
    QProcess emu;
    const quint16 port = startEmulator(emu, mode);
    if (!port) {
        std::fprintf(stderr, "px920-bench-flood: px920-emu did not start\n");
        emu.kill();
        emu.waitForFinished(5000);
        return row;
    }
    // Its line per request is not wanted; reading it keeps the pipe from filling.
    QObject::connect(&emu, &QProcess::readyReadStandardOutput,
                     [&emu] { emu.readAllStandardOutput(); });

    QPointer<PX920> w = new PX920;
    w->setPrompter(std::make_unique<TYes>());
    w->show();
    w->setServiceLevel(level); // above 1 connecting starts no read of its own
    const TLinkConfig config = loopbackConfig(port);
    w->devLink()->setConfig(&config);
    row.connected = benchWaitFor([&w] { return w->devLink()->isConnected(); }, 10000);

    const int readId = makePageId(PageTaskRead);
    row.rssStartKb = benchStatusKb("VmRSS:");
    const double cpuStart = benchCpuSeconds();
    StallMeter stall;
    stall.start();
    QElapsedTimer clock;
    clock.start();
    // Reads one after the other, as a user who closes each finished read and
    // starts the next half a second later; all from the window's event loop.
    QPointer<WDevTask> task;
    qint64 nextRead = 0;
    QEventLoop loop;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (clock.elapsed() >= FloodDelayMs + qint64(seconds) * 1000) {
            loop.quit();
            return;
        }
        if (task && task->closeDelay() >= 0) {
            row.readsDone += task->isSuccess() ? 1 : 0;
            task->slExit();
            task = nullptr;
            nextRead = clock.elapsed() + NextReadMs;
        }
        if (!task && clock.elapsed() >= nextRead && !w->openPage(readId)
            && w->devLink()->isConnected()) {
            w->slWinOpen(readId);
            task = qobject_cast<WDevTask *>(w->openPage(readId));
            row.readsBegun += task ? 1 : 0;
        }
    });
    user.start(10);
    loop.exec();
    stall.stop();
    row.cpuSeconds = benchCpuSeconds() - cpuStart;
    row.rssEndKb = benchStatusKb("VmRSS:");
    row.rssPeakKb = benchStatusKb("VmHWM:");
    row.logLines = w->logEdit()->lineCount();
    row.stallTypicalMs = stall.typical();
    row.stallWorkMs = stall.work;
    row.stallMs = stall.worst;
    row.stallWallMs = stall.worstWall;

    delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    emu.terminate();
    if (!emu.waitForFinished(5000)) {
        emu.kill();
        emu.waitForFinished(5000);
    }
    return row;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption secondsOption(QStringLiteral("seconds"),
                                           QStringLiteral("Seconds of flood per mode."),
                                           QStringLiteral("N"), QStringLiteral("60"));
    const QCommandLineOption modeOption(QStringLiteral("mode"),
                                        QStringLiteral("ids, random, udp or all."),
                                        QStringLiteral("MODE"), QStringLiteral("all"));
    const QCommandLineOption levelOption(QStringLiteral("level"),
                                         QStringLiteral("Service level, 2-12."),
                                         QStringLiteral("L"), QStringLiteral("2"));
    parser.addOption(secondsOption);
    parser.addOption(modeOption);
    parser.addOption(levelOption);
    parser.process(app);
    const int seconds = qMax(1, parser.value(secondsOption).toInt());
    const int level = qBound(2, parser.value(levelOption).toInt(), 12);
    QStringList modes {QStringLiteral("ids"), QStringLiteral("random"), QStringLiteral("udp")};
    if (parser.value(modeOption) != QLatin1String("all"))
        modes = QStringList(parser.value(modeOption));

    std::printf("%d s of flood per mode, service level %d\n", seconds, level);
    std::printf("%-7s %-9s %10s %10s %10s %8s %11s %9s %14s\n", "mode", "connected", "RSS start",
                "RSS end", "RSS peak", "CPU s", "reads done", "log lines", "GUI stall ms");
    for (const QString &mode : modes) {
        const Row r = run(mode, seconds, level);
        std::printf("%-7s %-9s %7lld MB %7lld MB %7lld MB %8.1f %5d / %-3d %9d %5lld | %lld / %lld / %lld\n",
                    qPrintable(r.mode), r.connected ? "yes" : "no", r.rssStartKb / 1024,
                    r.rssEndKb / 1024, r.rssPeakKb / 1024, r.cpuSeconds, r.readsDone,
                    r.readsBegun, r.logLines, r.stallTypicalMs, r.stallWorkMs, r.stallMs, r.stallWallMs);
        std::fflush(stdout);
    }
    std::printf("GUI stall: typical (median of each second's longest, less the waits for a "
                "processor) | longest: work / less the waits / wall clock\n");
    return 0;
}
