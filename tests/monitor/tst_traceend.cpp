#include "emuconnect.h"
#include "loopback.h"
#include "temunet.h"
#include "tracerig.h"

#include "shell/px920.h"
#include "kit/tconfigimage.h"

#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTreeWidgetItem>
#include <QtTest>

#include <thread>

// The trace from the emulated controller into a PCAP file that an independent
// reader reads back, over both fronts; the window at program exit; and a link
// that goes before the window.
class TstTraceEnd : public QObject
{
    Q_OBJECT

private slots:
    void pcapReadBack_data();
    void pcapReadBack();
    void windowAtProgramExit();
    void linkDeletedFirst();
};

namespace {

// Runs a reader of the file; its standard output, or a null array after a
// failure (the reason in *error).
QByteArray runTool(const QString &tool, const QStringList &args, QString *error)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(5000);
        *error
            = tool + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return QByteArray();
    }
    return p.readAllStandardOutput();
}

// The frames of tshark's hex dump (-x): one block of offset lines per frame,
// each block ended by an empty line (a frame without bytes has only that).
QList<QByteArray> hexDumps(const QByteArray &dump)
{
    QList<QByteArray> frames;
    QByteArray frame;
    QList<QByteArray> lines = dump.split('\n');
    lines.removeLast(); // what follows the last line end
    for (const QByteArray &line : qAsConst(lines)) {
        if (line.isEmpty()) {
            frames << frame;
            frame.clear();
            continue;
        }
        // "0000  00 50 c2 ...   .P." : the offset, two blanks, 16 bytes at most.
        const int start = line.indexOf("  ") + 2;
        frame += QByteArray::fromHex(line.mid(start, 16 * 3));
    }
    return frames;
}

struct Frame
{
    int source;
    QByteArray bytes;
    bool udp; // a whole LAN frame, which a reader decodes down to UDP
};

} // namespace

void TstTraceEnd::pcapReadBack_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<int>("frameLimit"); // the longest frame a reply carries
    QTest::addColumn<QByteArray>("zone"); // a POSIX TZ rule; empty: the machine's
    QTest::newRow("usb") << false << 1527 << QByteArray();
    // 3:30 behind UTC (2:30 in summer), so that local midnight is no UTC one.
    QTest::newRow("network, St. John's") << true << 511 << QByteArray("NST3:30NDT,M3.2.0,M11.1.0");
}

void TstTraceEnd::pcapReadBack()
{
    QFETCH(bool, network);
    QFETCH(int, frameLimit);
    QFETCH(QByteArray, zone);
    const LocalZone local(zone);
    const QString tshark = QStandardPaths::findExecutable(QStringLiteral("tshark"));
    const QString capinfos = QStandardPaths::findExecutable(QStringLiteral("capinfos"));
    if (tshark.isEmpty() || capinfos.isEmpty())
        QSKIP("tshark or capinfos is missing: scripts/deps.sh installs them (package tshark)");

    TraceRig rig;
    std::unique_ptr<TEmuNet> net;
    if (network) {
        net = std::make_unique<TEmuNet>(EmuUsb::model());
        QVERIFY(net->start());
        const TLinkConfig config = loopbackConfig(net->port());
        QVERIFY(rig.connect(&config));
    } else {
        QVERIFY(rig.connect());
    }
    rig.open();
    // Today, the last few milliseconds before midnight: the records run into
    // tomorrow, one millisecond apart.
    const QDateTime start(QDate::currentDate(), QTime(23, 59, 59, 990));
    rig.now = start;
    rig.step = 1;
    rig.tickSources(0x0D); // radio transmit stays off
    rig.box("traceShow")->setChecked(true);
    rig.button("traceRun")->setChecked(true);
    const QString file = QDir::current().absoluteFilePath(QStringLiteral("capture.pcap"));
    rig.script->names << file;
    rig.box("traceFile")->setChecked(true);
    QTRY_COMPARE(EmuUsb::model().traceMask(), quint8(0x0D));

    // Plausible frames of every source, the longest there is, a record
    // without frame bytes and a one-byte frame.
    QList<Frame> pushed;
    for (quint32 n = 0; n < 24; ++n) {
        const int source = int(n % 4);
        pushed << Frame {source, TEmuTrace::frame(source, n, TEmuTrace::Varied, 1527), source >= 2};
    }
    pushed << Frame {2, TEmuTrace::frame(2, 99, TEmuTrace::FullSize, 1527), !network};
    pushed << Frame {3, QByteArray(), false};
    pushed << Frame {0, QByteArray(1, '\x7E'), false};
    QList<Frame> expected;
    for (const Frame &f : qAsConst(pushed)) {
        EmuUsb::model().pushTrace(f.source, f.bytes);
        if (f.source != 1)
            expected << Frame {f.source, f.bytes.left(frameLimit), f.udp};
    }
    QTRY_COMPARE_WITH_TIMEOUT(rig.lines().size(), expected.size(), 10000);
    rig.button("traceRun")->setChecked(false); // closes the file

    QString error;
    const QByteArray info
        = runTool(capinfos, {QStringLiteral("-c"), QStringLiteral("-E"), file}, &error);
    QVERIFY2(!info.isNull(), qPrintable(error));
    const QString summary = QString::fromLatin1(info);
    QVERIFY2(summary.contains(QRegularExpression(
                 QStringLiteral("Number of packets:\\s+%1\\n").arg(expected.size()))),
             info.constData());
    QVERIFY2(
        summary.contains(QRegularExpression(QStringLiteral("File encapsulation:\\s+Ethernet"))),
        info.constData());
    // The first record at today's date and the local time of its line (the
    // display's last), and every record after the one before, past midnight.
    const QString first = rig.lines().last();
    QCOMPARE(first.left(13), QStringLiteral("23:59:59:990;"));
    const QByteArray times = runTool(
        capinfos, {QStringLiteral("-a"), QStringLiteral("-e"), QStringLiteral("-o"), file}, &error);
    QVERIFY2(!times.isNull(), qPrintable(error));
    const QString firstTime = QStringLiteral("First packet time:\\s+%1 23:59:59\\.990000\\n")
                                  .arg(start.date().toString(Qt::ISODate));
    QVERIFY2(QString::fromLatin1(times).contains(QRegularExpression(firstTime)),
             times.constData());
    QVERIFY2(QString::fromLatin1(times).contains(
                 QRegularExpression(QStringLiteral("Strict time order:\\s+True"))),
             times.constData());
    const QDateTime last = start.addMSecs(expected.size() - 1);
    QCOMPARE(last.date(), start.date().addDays(1));
    QVERIFY(rig.lines().first().startsWith(last.time().toString(QStringLiteral("hh:mm:ss:zzz;"))));

    const QByteArray dump
        = runTool(tshark, {QStringLiteral("-r"), file, QStringLiteral("-x")}, &error);
    QVERIFY2(!dump.isNull(), qPrintable(error));
    const QList<QByteArray> frames = hexDumps(dump);
    const QByteArray fields = runTool(
        tshark,
        {QStringLiteral("-r"), file, QStringLiteral("-T"), QStringLiteral("fields"),
         QStringLiteral("-e"), QStringLiteral("frame.len"), QStringLiteral("-e"),
         QStringLiteral("frame.cap_len"), QStringLiteral("-e"), QStringLiteral("frame.time_epoch"),
         QStringLiteral("-e"), QStringLiteral("frame.protocols")},
        &error);
    QVERIFY2(!fields.isNull(), qPrintable(error));
    QList<QByteArray> rows = fields.split('\n');
    rows.removeAll(QByteArray());
    QCOMPARE(frames.size(), expected.size());
    QCOMPARE(rows.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QByteArray &bytes = expected.at(i).bytes;
        QCOMPARE(frames.at(i).toHex(), bytes.toHex());
        const QList<QByteArray> row = rows.at(i).split('\t');
        QCOMPARE(row.value(0).toInt(), bytes.size());
        QCOMPARE(row.value(1).toInt(), bytes.size());
        // Seconds since 1970 of the window's clock, a millisecond a record.
        const qint64 msecs = start.toMSecsSinceEpoch() + i;
        QCOMPARE(row.value(2),
                 QByteArray::number(msecs / 1000) + '.'
                     + QByteArray::number(msecs % 1000).rightJustified(3, '0') + "000000");
        // What the emulator sends on the LAN reads as UDP where it is whole.
        if (expected.at(i).udp)
            QVERIFY2(row.value(3).startsWith("eth:ethertype:ip:udp"), row.value(3).constData());
    }
    rig.window.reset();
    rig.link.disconnectDevice();
}

void TstTraceEnd::windowAtProgramExit()
{
    EmuUsb::reset();
    QPointer<PX920> w = new PX920;
    QVERIFY(connectToEmulator(w));
    w->setServiceLevel(5);
    w->installConfig(std::make_unique<TConfigImage>());
    const QList<QTreeWidgetItem *> items = w->devTree()->findItems(
        QString::fromUtf8("Трассировка"), Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(items.size(), 1);
    w->slOpenItem(items.first(), 0);
    auto *page = qobject_cast<WDevTrace *>(w->openPage(makePageId(PageTrace)));
    QVERIFY(page);
    QCOMPARE(page->windowTitle(), QString::fromUtf8("Монитор - Трассировка"));

    auto *script = new ScriptPrompter;
    page->setPrompter(std::unique_ptr<TPrompter>(script));
    const QString file = QDir::current().absoluteFilePath(QStringLiteral("exit.pcap"));
    script->names << file;
    page->findChild<QCheckBox *>(QStringLiteral("traceLanRx"))->setChecked(true);
    page->findChild<QCheckBox *>(QStringLiteral("traceShow"))->setChecked(true);
    page->findChild<QPushButton *>(QStringLiteral("traceRun"))->setChecked(true);
    page->findChild<QCheckBox *>(QStringLiteral("traceFile"))->setChecked(true);
    QTRY_COMPARE(EmuUsb::model().traceMask(), quint8(0x04));
    for (int i = 0; i < 3; ++i)
        EmuUsb::model().pushTrace(2, QByteArray(10, char('a' + i)));
    const QPlainTextEdit *display
        = page->findChild<QPlainTextEdit *>(QStringLiteral("traceDisplay"));
    QTRY_COMPARE(display->toPlainText().count('\n'), 3);

    // The page's stop logic runs while the link still stands.
    QStringList gone;
    connect(page, &QObject::destroyed, [&gone] { gone << QStringLiteral("page"); });
    connect(w->devLink(), &QObject::destroyed, [&gone] { gone << QStringLiteral("link"); });
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
    QCOMPARE(gone, (QStringList {"page", "link"}));
    // Closed by the stop logic, whole.
    QCOMPARE(QFileInfo(file).size(), qint64(24 + 3 * (16 + 10)));
}

void TstTraceEnd::linkDeletedFirst()
{
    EmuUsb::reset();
    EmuUsb::plugController();
    auto *link = new TDevLink(nullptr, 5);
    TLinkConfig c;
    c.setDefaults();
    c.kind = LinkUsb;
    link->setConfig(&c);
    QTRY_VERIFY_WITH_TIMEOUT(link->isConnected(), 8000);
    auto w = std::make_unique<WDevTrace>(nullptr, makePageId(PageTrace), link);
    QPushButton *run = w->findChild<QPushButton *>(QStringLiteral("traceRun"));
    w->findChild<QCheckBox *>(QStringLiteral("traceRadioRx"))->setChecked(true);
    run->setChecked(true);

    // A notice queued for the window, then the link and its FIFOs go.
    TFifoByteArray *fifo = link->fifo(ChanTrace);
    std::thread([fifo] { fifo->put(QByteArray::fromHex("0001")); }).join();
    link->disconnect(w.get()); // as a main window that cut its signals would
    delete link;
    QCoreApplication::processEvents(); // the late sgData finds no FIFO
    w->findChild<QCheckBox *>(QStringLiteral("traceLanRx"))->setChecked(true); // posts nothing
    run->setChecked(false);
    w.reset(); // nor does the destructor's stop
}

QTEST_MAIN(TstTraceEnd)
#include "tst_traceend.moc"
