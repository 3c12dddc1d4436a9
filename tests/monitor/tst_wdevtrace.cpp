#include "namedpipe.h"
#include "tracerig.h"

#include "monitor/trace/ttracerec.h"
#include "kit/tboundedtext.h"
#include "kit/ttexts.h"

#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QThread>
#include <QtTest>

#include <thread>

// The trace window against the emulated controller through the real link:
// what a record becomes on the display and in both files, the file choice,
// the Start/Stop/source packets, a disconnect in the middle, the display's
// bound and the guards against a link that goes first.
class TstWDevTrace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void formAndCaptions();
    void records_data();
    void records();
    void fileNames_data();
    void fileNames();
    void fileLifecycle();
    void maskPackets();
    void disconnectInTheMiddle();
    void recordsTakenWhileStoppedAreLost();
    void resetClearsOnlyTheDisplay();
    void displayKeepsTheNewestLines_data();
    void displayKeepsTheNewestLines();

private:
    std::unique_ptr<TraceRig> rig; // connected once: each connection settles for a second
    // The times below are UTC, whatever the machine's zone; a row of another
    // zone sets its own while it runs.
    LocalZone utc {"UTC0"};
};

namespace {

const QString Caption = QString::fromUtf8("Сохранить файл трассировки как");
const QString Filter = QString::fromUtf8("PCAP файл (*.pcap);;текстовый файл (*.txt)");
// Magic, version 2.4, zone 0, accuracy 0, snap length 65536, link type 1.
const QByteArray PcapHeader
    = QByteArray::fromHex("d4c3b2a1 0200 0400 00000000 00000000 00000100 01000000");

QString path(const QString &name)
{
    return QDir::current().absoluteFilePath(name);
}

QByteArray contents(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Puts a chunk from another thread, as the worker does: the window hears of
// it through a queued sgData.
void putQueued(TFifoByteArray *fifo, const QByteArray &chunk)
{
    std::thread([fifo, chunk] { fifo->put(chunk); }).join();
}

} // namespace

void TstWDevTrace::initTestCase()
{
    rig = std::make_unique<TraceRig>();
    QVERIFY(rig->connect());
}

void TstWDevTrace::init()
{
    rig->window.reset(); // its last mask packet goes before the next test
    QVERIFY(rig->sync());
    rig->now = QDateTime(QDate(2024, 5, 14), QTime(9, 5, 3, 7));
    rig->step = 0;
    rig->link.fifo(ChanTrace)->clear();
    EmuUsb::model().clearLog();
    QDir dir = QDir::current();
    for (const QString &name :
         dir.entryList(QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot)) {
        if (!dir.remove(name))
            QDir(dir.filePath(name)).removeRecursively();
    }
}

void TstWDevTrace::formAndCaptions()
{
    TDevLink idle(nullptr, 5); // no connection
    WDevTrace *w = rig->open(&idle);
    QCOMPARE(w->minimumSize(), QSize(410, 385));
    QVERIFY(!w->windowIcon().isNull());
    QStringList labels;
    for (const QLabel *label : w->findChildren<QLabel *>())
        labels << label->text();
    QCOMPARE(labels, (QStringList {tr8("Каналы:"), tr8("Вывод:")}));
    QStringList boxes;
    for (const QCheckBox *box : w->findChildren<QCheckBox *>()) {
        boxes << box->text();
        QVERIFY(!box->isChecked());
    }
    QCOMPARE(boxes,
             (QStringList {tr8("Радио (RX)"), tr8("Радио (TX)"), "LAN (RX)", "LAN (TX)",
                           tr8("Файл"), tr8("Дисплей")}));
    QPushButton *run = rig->button("traceRun");
    QCOMPARE(run->text(), tr8("Старт"));
    QVERIFY(run->isCheckable() && !run->isChecked() && !run->isEnabled());
    for (const char *name : {"traceRun", "traceReset", "traceQuit"}) {
        QPushButton *b = rig->button(name);
        QVERIFY(b->width() >= 75 && b->height() >= 23);
        QVERIFY2(b->sizeHint().width() <= b->width(), name); // no text is cut
    }
    QCOMPARE(rig->button("traceReset")->text(), tr8("Сброс"));

    // "Закрыть" asks the main window to close it.
    QSignalSpy close(w, SIGNAL(sgClose(int)));
    rig->button("traceQuit")->click();
    QCOMPARE(close.count(), 1);
    QCOMPARE(close.at(0).at(0).toInt(), makePageId(PageTrace));
    rig->window.reset();
}

namespace {

// PCAP seconds count from 1970 (UTC), whatever the local zone in which the
// line shows the time of day.
const QByteArray Utc("UTC0");
const QByteArray Kathmandu("NPT-5:45"); // 5:45 ahead, no summer time
const QByteArray StJohns("NST3:30NDT,M3.2.0,M11.1.0"); // 3:30 behind, 2:30 in summer

} // namespace

void TstWDevTrace::records_data()
{
    QTest::addColumn<int>("source"); // -1: an empty chunk
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("when"); // local, made in the zone
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("line"); // empty: not shown
    QTest::addColumn<QByteArray>("pcap"); // the record header
    const QDate day(2024, 5, 14);

    QTest::newRow("radio rx") << 0 << QByteArray::fromHex("01a0") << Utc
                              << QDateTime(day, QTime(9, 5, 3, 7)) << 0x01
                              << "09:05:03:007; Radio Rx=>0x01, 0xA0, "
                              << QByteArray::fromHex("3f294366 581b0000 02000000 02000000");
    QTest::newRow("digits") << 1 << QByteArray::fromHex("0f00ff10") << Utc
                            << QDateTime(day, QTime(12, 34, 56, 789)) << 0x02
                            << "12:34:56:789; Radio Tx=>0x0F, 0x00, 0xFF, 0x10, "
                            << QByteArray::fromHex("705a4366 080a0c00 04000000 04000000");
    QTest::newRow("one-byte record")
        << 2 << QByteArray() << Utc << QDateTime(day, QTime(10, 0)) << 0x04
        << "10:00:00:000; LAN Rx=>" << QByteArray::fromHex("20364366 00000000 00000000 00000000");
    // 1 March 2024, 00:00 in Kathmandu is 29 February, 18:15 UTC.
    QTest::newRow("midnight, ahead of UTC")
        << 3 << QByteArray::fromHex("aa") << Kathmandu
        << QDateTime(QDate(2024, 3, 1), QTime(0, 0)) << 0x08 << "00:00:00:000; LAN Tx=>0xAA, "
        << QByteArray::fromHex("a4c9e065 00000000 01000000 01000000");
    // 15 January 2024, 00:00 in St. John's is 03:30 UTC.
    QTest::newRow("midnight, behind UTC")
        << 3 << QByteArray::fromHex("aa") << StJohns
        << QDateTime(QDate(2024, 1, 15), QTime(0, 0)) << 0x08 << "00:00:00:000; LAN Tx=>0xAA, "
        << QByteArray::fromHex("b8a6a465 00000000 01000000 01000000");
    // 1 July 2024, 23:59:59.999 summer time in St. John's is 2 July, 02:29:59.999 UTC.
    QTest::newRow("last ms of the day, summer time")
        << 0 << QByteArray::fromHex("55") << StJohns
        << QDateTime(QDate(2024, 7, 1), QTime(23, 59, 59, 999)) << 0x01
        << "23:59:59:999; Radio Rx=>0x55, "
        << QByteArray::fromHex("27668366 583e0f00 01000000 01000000");
    QTest::newRow("mask 05, LAN rx") << 2 << QByteArray::fromHex("01") << Utc
                                     << QDateTime(day, QTime(1, 2, 3, 4)) << 0x05
                                     << "01:02:03:004; LAN Rx=>0x01, "
                                     << QByteArray::fromHex("0bb84266 a00f0000 01000000 01000000");
    QTest::newRow("mask 05, radio tx") << 1 << QByteArray::fromHex("01") << Utc
                                       << QDateTime(day, QTime(1, 2, 3)) << 0x05 << QString()
                                       << QByteArray();
    QTest::newRow("source off") << 0 << QByteArray::fromHex("01") << Utc
                                << QDateTime(day, QTime(1, 2, 3)) << 0x0E << QString()
                                << QByteArray();
    QTest::newRow("source 4") << 4 << QByteArray::fromHex("01") << Utc
                              << QDateTime(day, QTime(1, 2, 3)) << 0x0F << QString()
                              << QByteArray();
    QTest::newRow("source 255") << 255 << QByteArray::fromHex("01") << Utc
                                << QDateTime(day, QTime(1, 2, 3)) << 0x0F << QString()
                                << QByteArray();
    QTest::newRow("empty chunk") << -1 << QByteArray() << Utc << QDateTime(day, QTime(1, 2, 3))
                                 << 0x0F << QString() << QByteArray();
}

// One record to the display and the text file, then to a PCAP file.
void TstWDevTrace::records()
{
    QFETCH(int, source);
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, when);
    QFETCH(int, mask);
    QFETCH(QString, line);
    QFETCH(QByteArray, pcap);
    const LocalZone local(zone);
    rig->open();
    // Made again in the zone: the row's value was made in the machine's.
    rig->now = QDateTime(when.date(), when.time());
    rig->tickSources(quint8(mask));
    rig->box("traceShow")->setChecked(true);
    QPushButton *run = rig->button("traceRun");
    const auto putRecord = [&] {
        if (source < 0)
            rig->link.fifo(ChanTrace)->put(QByteArray());
        else
            rig->put(source, frame);
    };

    rig->script->names << path("rec.txt");
    rig->box("traceFile")->setChecked(true);
    run->setChecked(true);
    putRecord();
    QCOMPARE(rig->lines(), line.isEmpty() ? QStringList() : QStringList {line});
    run->setChecked(false); // closes the file
    QCOMPARE(contents(path("rec.txt")), line.isEmpty() ? QByteArray() : line.toLatin1() + '\n');

    rig->script->names << path("rec.pcap");
    run->setChecked(true);
    rig->box("traceFile")->setChecked(true);
    putRecord();
    run->setChecked(false);
    QCOMPARE(contents(path("rec.pcap")).toHex(),
             (PcapHeader + pcap + (line.isEmpty() ? QByteArray() : frame)).toHex());
    QVERIFY(rig->script->take().filter(QStringLiteral("warning")).isEmpty());
}

void TstWDevTrace::fileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // text, pcap or refused
    QTest::addColumn<QString>("before"); // what stands there first: file, pipe, folder or nothing
    QTest::newRow("trace.txt.pcap") << "trace.txt.pcap"
                                    << "text"
                                    << "";
    QTest::newRow("a.txt") << "a.txt"
                           << "text"
                           << "";
    QTest::newRow("a.txt over a file") << "a.txt"
                                       << "text"
                                       << "file";
    QTest::newRow("trace.pcap") << "trace.pcap"
                                << "pcap"
                                << "";
    QTest::newRow("trace.pcap over a longer file") << "trace.pcap"
                                                   << "pcap"
                                                   << "file";
    QTest::newRow("x.pcap.log") << "x.pcap.log"
                                << "pcap"
                                << "";
    QTest::newRow("TRACE.TXT") << "TRACE.TXT"
                               << "refused"
                               << "";
    QTest::newRow("trace.PCAP") << "trace.PCAP"
                                << "refused"
                                << "";
    QTest::newRow("trace") << "trace"
                           << "refused"
                           << "";
    QTest::newRow("a folder") << "old.pcap"
                              << "refused"
                              << "folder";
    QTest::newRow("a named pipe") << "live.pcap"
                                  << "refused"
                                  << "pipe";
    QTest::newRow("no such folder") << "none/t.pcap"
                                    << "refused"
                                    << "";
}

void TstWDevTrace::fileNames()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, before);
    const QString file = path(name);
    std::unique_ptr<NamedPipe> pipe;
    if (before == QLatin1String("file")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(200, 'x'));
    } else if (before == QLatin1String("folder")) {
        QVERIFY(QDir::current().mkdir(name));
    } else if (before == QLatin1String("pipe")) {
        pipe = std::make_unique<NamedPipe>(file);
        QVERIFY(pipe->isMade());
    }

    WDevTrace *w = rig->open();
    w->setWindowTitle(QStringLiteral("Trace"));
    rig->tickSources(0x01);
    rig->button("traceRun")->setChecked(true);
    rig->script->names << file;
    rig->box("traceFile")->setChecked(true);
    QStringList asked = rig->script->take();
    QCOMPARE(asked.value(0), QStringLiteral("save %1  %2").arg(Caption, Filter));
    asked.removeFirst();
    rig->put(0, QByteArray::fromHex("0f"));
    QVERIFY(rig->box("traceFile")->isChecked());
    rig->box("traceFile")->setChecked(false);

    // 14 May 2024, 09:05:03.007 UTC.
    const QByteArray record = QByteArray::fromHex("3f294366 581b0000 01000000 01000000") + '\x0f';
    if (kind == QLatin1String("refused")) {
        QCOMPARE(asked, QStringList {tr8("warning Файл ") + file + tr8(" не удалось открыть.")});
        if (pipe)
            QVERIFY(!pipe->hung()); // refused, not waited on
        // A name that differs only in case is another file: none was made.
        if (before.isEmpty())
            QVERIFY(QDir::current().entryList(QDir::Files).isEmpty());
        return;
    }
    QVERIFY(asked.isEmpty());
    if (kind == QLatin1String("text"))
        QCOMPARE(contents(file), QByteArray("09:05:03:007; Radio Rx=>0x0F, \n"));
    else
        QCOMPARE(contents(file).toHex(), (PcapHeader + record).toHex());
}

void TstWDevTrace::fileLifecycle()
{
    rig->open();
    rig->tickSources(0x04);
    QPushButton *run = rig->button("traceRun");
    QCheckBox *file = rig->box("traceFile");
    run->setChecked(true);

    // Cancelled: no file, and "Файл" stays ticked.
    file->setChecked(true);
    QCOMPARE(rig->script->take().size(), 1);
    QVERIFY(file->isChecked());
    rig->put(2, "a");
    QVERIFY(QDir::current().entryList(QDir::Files).isEmpty());

    // Unticked and ticked again: asked anew. Unticking closes at once.
    file->setChecked(false);
    rig->script->names << path("t.txt");
    file->setChecked(true);
    QCOMPARE(rig->script->take().size(), 1);
    rig->put(2, "b");
    file->setChecked(false);
    QCOMPARE(contents(path("t.txt")), QByteArray("09:05:03:007; LAN Rx=>0x62, \n"));

    // The same name again replaces the file.
    rig->script->names << path("t.txt");
    file->setChecked(true);
    QCOMPARE(rig->script->take().size(), 1);
    rig->put(2, "c");
    rig->now = rig->now.addMSecs(1);
    rig->put(2, "d");
    // Releasing Start unticks "Файл" and closes the file.
    run->setChecked(false);
    QVERIFY(!file->isChecked());
    const QByteArray two("09:05:03:007; LAN Rx=>0x63, \n09:05:03:008; LAN Rx=>0x64, \n");
    QCOMPARE(contents(path("t.txt")), two);

    // The next start writes no file until "Файл" is ticked again.
    run->setChecked(true);
    rig->put(2, "e");
    QCOMPARE(contents(path("t.txt")), two);
    QVERIFY(rig->script->take().isEmpty());
    // Nor did the display show anything: it was never ticked.
    QVERIFY(rig->lines().isEmpty());
}

void TstWDevTrace::maskPackets()
{
    WDevTrace *w = rig->open();
    QPushButton *run = rig->button("traceRun");
    QVERIFY(run->isEnabled());
    QStringList sent;

    // Stopped: only the window's mask changes.
    rig->tickSources(0x05);
    QCOMPARE(int(w->traceMask()), 0x05);
    QVERIFY(rig->waitMaskPackets(0, &sent));

    run->setChecked(true);
    QCOMPARE(run->text(), tr8("Стоп"));
    QVERIFY2(rig->waitMaskPackets(1, &sent), qPrintable(sent.join(", ")));
    QCOMPARE(sent, QStringList {"mask 05"});
    QCOMPARE(EmuUsb::model().traceMask(), quint8(0x05));

    // Running: each change goes at once.
    rig->box("traceLanTx")->setChecked(true);
    rig->box("traceRadioRx")->setChecked(false);
    QVERIFY(rig->waitMaskPackets(2, &sent));
    QCOMPARE(sent, (QStringList {"bit 3 on", "bit 0 off"}));
    QCOMPARE(EmuUsb::model().traceMask(), quint8(0x0C));
    QCOMPARE(int(w->traceMask()), 0x0C);

    run->setChecked(false);
    QCOMPARE(run->text(), tr8("Старт"));
    QVERIFY(rig->waitMaskPackets(1, &sent));
    QCOMPARE(sent, QStringList {"mask 00"});
    QCOMPARE(EmuUsb::model().traceMask(), quint8(0));

    rig->box("traceLanRx")->setChecked(false);
    QVERIFY(rig->waitMaskPackets(0, &sent));
    run->setChecked(true);
    QVERIFY(rig->waitMaskPackets(1, &sent));
    QCOMPARE(sent, QStringList {"mask 08"});
    QVERIFY(EmuUsb::model().violations().isEmpty());
}

void TstWDevTrace::disconnectInTheMiddle()
{
    rig->open();
    TEmuModel &model = EmuUsb::model();
    QPushButton *run = rig->button("traceRun");
    QCheckBox *file = rig->box("traceFile");
    rig->tickSources(0x04);
    rig->box("traceShow")->setChecked(true);
    run->setChecked(true);
    rig->script->names << path("cut.txt");
    file->setChecked(true);
    model.pushTrace(2, "a");
    QTRY_COMPARE(rig->lines().size(), 1);
    QCOMPARE(TraceRig::maskPackets(), QStringList {"mask 04"});

    int shown = 1;
    for (int cycle = 0; cycle < 2; ++cycle) {
        EmuUsb::unplug(rig->device);
        QTRY_VERIFY_WITH_TIMEOUT(!rig->link.isConnected(), 8000);
        QTRY_VERIFY(!run->isEnabled());
        // Stopped, but the toggle keeps its state; the file is closed.
        QCOMPARE(run->text(), tr8("Старт"));
        QVERIFY(run->isChecked());
        QVERIFY(!file->isChecked());
        QCOMPARE(contents(path("cut.txt")), QByteArray("09:05:03:007; LAN Rx=>0x61, \n"));

        rig->device = EmuUsb::plugController();
        rig->link.deviceChange();
        QTRY_VERIFY_WITH_TIMEOUT(rig->link.isConnected(), 8000);
        QTRY_VERIFY(run->isEnabled());
        QVERIFY(run->isChecked());
        // The worker starts with mask 0: nothing comes until a source changes,
        // which is sent at once since the toggle is down.
        const int polls = model.count(9, 2);
        QTest::qWait(60);
        QCOMPARE(model.count(9, 2), polls);
        QStringList sent;
        if (cycle == 0) {
            rig->box("traceLanTx")->setChecked(true);
            QVERIFY(rig->waitMaskPackets(1, &sent));
            QCOMPARE(sent, QStringList {"bit 3 on"});
        } else {
            rig->box("traceLanRx")->setChecked(false);
            rig->box("traceLanRx")->setChecked(true);
            QVERIFY(rig->waitMaskPackets(2, &sent));
            QCOMPARE(sent, (QStringList {"bit 2 off", "bit 2 on"}));
        }
        for (int i = 0; i < 5; ++i)
            model.pushTrace(cycle == 0 ? 3 : 2, QByteArray(1, char('0' + i)));
        shown += 5;
        QTRY_COMPARE(rig->lines().size(), shown);
    }
    // Each record once.
    QTest::qWait(150);
    QCOMPARE(rig->lines().size(), 11);
    QCOMPARE(rig->lines().first(), QStringLiteral("09:05:03:007; LAN Rx=>0x34, "));
    QCOMPARE(rig->lines().at(5), QStringLiteral("09:05:03:007; LAN Tx=>0x34, "));

    // Releasing the toggle stops as usual.
    run->setChecked(false);
    QStringList sent;
    QVERIFY2(rig->waitMaskPackets(1, &sent), qPrintable(sent.join(", ")));
    QCOMPARE(sent, QStringList {"mask 00"});
}

void TstWDevTrace::recordsTakenWhileStoppedAreLost()
{
    rig->open();
    rig->tickSources(0x01);
    rig->box("traceShow")->setChecked(true);
    QPushButton *run = rig->button("traceRun");
    TFifoByteArray *fifo = rig->link.fifo(ChanTrace);

    // Captured while running, taken after the release.
    run->setChecked(true);
    putQueued(fifo, QByteArray::fromHex("0001"));
    run->setChecked(false);
    QCoreApplication::processEvents();
    QCOMPARE(fifo->usedBytes(), 0);
    run->setChecked(true);
    putQueued(fifo, QByteArray::fromHex("0002"));
    QTRY_COMPARE(rig->lines(), QStringList {"09:05:03:007; Radio Rx=>0x02, "});
}

void TstWDevTrace::resetClearsOnlyTheDisplay()
{
    WDevTrace *w = rig->open();
    rig->tickSources(0x02);
    rig->box("traceShow")->setChecked(true);
    rig->button("traceRun")->setChecked(true);
    rig->script->names << path("r.txt");
    rig->box("traceFile")->setChecked(true);
    QStringList sent;
    QVERIFY(rig->waitMaskPackets(1, &sent));

    rig->put(1, "a");
    rig->put(1, "b"); // not yet shown: the display catches up a little later
    rig->button("traceReset")->click();
    QVERIFY(rig->lines().isEmpty());
    QTest::qWait(200);
    QVERIFY(rig->lines().isEmpty());
    rig->put(1, "c");
    QTRY_COMPARE(rig->lines(), QStringList {"09:05:03:007; Radio Tx=>0x63, "});

    // The file, the mask and the controller are left alone.
    QVERIFY(rig->waitMaskPackets(0, &sent));
    QCOMPARE(int(w->traceMask()), 0x02);
    rig->box("traceFile")->setChecked(false);
    QCOMPARE(contents(path("r.txt")).count('\n'), 3);
}

void TstWDevTrace::displayKeepsTheNewestLines_data()
{
    QTest::addColumn<int>("frameSize");
    QTest::addColumn<int>("first"); // records shown first
    QTest::addColumn<int>("then"); // records that push the oldest out
    // Lines of 34 characters: the line bound holds.
    QTest::newRow("short lines, oldest trimmed") << 2 << 700 << 505;
    QTest::newRow("short lines, all replaced") << 2 << 10 << 1200;
    // Lines of some 9,000 characters: the character bound holds.
    QTest::newRow("full frames, oldest trimmed") << 1527 << 20 << 20;
    QTest::newRow("full frames, all replaced") << 1527 << 5 << 40;
}

void TstWDevTrace::displayKeepsTheNewestLines()
{
    QFETCH(int, frameSize);
    QFETCH(int, first);
    QFETCH(int, then);
    rig->open();
    rig->tickSources(0x08);
    rig->box("traceShow")->setChecked(true);
    rig->button("traceRun")->setChecked(true);
    rig->script->names << path("all.txt");
    rig->box("traceFile")->setChecked(true);
    const auto frame = [frameSize](int n) {
        QByteArray f(frameSize, char(0xA5));
        f[0] = char(n >> 8);
        f[1] = char(n & 0xFF);
        return f;
    };
    for (int n = 0; n < first; ++n)
        rig->put(3, frame(n));
    QTRY_COMPARE(rig->lines().size(), qMin(first, int(ViewMaxLines)));
    // Scrolled down to older lines: new lines bring the newest into view.
    QScrollBar *bar = rig->display()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QVERIFY(bar->value() > 0);
    const int total = first + then;
    for (int n = first; n < total; ++n)
        rig->put(3, frame(n));
    rig->box("traceFile")->setChecked(false); // the file keeps everything
    QList<QByteArray> written = contents(path("all.txt")).split('\n');
    QCOMPARE(written.size(), total + 1);
    written.removeLast();
    const int chars = written.first().size() + 1;
    const int kept = qMin(int(ViewMaxLines), int(ViewMaxChars) / chars);
    QVERIFY(kept < total);

    QStringList newest;
    for (int i = total - 1; i >= total - kept; --i)
        newest << QString::fromLatin1(written.at(i));
    QTRY_COMPARE(rig->lines().size(), kept);
    QCOMPARE(rig->lines(), newest);
    QTRY_COMPARE(bar->value(), 0);
}

QTEST_MAIN(TstWDevTrace)
#include "tst_wdevtrace.moc"
