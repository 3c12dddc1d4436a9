#include "wdevreportwin.h"

#include "link/tbytes.h"
#include "link/tdevlink.h"
#include "link/tfifobytearray.h"
#include "link/tpkt.h"
#include "kit/ttextfit.h"
#include "kit/ttexts.h"
#include "kit/wrowsarea.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QSpacerItem>
#include <QtEndian>

#include <cstring>

namespace {
const int ButtonGap = 72;
const int TabsLessWidth = 30;
const int BarLineLessWidth = 40;

// The toggle's texts while running and after it; both begin with a Latin C.
const char *const TextStop = "C" "топ";
const char *const TextStart = "C" "тарт";

QPushButton *makeButton(const char *text, QWidget *parent)
{
    auto *button = new QPushButton(tr8(text), parent);
    // Wider where the desktop's font needs it, for every text it will show.
    int width = WWinSub::ButtonWidth;
    for (const char *t : {text, TextStop, TextStart})
        width = qMax(width, button->fontMetrics().horizontalAdvance(tr8(t)) + 16);
    button->setFixedSize(width,
                         qMax(int(WWinSub::ButtonHeight), button->fontMetrics().height() + 8));
    return button;
}
} // namespace

WDevReportWin::WDevReportWin(QWidget *parent, int id, TDevLink *devLink, int serviceLevel,
                             quint16 streamCode)
    : WWinSub(parent, id, PageWidth, PageHeight)
    , link(devLink)
    , stream(streamCode)
    , fifo(devLink ? devLink->fifo(streamCode) : nullptr)
    , level(serviceLevel)
    , timer(new QTimer(this))
{
    if (fifo)
        connect(fifo, SIGNAL(sgData()), this, SLOT(slData()));
    timer->stop();
    timer->setInterval(PollMs);
    timer->setSingleShot(false);
    setWindowIcon(QIcon(QStringLiteral(":/images/report.png")));
    buildForm();

    connect(btnReset, SIGNAL(clicked()), this, SLOT(slReset()));
    connect(btnQuit, SIGNAL(clicked()), this, SLOT(slQuit()));
    connect(btnStart, SIGNAL(toggled(bool)), this, SLOT(slRun(bool)));
    connect(timer, SIGNAL(timeout()), this, SLOT(slTmr()));
    if (link)
        connect(link, SIGNAL(sgConnect()), this, SLOT(slConnect()));
    slConnect();
}

WDevReportWin::~WDevReportWin()
{
    slRun(false);
    clearPages();
}

void WDevReportWin::buildForm()
{
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(7, 5, 7, 5);
    stack->setSpacing(2);
    stack->setAlignment(Qt::AlignCenter);
    const int contentsWidth = contentsRect().width();

    auto *panel = new QWidget(content);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto *line = new QFrame(panel);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, 0, contentsWidth - BarLineLessWidth, 2);
    panelLayout->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    btnStart = makeButton("Старт", panel);
    btnStart->setCheckable(true);
    btnReset = makeButton("Сброс", panel);
    btnQuit = makeButton("Закрыть", panel);
    // The gaps give way where the desktop's spacing leaves less room than the
    // window has; the buttons never do.
    buttons->addSpacerItem(new QSpacerItem(ButtonGap, 0, QSizePolicy::Maximum));
    buttons->addWidget(btnStart);
    buttons->addWidget(btnReset);
    buttons->addWidget(btnQuit);
    buttons->addSpacerItem(new QSpacerItem(ButtonGap, 0, QSizePolicy::Maximum));
    panelLayout->addLayout(buttons);
    panel->setFixedHeight(panel->sizeHint().height());
    panel->setMaximumWidth(panel->sizeHint().width());
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setCursor(Qt::ArrowCursor);

    tabs = new QTabWidget(content);
    tabs->setTabShape(QTabWidget::Triangular);
    tabs->setDocumentMode(true);
    tabs->setCursor(Qt::ArrowCursor);
    const QMargins m = stack->contentsMargins();
    tabs->setMinimumSize(contentsWidth - TabsLessWidth,
                         PageContentHeight - m.top() - m.bottom() - stack->spacing()
                             - panel->sizeHint().height());
    // A page's rows come and go with its records: those of a page out of
    // sight neither make the window grow nor leave room to scroll under the
    // page shown.
    TTextFit::sizeToShownPage(tabs);

    // The pages scroll where the main window's area is too small for them;
    // the buttons stay below, in view.
    stack->addWidget(new WRowsArea(tabs));
    // Under the tabs' middle, however wide a page makes the window.
    stack->addWidget(panel, 0, Qt::AlignHCenter);
    setWidget(content);
}

bool WDevReportWin::isRunning() const
{
    return btnStart->isChecked();
}

void WDevReportWin::slReset()
{
    if (!isRunning())
        return;
    sendResets();
    slTmr();
}

void WDevReportWin::slRun(bool on)
{
    if (on) {
        // Replies of an earlier run whose signal is still on its way are not
        // this run's.
        if (fifo && !takesWhileStopped())
            fifo->clear();
        timer->start();
        btnStart->setText(tr8(TextStop));
        slTmr();
    } else {
        timer->stop();
        btnStart->setChecked(false);
        btnStart->setText(tr8(TextStart));
    }
}

void WDevReportWin::slConnect()
{
    const bool connected = link && link->isConnected();
    btnStart->setEnabled(connected);
    if (!connected)
        slRun(false);
}

void WDevReportWin::slTmr()
{
    if (!isRunning()) {
        timer->stop();
        return;
    }
    sendPoll();
}

void WDevReportWin::slData()
{
    if (!fifo)
        return;
    beginReplies();
    uchar chunk[ChunkSize];
    uchar record[ChunkSize];
    for (;;) {
        quint32 length = sizeof chunk;
        if (!fifo->getData(chunk, length))
            break;
        if (!isRunning() && !takesWhileStopped())
            continue;
        if (length < quint32(PktHeaderSize))
            continue;
        TReportReply reply;
        reply.id = qFromLittleEndian<quint16>(chunk);
        reply.ch = chunk[2];
        reply.op = chunk[3];
        reply.rds = qFromLittleEndian<quint16>(chunk + 6);
        reply.data = chunk + PktHeaderSize;
        reply.received = int(length) - PktHeaderSize;
        TReportTake take;
        if (!acceptReply(reply, &take))
            continue;
        // The short chunk: the controller announced more than it sent.
        if (take.from < 0 || take.length < 0 || take.from + take.length > reply.received
            || take.length > int(sizeof record))
            continue;
        std::memset(record, 0, sizeof record);
        if (take.swap32)
            CopySwap32(reply.data + take.from, record, quint16(take.length));
        else
            std::memcpy(record, reply.data + take.from, size_t(take.length));
        showRecord(take, record);
    }
}

bool WDevReportWin::post(quint16 id, quint8 op, quint8 ch, const void *data, int length,
                         bool reset) const
{
    if (!link || length < 0 || length > PktMaxData)
        return false;
    TPkt pkt;
    pktSetHeader(&pkt, id, op, ch, quint16(length), 0);
    if (length > 0)
        std::memcpy(pkt.Data, data, size_t(length));
    return reset ? link->postPacket(&pkt) : link->postRequest(stream, &pkt);
}

void WDevReportWin::addPage(quint32 key, QWidget *page, int position)
{
    if (!page || pages.contains(key))
        return;
    pages.insert(key, page);
    tabs->insertTab(position, page, page->objectName());
    // The window holds the new page at once; what its records change later
    // the kit fits as the layouts ask for it.
    TTextFit::fit(this);
}

void WDevReportWin::clearPages()
{
    tabs->clear();
    for (QWidget *page : qAsConst(pages))
        delete page;
    pages.clear();
}
