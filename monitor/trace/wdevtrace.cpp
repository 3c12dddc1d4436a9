/*
 * Runs the trace window: the check boxes edit a source mask, the run button sends it to the
 * controller, and captured chunks come back through a FIFO of the link. slData drains that FIFO,
 * drops what is stopped or masked out, stamps each remaining record once, and passes it to the
 * display queue and the open file. Display updates are held back by a single-shot timer, while
 * file writes happen at once. The check boxes drive the state through their toggled signals, so
 * unticking the file box in code also closes the file. slConnect attaches and detaches the FIFO as
 * the link comes and goes.
 */
#include "wdevtrace.h"

#include "ttracerec.h"

#include "link/tdevlink.h"
#include "link/tfifobytearray.h"
#include "link/tpkt.h"
#include "link/tstsrec.h"
#include "kit/tboundedtext.h"
#include "kit/tprompter.h"
#include "kit/ttexts.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// PktTrace: Id 9, Op 0 the whole mask, Op 1 one source.
const quint16 PktTrace = 9;
const quint8 TrcOpMask = 0;
const quint8 TrcOpBit = 1;

// The display is brought up to date at most this often: each update costs
// the layout of what is seen.
const int TraceShowMs = 250;

// At least 75 x 23, wider or higher where the font needs it for any of texts.
void fitButton(QPushButton *button, const QStringList &texts)
{
    QSize size(WWinSub::ButtonWidth, WWinSub::ButtonHeight);
    // The caption is swapped only to measure it, so the current one is kept and put back
    // afterwards.
    const QString shown = button->text();
    for (const QString &text : texts) {
        button->setText(text);
        size = size.expandedTo(button->sizeHint());
    }
    button->setText(shown);
    button->setFixedSize(size);
}

} // namespace

WDevTrace::WDevTrace(QWidget *parent, int id, TDevLink *devLink)
    : WWinSub(parent, id, 410, 385)
    , link(devLink)
    , code(ChanTrace)
    , ask(std::make_unique<TPrompter>())
    , clock([] { return QDateTime::currentDateTime(); })
{
    setWindowIcon(QIcon(QStringLiteral(":/images/trace.png")));
    createForm();

    // The form must exist by now, since createForm makes the boxes and buttons connected here.
    connect(chkSource[TrcRadioRx], SIGNAL(toggled(bool)), this, SLOT(slBusRxd(bool)));
    connect(chkSource[TrcRadioTx], SIGNAL(toggled(bool)), this, SLOT(slBusTxd(bool)));
    connect(chkSource[TrcLanRx], SIGNAL(toggled(bool)), this, SLOT(slLinkRxd(bool)));
    connect(chkSource[TrcLanTx], SIGNAL(toggled(bool)), this, SLOT(slLinkTxd(bool)));
    connect(chkFile, SIGNAL(toggled(bool)), this, SLOT(slSave(bool)));
    connect(btnRun, SIGNAL(toggled(bool)), this, SLOT(slRun(bool)));
    connect(btnReset, SIGNAL(clicked()), this, SLOT(slReset()));
    connect(btnQuit, SIGNAL(clicked()), this, SLOT(slQuit()));

    // Single-shot: slData starts it again whenever lines are left waiting, so an idle trace causes
    // no wakeups.
    showTimer = new QTimer(this);
    showTimer->setSingleShot(true);
    connect(showTimer, &QTimer::timeout, this, [this] { showLines(); });

    if (link)
        connect(link, SIGNAL(sgConnect()), this, SLOT(slConnect()));
    // Sets the initial state by hand, because a link that is already connected will not
    // necessarily report it again. Without a link this leaves the run button disabled.
    slConnect();
}

WDevTrace::~WDevTrace()
{
    // The main window deletes its pages before the link; the guard covers
    // anything else.
    slRun(false);
    // Unticking the file box in slRun has normally closed the file through slSave already;
    // closeFile then returns at once.
    closeFile();
}

void WDevTrace::createForm()
{
    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    row->setSpacing(5);
    row->setContentsMargins(0, 0, 0, 0);

    display = new QPlainTextEdit(central);
    display->setObjectName(QStringLiteral("traceDisplay"));
    // Editable as it stands.
    shown = std::make_unique<TBoundedText>(display);
    row->addWidget(display, 0);

    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    row->addLayout(column);

    column->addWidget(new QLabel(tr8("Каналы") + QLatin1Char(':'), central), 0, Qt::AlignHCenter);
    const QString captions[TrcSources] = {
        tr8("Радио") + QStringLiteral(" (RX)"),
        tr8("Радио") + QStringLiteral(" (TX)"),
        QStringLiteral("LAN (RX)"),
        QStringLiteral("LAN (TX)"),
    };
    const char *names[TrcSources] = {"traceRadioRx", "traceRadioTx", "traceLanRx", "traceLanTx"};
    // The index is the TTraceSource value, so captions, object names and mask bits must all keep
    // the order of that enum.
    for (int i = 0; i < TrcSources; ++i) {
        chkSource[i] = new QCheckBox(captions[i], central);
        chkSource[i]->setObjectName(QLatin1String(names[i]));
        column->addWidget(chkSource[i], 0, Qt::AlignLeft);
    }

    column->addWidget(new QLabel(tr8("Вывод") + QLatin1Char(':'), central), 0, Qt::AlignHCenter);
    chkFile = new QCheckBox(tr8("Файл"), central);
    chkFile->setObjectName(QStringLiteral("traceFile"));
    column->addWidget(chkFile, 0, Qt::AlignLeft);
    chkDisplay = new QCheckBox(tr8("Дисплей"), central);
    chkDisplay->setObjectName(QStringLiteral("traceShow"));
    column->addWidget(chkDisplay, 0, Qt::AlignLeft);

    btnRun = new QPushButton(tr8("Старт"), central);
    btnRun->setObjectName(QStringLiteral("traceRun"));
    btnRun->setCheckable(true);
    // Measured with both captions, because slRun swaps them and the fixed size must hold either
    // one.
    fitButton(btnRun, {tr8("Старт"), tr8("Стоп")});
    btnReset = new QPushButton(tr8("Сброс"), central);
    btnReset->setObjectName(QStringLiteral("traceReset"));
    fitButton(btnReset, {btnReset->text()});
    btnQuit = new QPushButton(tr8("Закрыть"), central);
    btnQuit->setObjectName(QStringLiteral("traceQuit"));
    fitButton(btnQuit, {btnQuit->text()});
    for (QPushButton *button : {btnRun, btnReset, btnQuit})
        column->addWidget(button, 0, Qt::AlignHCenter);

    // Takes up the spare height, which keeps the controls together at the top of the column.
    column->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    setWidget(central);
}

// --- seams -------------------------------------------------------------------------

void WDevTrace::setPrompter(std::unique_ptr<TPrompter> prompter)
{
    // A null prompter is ignored, so ask can be used without a check in slSave.
    if (prompter)
        ask = std::move(prompter);
}

void WDevTrace::setClock(const std::function<QDateTime()> &newClock)
{
    // An empty function is ignored too; calling one in slData would throw std::bad_function_call.
    if (newClock)
        clock = newClock;
}

// --- the controller's trace mask ------------------------------------------------------

void WDevTrace::postTrace(quint8 op, quint8 ch, quint8 value)
{
    // Without a link the request is dropped silently. The mask member still holds the choice, and
    // the next start sends it.
    if (!link)
        return;
    TPkt pkt;
    pktSetHeader(&pkt, PktTrace, op, ch, 1, 0);
    pkt.Data[0] = value;
    link->postPacket(&pkt); // a lost packet is not sent again
}

void WDevTrace::setTraceMask(quint8 value)
{
    postTrace(TrcOpMask, 0, value);
}

void WDevTrace::setTraceBit(int bit, bool on)
{
    postTrace(TrcOpBit, quint8(bit), on ? 1 : 0);
}

void WDevTrace::setSource(int bit, bool on)
{
    // Bits follow TTraceSource: with mask 0x05, turning bit 1 on gives 0x07, and then turning bit
    // 0 off gives 0x06. The cast is needed because the operators work on wider integers.
    if (on)
        mask = quint8(mask | (1u << bit));
    else
        mask = quint8(mask & ~(1u << bit));
    // While stopped only the mask changes; the next start sends it whole.
    if (btnRun->isChecked())
        setTraceBit(bit, on);
}

void WDevTrace::slBusRxd(bool on)
{
    setSource(TrcRadioRx, on);
}

void WDevTrace::slBusTxd(bool on)
{
    setSource(TrcRadioTx, on);
}

void WDevTrace::slLinkRxd(bool on)
{
    setSource(TrcLanRx, on);
}

void WDevTrace::slLinkTxd(bool on)
{
    setSource(TrcLanTx, on);
}

// --- state -------------------------------------------------------------------------

void WDevTrace::slConnect()
{
    const bool connected = link && link->isConnected();
    btnRun->setEnabled(connected);
    if (connected) {
        TFifoByteArray *stream = link->fifo(code);
        // If the link hands out another FIFO, the old one is detached first; otherwise both would
        // call slData.
        if (fifo && fifo != stream)
            disconnect(fifo, SIGNAL(sgData()), this, SLOT(slData()));
        fifo = stream;
        // Each connect reports again: one connection, so a record is taken once.
        if (fifo)
            connect(fifo, SIGNAL(sgData()), this, SLOT(slData()), Qt::UniqueConnection);
    } else {
        if (fifo)
            disconnect(fifo, SIGNAL(sgData()), this, SLOT(slData()));
        // Cleared before slRun, so a late slData finds no FIFO and leaves its loop at once.
        fifo = nullptr;
        slRun(false);
    }
}

void WDevTrace::slRun(bool on)
{
    if (on) {
        btnRun->setText(tr8("Стоп"));
        setTraceMask(mask);
    } else {
        // The toggle's own state is left as it is (a disconnect keeps it down).
        btnRun->setText(tr8("Старт"));
        // Sends 0 to turn off every source, but leaves the mask member alone, so the next start
        // restores the ticked sources.
        setTraceMask(0);
        // If the box was ticked, this emits toggled and slSave closes the file. A new run
        // therefore needs the file chosen again.
        chkFile->setChecked(false);
    }
}

void WDevTrace::slReset()
{
    // Cancels the pending update; the next record that is queued schedules its own.
    showTimer->stop();
    shown->clear();
}

// --- records -------------------------------------------------------------------------

void WDevTrace::slData()
{
    QByteArray chunk;
    TTraceRec rec;
    // One signal may stand for several chunks, so the loop runs until the FIFO has none left.
    // Chunks that arrive while stopped are still taken out and discarded, otherwise they would
    // show up at the next start with the wrong time. The pointer is tested on each pass because it
    // clears itself when the FIFO is deleted.
    while (fifo && fifo->get(chunk)) {
        if (!btnRun->isChecked())
            continue;
        // An empty chunk carries no record.
        if (!rec.parse(chunk))
            continue;
        // The range test must come first, since the source byte may be as high as 255 and shifting
        // by that much is undefined. The mask test drops frames still queued from a source that
        // has since been unticked: with mask 0x04 only source 2 passes.
        if (rec.source >= TrcSources || !(mask & (1u << rec.source)))
            continue;
        // Read once per record, so that the text line and the PCAP header carry the same instant.
        // It is the time the record is taken from the FIFO.
        const QDateTime when = clock();
        const QString line = rec.line(when);
        if (chkDisplay->isChecked())
            shown->queue(line);
        if (file.isOpen())
            writeRecord(rec, line, when);
    }
    // A running timer will show these lines as well, so it is neither restarted nor pushed back by
    // new records.
    if (!shown->hasQueued() || showTimer->isActive())
        return;
    // Before the first update the elapsed timer is invalid, and the full interval is assumed so
    // that the first lines appear at once. Later, an update 100 ms ago gives a wait of 150 ms.
    const qint64 since = sinceShown.isValid() ? sinceShown.elapsed() : TraceShowMs;
    if (since >= TraceShowMs)
        showLines();
    else
        showTimer->start(int(TraceShowMs - since));
}

void WDevTrace::showLines()
{
    showTimer->stop();
    // Restarted before the display is updated, so the time spent on the update counts towards the
    // interval.
    sinceShown.start();
    shown->show();
}

// --- the trace file ---------------------------------------------------------------------

void WDevTrace::writeRecord(const TTraceRec &rec, const QString &line, const QDateTime &when)
{
    // Write errors are not detected; the trace goes on.
    if (file.openMode() & QIODevice::Text) {
        stream << line << '\n';
    } else {
        // The record header must come directly before its frame bytes, as its length field tells a
        // reader where the next record starts.
        file.write(rec.pcapRecord(when));
        file.write(reinterpret_cast<const char *>(rec.frame), rec.length);
    }
}

void WDevTrace::closeFile()
{
    if (!file.isOpen())
        return;
    // The stream has a device only for a text file. Its buffer must be flushed while the file is
    // still open, and it is detached so that a later PCAP file is written without it.
    if (stream.device()) {
        stream.flush();
        stream.setDevice(nullptr);
    }
    file.close();
}

void WDevTrace::slSave(bool on)
{
    // Any earlier file is closed first, whether the box was ticked or unticked, so a QFile that is
    // still open is never given a new name.
    closeFile();
    if (!on) {
        file.setFileName(QString());
        return;
    }
    const QString name
        = ask->saveFileName(this, tr8("Сохранить файл трассировки как"), QString(),
                            QStringLiteral("PCAP ") + tr8("файл") + QStringLiteral(" (*.pcap);;")
                                + tr8("текстовый файл") + QStringLiteral(" (*.txt)"));
    // Cancelled: no file, and "Файл" stays ticked.
    if (name.isEmpty())
        return;

    file.setFileName(name);
    // A pipe or a device would block the open or never end.
    const QFileInfo info(name);
    const bool writable = !info.exists() || info.isFile();
    // Stays false when the name has neither extension, the target is not a regular file or the
    // open fails; all of these end in the same warning.
    bool opened = false;
    if (name.contains(QLatin1String(".txt"))) {
        opened = writable && file.open(QIODevice::WriteOnly | QIODevice::Text);
        if (opened)
            stream.setDevice(&file);
    } else if (name.contains(QLatin1String(".pcap"))) {
        // Opening for writing empties the file.
        opened = writable && file.open(QIODevice::WriteOnly);
        if (opened && file.size() == 0)
            file.write(TTraceRec::pcapHeader());
    }
    if (!opened) {
        ask->warning(this,
                     tr8("Файл") + QLatin1Char(' ') + name + QLatin1Char(' ')
                         + tr8("не удалось открыть."));
        file.setFileName(QString());
    }
}
