// A stream window opened again gets its data. The link keeps its stream FIFOs
// for its whole life; a window closed while its data still came leaves its
// wake-up and its chunks behind, and the next window on the same stream must
// neither go without data nor be shown what the closed one left.

#include "reportwinprobe.h"
#include "scoperig.h"

#include "link/tfifobytearray.h"
#include "link/tstsrec.h"
#include "monitor/report/network/wdevreportnet.h"
#include "monitor/report/port/wdevreportport.h"
#include "monitor/scope/wdevoscilloscope.h"
#include "monitor/trace/wdevtrace.h"
#include "kit/tpagekind.h"
#include "kit/wwinsub.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

enum Kind { Scope, Trace, Net, Port };

const int ScopeInput = 1;
const int PortIndex = 0;

quint16 streamOf(Kind kind)
{
    switch (kind) {
    case Scope:
        return chanCode(ChanMonitor, ScopeInput);
    case Trace:
        return ChanTrace;
    case Net:
        return ChanNet;
    case Port:
        return chanCode(ChanPort, PortIndex);
    }
    return 0;
}

std::unique_ptr<WWinSub> openWindow(Kind kind, TDevLink *link)
{
    switch (kind) {
    case Scope:
        return std::make_unique<WDevOscilloscope>(
            nullptr, makePageId(PageOscilloscope, ScopeInput), link);
    case Trace:
        return std::make_unique<WDevTrace>(nullptr, makePageId(PageTrace), link);
    case Net:
        return std::make_unique<WDevReportNet>(nullptr, makePageId(PageReportNet), link, 1);
    case Port:
        return std::make_unique<WDevReportPort>(nullptr, makePageId(PageReportPort, PortIndex),
                                                link, 1);
    }
    return nullptr;
}

template<typename T>
T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QLatin1String(name));
}

void start(Kind kind, QWidget *w)
{
    switch (kind) {
    case Scope:
        child<QPushButton>(w, "start")->click();
        break;
    case Trace:
        for (const char *source : {"traceRadioRx", "traceRadioTx", "traceLanRx", "traceLanTx"})
            child<QCheckBox>(w, source)->setChecked(true);
        child<QCheckBox>(w, "traceShow")->setChecked(true);
        child<QPushButton>(w, "traceRun")->click();
        break;
    case Net:
    case Port:
        ReportWinProbe::startButton(w)->click();
        break;
    }
}

// Whether the window shows data of its stream.
bool shows(Kind kind, QWidget *w)
{
    switch (kind) {
    case Scope:
        return static_cast<WDevOscilloscope *>(w)->sampleCounter() > 0;
    case Trace:
        return !child<QPlainTextEdit>(w, "traceDisplay")->toPlainText().isEmpty();
    case Net:
    case Port:
        return !ReportWinProbe::tabTexts(w).isEmpty();
    }
    return false;
}

// Waits, without running the event loop, until the worker has put a chunk
// the window has not taken: its wake-up is then outstanding.
bool waitUntaken(TFifoByteArray *fifo)
{
    QElapsedTimer clock;
    clock.start();
    while (fifo->usedBytes() == 0) {
        if (clock.elapsed() > 8000)
            return false;
        QThread::msleep(1);
    }
    return true;
}

} // namespace

class TstStreamReopen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void reopenedWindowGetsItsData_data();
    void reopenedWindowGetsItsData();
    void reopenedScopeStartsAFreshSweep();
};

void TstStreamReopen::init()
{
    EmuUsb::reset();
}

void TstStreamReopen::reopenedWindowGetsItsData_data()
{
    QTest::addColumn<int>("front");
    QTest::addColumn<int>("kind");
    const QList<QPair<const char *, Kind>> kinds = {
        {"oscilloscope", Scope}, {"trace", Trace}, {"network statistics", Net}, {"port statistics", Port}};
    for (const auto &k : kinds) {
        QTest::addRow("%s, USB", k.first) << int(ScopeRig::Usb) << int(k.second);
        QTest::addRow("%s, network", k.first) << int(ScopeRig::Net) << int(k.second);
    }
}

void TstStreamReopen::reopenedWindowGetsItsData()
{
    QFETCH(int, front);
    QFETCH(int, kind);
    const Kind k = Kind(kind);
    ScopeRig rig {ScopeRig::Front(front)};
    QVERIFY(rig.connect());
    rig.model().setTraceTraffic(500);
    TFifoByteArray *fifo = rig.link.fifo(streamOf(k));
    QVERIFY(fifo);

    // Run, then close while data still comes: the chunk put last is not yet
    // taken when the window goes (a statistics window polls once more).
    std::unique_ptr<WWinSub> window = openWindow(k, &rig.link);
    start(k, window.get());
    QVERIFY(QTest::qWaitFor([&] { return shows(k, window.get()); }, 8000));
    if (k == Net || k == Port)
        static_cast<WDevReportWin *>(window.get())->slTmr();
    QVERIFY(waitUntaken(fifo));
    window.reset();
    QTest::qWait(100); // the monitor stream stays on; replies and records in flight come

    // Open again: nothing the closed window left is shown, and once started
    // the window shows its data.
    window = openWindow(k, &rig.link);
    QTest::qWait(50);
    QVERIFY(!shows(k, window.get()));
    start(k, window.get());
    QVERIFY(QTest::qWaitFor([&] { return shows(k, window.get()); }, 8000));
    window.reset();
}

void TstStreamReopen::reopenedScopeStartsAFreshSweep()
{
    // Full-scale samples left in the stream by a window that has gone; the
    // controller then sends silence. The window opened next plots only what
    // came for it: its sweep starts with the controller's silence.
    ScopeRig rig;
    QVERIFY(rig.connect());
    TFifoByteArray *fifo = rig.link.fifo(streamOf(Scope));
    QVERIFY(fifo->put(QByteArray(320, '\x7f')));
    std::unique_ptr<WWinSub> window = openWindow(Scope, &rig.link);
    auto *scope = static_cast<WDevOscilloscope *>(window.get());
    start(Scope, scope);
    QVERIFY(QTest::qWaitFor([&] { return scope->sampleCounter() >= 160; }, 8000));
    for (int i = 0; i < scope->segmentCount(); ++i)
        QCOMPARE(scope->segment(i).y2(), 1.0);
}

QTEST_MAIN(TstStreamReopen)
#include "tst_streamreopen.moc"
