#include "wdevtask.h"

#include "kit/ttextfit.h"
#include "kit/ttexts.h"

#include "link/tdevlink.h"
#include "link/tfifobytearray.h"
#include "link/tstsrec.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

namespace {
const int TaskWidth = 300;
const int TaskHeight = 150;
const int LineWidth = 266;
const int LineHeight = 20;
} // namespace

WDevTask::WDevTask(QWidget *parent, int id, TDevLink *devLink)
    : WWinSub(parent, id, TaskWidth, TaskHeight)
    , link(devLink)
{
    closeTimer = new QTimer(this);
    closeTimer->setObjectName(QStringLiteral("closeTimer"));
    closeTimer->setSingleShot(true);
    closeTimer->setTimerType(Qt::PreciseTimer);
    buildForm();
    connect(button, SIGNAL(clicked()), this, SLOT(slExit()));
    connect(closeTimer, SIGNAL(timeout()), this, SLOT(slExit()));
}

WDevTask::~WDevTask()
{
    // The command runs on without this window: its records are dropped from
    // now on. The FIFO belongs to the link, which may have gone first.
    if (link && fifo && link->fifo(cmdCode) == fifo)
        fifo->unfollow(run);
}

void WDevTask::buildForm()
{
    auto *content = new QWidget;
    auto *box = new QVBoxLayout(content);
    box->setContentsMargins(7, 2, 7, 2);
    box->setSpacing(4);
    box->setAlignment(Qt::AlignCenter);

    status = new QLabel(content);
    status->setObjectName(QStringLiteral("status"));
    // Two lines: with the wider fonts of Linux desktops the longer status and
    // error texts do not fit into one line of this width and would be cut.
    // The fit gives it more where its texts wrap to more.
    status->setWordWrap(true);
    status->setFixedSize(LineWidth, 2 * LineHeight);
    box->addWidget(status);

    bar = new QProgressBar(content);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setFixedSize(LineWidth, LineHeight);
    box->addWidget(bar);

    auto *line = new QFrame(content);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(LineWidth);
    box->addWidget(line);

    auto *row = new QWidget(content);
    row->setCursor(Qt::ArrowCursor);
    auto *rowBox = new QHBoxLayout(row);
    rowBox->setContentsMargins(0, 0, 0, 0);
    button = new QPushButton(tr8("Отменить"), row);
    button->setFixedSize(75, 23);
    rowBox->addStretch(1);
    rowBox->addWidget(button);
    rowBox->addStretch(1);
    box->addWidget(row);

    setWidget(content);
    // The window takes the box's preferred size (with its frame) and keeps it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

bool WDevTask::isSuccess() const
{
    return ended && !failed;
}

QString WDevTask::statusText() const
{
    return status->text();
}

QString WDevTask::buttonText() const
{
    return button->text();
}

int WDevTask::progressValue() const
{
    return bar->value();
}

int WDevTask::closeDelay() const
{
    return closeTimer->isActive() ? closeTimer->interval() : -1;
}

void WDevTask::start(const QString &text, const void *data, int size)
{
    fifo = link ? link->fifo(cmdCode) : nullptr;
    if (fifo) {
        // Records left from an earlier run of the command are dropped, and
        // those its worker still puts will not reach this window.
        run = fifo->follow();
        status->setText(text);
        connect(fifo, SIGNAL(sgData()), this, SLOT(slData()));
        if (link->postCmd(cmdCode, data, size, run))
            return;
        disconnect(fifo, nullptr, this, nullptr);
        fifo->unfollow(run);
        run = 0;
    }
    onError();
}

void WDevTask::slData()
{
    // A window that is closed but not yet deleted (the read's takeover asks
    // first) stays connected; once a newer window of the command follows its
    // own run, the records are that window's.
    if (!fifo || !fifo->follows(run))
        return;
    QByteArray chunk;
    while (fifo->get(chunk)) {
        // Only a whole status record is read.
        if (chunk.size() != int(sizeof(TStsRec)))
            continue;
        TStsRec rec;
        std::memcpy(&rec, chunk.constData(), sizeof rec);
        switch (rec.code) {
        case StsStart:
            onStart(quint16(rec.value));
            break;
        case StsVerify:
            onVerify();
            break;
        case StsDone:
            onDone();
            break;
        case StsError:
            onError();
            break;
        case StsTotal:
            setTotal(quint32(rec.value));
            break;
        case StsProgress:
            setProgress(quint32(rec.value));
            break;
        default:
            break;
        }
    }
}

void WDevTask::slExit()
{
    closeTimer->stop();
    emit sgClose(pageId());
}

void WDevTask::onStart(quint16 type)
{
    Q_UNUSED(type);
}

void WDevTask::onVerify() { }

void WDevTask::onDone() { }

void WDevTask::onError() { }

void WDevTask::setTotal(quint32 count)
{
    total = count;
}

void WDevTask::setProgress(quint32 count)
{
    if (failed || total == 0)
        return;
    const double percent = double(count) * 100.0 / double(total);
    if (percent < 0.0 || percent > 100.0)
        return;
    bar->setValue(int(percent));
}

QString WDevTask::phaseLine(const QString &phase) const
{
    return phaseLine(phase, model);
}

QString WDevTask::phaseLine(const QString &phase, const QString &modelText)
{
    return tr8("Контроллер") + QLatin1Char(' ') + modelText + QStringLiteral(", ") + phase;
}

void WDevTask::showsTexts(const QStringList &texts)
{
    TTextFit::setWidestText(status, texts);
}

void WDevTask::setStatus(const QString &text)
{
    status->setText(text);
}

void WDevTask::finish(const QString &text, int ms)
{
    status->setText(text);
    button->setText(tr8("Закрыть"));
    ended = true;
    if (ms >= 0)
        closeTimer->start(ms);
}

void WDevTask::fail(const QString &text)
{
    failed = true;
    finish(text, ErrorMs);
}

QStringList WDevTask::modelNames(ModelRule rule)
{
    QStringList names {modelName(0x0500, rule), modelName(0x0100, rule)};
    if (rule == ModelUpgrade)
        names << modelName(0, rule);
    return names;
}

QString WDevTask::modelName(quint16 type, ModelRule rule)
{
    if ((type >> 8) == 5)
        return QStringLiteral("R-740");
    if (type == 0 && rule == ModelUpgrade)
        return tr8("в режиме") + QStringLiteral(" Upgrade");
    return QStringLiteral("xxxxxx");
}
