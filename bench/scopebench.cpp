// Four oscilloscope windows of the program's own main window on the emulated
// controller's monitor streams (8000 samples a second on each of the four
// channels, each with a test tone of its own), offscreen, for a while:
//   - the GUI thread's CPU time per second of signal, against what decoding
//     the same samples alone costs (and decoding plus the RMS meter);
//   - the longest stall of the GUI event loop (a 20 ms probe timer), and the
//     longest single event the GUI thread handled (what our code holds the
//     loop for; on a loaded machine the stall also holds the scheduler's share);
//   - the repaints of the plots per second and window;
//   - the GUI thread's CPU time while connected with no window open, which
//     the probe and the main window cost by themselves.
//
//   px920-bench-scope [seconds] [usb|net|both]      (default 30 s, both fronts)
//
// Build it without the sanitizers for figures worth quoting:
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench -j4 --target px920-bench-scope

#include "benchsupport.h"
#include "emuusb.h"
#include "link/tdevlink.h"
#include "link/tlinkconfig.h"
#include "loopback.h"
#include "paintcount.h"
#include "monitor/scope/trms.h"
#include "monitor/scope/wdevgraphicsview.h"
#include "monitor/scope/wdevoscilloscope.h"
#include "shell/px920.h"
#include "kit/wwinsub.h"
#include "temumodel.h"
#include "temunet.h"

#include <QApplication>
#include <QDial>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace {

const int Windows = 4;
const int WarmUpMs = 1000;
const int IdleMs = 3000;
const int ProbeMs = 20;

double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Times each event the GUI thread dispatches from its loop (nested
// dispatches count with the event that holds them).
class TimedApp : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (depth > 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        ++depth;
        QElapsedTimer t;
        t.start();
        const bool done = QApplication::notify(receiver, event);
        longestEventMs = qMax(longestEventMs, t.nsecsElapsed() / 1e6);
        --depth;
        return done;
    }

    double longestEventMs = 0;

private:
    int depth = 0;
};

// Runs the event loop for ms with the stall probe; the longest gap between two
// probe ticks beyond its interval.
double runLoop(int ms)
{
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QElapsedTimer since;
    double longest = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longest = qMax(longest, since.nsecsElapsed() / 1e6 - ProbeMs);
        since.start();
    });
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    since.start();
    probe.start(ProbeMs);
    loop.exec();
    return longest;
}

qint64 samplesMade(TEmuModel &model)
{
    qint64 n = 0;
    for (int input = 0; input < Windows; ++input)
        n += model.counter(QStringLiteral("monitor.samples") + QString::number(input));
    return n;
}

struct Figures
{
    QString front;
    bool ok = false;
    double seconds = 0;
    double samplesPerInput = 0; // per second
    double guiMsPerS = 0;
    double idleMsPerS = 0;
    double decodeMsPerS = 0;
    double meterMsPerS = 0;
    double stallMs = 0;
    double eventMs = 0;
    double paintsPerS = 0; // per window
    QString rms;
};

// The cost of decoding n samples alone, and with the meter, in ms of this
// thread's CPU time.
void decodeAlone(qint64 n, double *decodeMs, double *meterMs)
{
    QByteArray chunk(320, '\0');
    for (int i = 0; i < 160; ++i)
        qToBigEndian<qint16>(qint16(i * 97 - 8000), chunk.data() + 2 * i);
    const auto *bytes = reinterpret_cast<const uchar *>(chunk.constData());
    volatile double sink = 0;
    double t0 = threadCpuMs();
    for (qint64 done = 0; done < n; done += 160) {
        double sum = 0;
        for (int i = 0; i < 320; i += 2)
            sum += WDevOscilloscope::sampleValue(bytes + i);
        sink = sink + sum;
    }
    *decodeMs = threadCpuMs() - t0;

    TRms rms(320, 10);
    t0 = threadCpuMs();
    for (qint64 done = 0; done < n; done += 160) {
        for (int i = 0; i < 320; i += 2)
            rms.add(WDevOscilloscope::sampleValue(bytes + i));
    }
    *meterMs = threadCpuMs() - t0;
}

Figures run(bool network, int seconds)
{
    Figures f;
    f.front = network ? QStringLiteral("network") : QStringLiteral("USB");
    EmuUsb::reset();
    TEmuModel netModel;
    std::unique_ptr<TEmuNet> net;
    TEmuModel &model = network ? netModel : EmuUsb::model();

    auto *w = new PX920;
    w->resize(1300, 950);
    w->show();
    w->setServiceLevel(2); // no read task on connecting
    TLinkConfig config;
    config.setDefaults();
    if (network) {
        net.reset(new TEmuNet(netModel));
        if (!net->start()) {
            delete w;
            return f;
        }
        config = loopbackConfig(net->port());
    } else {
        EmuUsb::plugController();
        config.kind = LinkUsb;
    }
    w->devLink()->setConfig(&config);
    if (!benchWaitFor([w] { return w->devLink()->isConnected(); }, 10000)) {
        delete w;
        return f;
    }

    // What the main window and the probe cost by themselves.
    double t0 = threadCpuMs();
    runLoop(IdleMs);
    f.idleMsPerS = (threadCpuMs() - t0) / (IdleMs / 1000.0);

    QList<WDevOscilloscope *> scopes;
    for (int channel = 0; channel < Windows; ++channel) {
        const int id = makePageId(31, channel);
        w->slWinOpen(id);
        auto *scope = qobject_cast<WDevOscilloscope *>(w->openPage(id));
        if (!scope) {
            delete w;
            return f;
        }
        scopes << scope;
    }
    if (auto *mdi = qobject_cast<QMdiArea *>(w->centralWidget()))
        mdi->tileSubWindows();
    PaintCount painted;
    for (WDevOscilloscope *scope : scopes)
        scope->findChild<WDevGraphicsView *>()->viewport()->installEventFilter(&painted);
    // A tone of its own in each window, none a whole number of periods over
    // the 320 samples of the plot: a locked tone would redraw the same lines,
    // which the items skip, and nothing would be painted.
    const int codes[Windows] = {5000, 7001, 9001, 12345};
    for (int i = 0; i < Windows; ++i) {
        scopes.at(i)->findChild<QPushButton *>(QStringLiteral("start"))->click();
        scopes.at(i)->findChild<QDial *>(QStringLiteral("frequency"))->setValue(codes[i]);
        scopes.at(i)->findChild<QGroupBox *>(QStringLiteral("generator"))->setChecked(true);
    }

    auto *app = static_cast<TimedApp *>(QCoreApplication::instance());
    const qint64 made0 = samplesMade(model);
    painted.paints = 0;
    app->longestEventMs = 0;
    QElapsedTimer wall;
    wall.start();
    t0 = threadCpuMs();
    f.stallMs = runLoop(seconds * 1000);
    const double gui = threadCpuMs() - t0;
    f.seconds = wall.nsecsElapsed() / 1e9;
    f.eventMs = app->longestEventMs;
    f.paintsPerS = painted.paints / f.seconds / Windows;
    const qint64 made = samplesMade(model) - made0;

    f.samplesPerInput = made / f.seconds / Windows;
    f.guiMsPerS = gui / f.seconds;
    double decode = 0;
    double meter = 0;
    decodeAlone(made, &decode, &meter);
    f.decodeMsPerS = decode / f.seconds;
    f.meterMsPerS = meter / f.seconds;
    f.rms = scopes.first()->rmsText();
    f.ok = true;

    delete w; // the pages, then the link
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The main window reads and writes px920.ini in the current folder and
    // keeps its recent files in the settings store: both go to a scratch folder.
    QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir::setCurrent(scratch.path())) {
        std::fprintf(stderr, "no scratch folder\n");
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", scratch.path().toLocal8Bit());
    TimedApp app(argc, argv);

    const QStringList args = app.arguments();
    const int seconds = args.size() > 1 ? qMax(1, args.at(1).toInt()) : 30;
    const QString which = args.size() > 2 ? args.at(2) : QStringLiteral("both");

    QList<Figures> rows;
    if (which != QLatin1String("net"))
        rows << run(false, seconds);
    if (which != QLatin1String("usb"))
        rows << run(true, seconds);

    std::printf("Four oscilloscope windows, %d s of signal each run, QPA %s\n\n", seconds,
                qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("| front | samples/s per channel | GUI thread ms CPU per s (%% of a core) | "
                "idle GUI ms per s | decoding alone ms per s | decoding + meter ms per s | "
                "repaints per s and window | longest stall ms | longest event ms | RMS label |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---|\n");
    bool ok = true;
    for (const Figures &f : rows) {
        if (!f.ok) {
            std::printf("| %s | did not connect or open |  |  |  |  |  |  |  |  |\n",
                        qPrintable(f.front));
            ok = false;
            continue;
        }
        std::printf("| %s | %.0f | %.1f (%.1f %%) | %.2f | %.3f | %.3f | %.1f | %.1f | %.1f | %s |\n",
                    qPrintable(f.front), f.samplesPerInput, f.guiMsPerS, f.guiMsPerS / 10,
                    f.idleMsPerS, f.decodeMsPerS, f.meterMsPerS, f.paintsPerS, f.stallMs,
                    f.eventMs, qPrintable(f.rms));
    }
    return ok ? 0 : 1;
}
