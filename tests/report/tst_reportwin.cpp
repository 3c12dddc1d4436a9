// The statistics window helper's hooks as the later windows use them: replies
// taken while stopped, records after a leading byte, the short chunk, pages
// inserted at their tab positions, and a page wider than its tabs.

#include "reportwinprobe.h"

#include "link/tdevlink.h"
#include "link/tfifobytearray.h"
#include "link/tstsrec.h"
#include "monitor/report/port/wdevreportportsm.h"
#include "monitor/report/wdevreportwin.h"

#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QtEndian>
#include <QtTest>

using ReportWinProbe::chunk;

namespace {

// A window like the IP channel window: Id 3 records follow an index byte.
class ChannelLikeWin : public WDevReportWin
{
public:
    explicit ChannelLikeWin(TDevLink *link, bool whileStopped)
        : WDevReportWin(nullptr, 30, link, 1, ChanNet)
        , whileStopped(whileStopped)
    {
    }

    QList<QPair<quint32, QByteArray>> shown;
    using WDevReportWin::addPage;
    using WDevReportWin::clearPages;
    using WDevReportWin::pageFor;

protected:
    void sendPoll() override { }
    void sendResets() override { }
    bool takesWhileStopped() const override { return whileStopped; }
    bool acceptReply(const TReportReply &reply, TReportTake *take) override
    {
        if (reply.id != 3 || reply.rds < 2)
            return false;
        take->key = quint32(reply.data[0]) << 8 | reply.op;
        take->from = 1;
        take->length = reply.rds - 1;
        return true;
    }
    void showRecord(const TReportTake &take, const uchar *record) override
    {
        // Two bytes more than the record: the buffer is zeroed behind it.
        shown << qMakePair(take.key,
                           QByteArray(reinterpret_cast<const char *>(record), take.length + 2));
    }

private:
    bool whileStopped;
};

} // namespace

class TstReportWin : public QObject
{
    Q_OBJECT

private slots:
    void repliesWhileStopped();
    void pagesAtTheirPositions();
    void widePageWidensTheWindow();
};

void TstReportWin::repliesWhileStopped()
{
    TDevLink link(nullptr, 1);
    TFifoByteArray *fifo = link.fifo(ChanNet);
    for (bool whileStopped : {false, true}) {
        ChannelLikeWin w(&link, whileStopped);
        // No worker: nothing to start.
        QPushButton *start = w.findChild<QPushButton *>();
        QVERIFY(start && start->isCheckable() && !start->isEnabled());

        fifo->put(chunk(3, 17, 4, QByteArray::fromHex("02aabbcc")));
        fifo->put(chunk(3, 17, 4, QByteArray::fromHex("02aabb"))); // short
        fifo->put(chunk(4, 17, 4, QByteArray::fromHex("02aabbcc"))); // refused
        fifo->put(QByteArray::fromHex("0300")); // no header
        QCOMPARE(fifo->usedBytes(), 0);
        if (!whileStopped) {
            QVERIFY(w.shown.isEmpty());
            continue;
        }
        QCOMPARE(w.shown.size(), 1);
        QCOMPARE(w.shown.first().first, 0x0211u);
        QCOMPARE(w.shown.first().second, QByteArray::fromHex("aabbcc0000"));
        // A shorter record later: nothing of the longer one is left behind it.
        fifo->put(chunk(3, 17, 2, QByteArray::fromHex("01dd")));
        QCOMPARE(w.shown.last().second, QByteArray::fromHex("dd0000"));
    }
}

void TstReportWin::pagesAtTheirPositions()
{
    TDevLink link(nullptr, 1);
    ChannelLikeWin w(&link, true);
    auto *tabs = w.findChild<QTabWidget *>();
    QPointer<QWidget> lcp = new QWidget;
    lcp->setObjectName("LCP RAD");
    QPointer<QWidget> audio = new QWidget;
    audio->setObjectName("Audio");
    QPointer<QWidget> tcp = new QWidget;
    tcp->setObjectName("TCP RAD");
    w.addPage(1, lcp, 10); // past the end: appended
    w.addPage(2, audio, 0);
    w.addPage(3, tcp, 7);
    w.addPage(1, tcp, 0); // a key is taken once
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), QString("Audio"));
    QCOMPARE(tabs->tabText(1), QString("LCP RAD"));
    QCOMPARE(tabs->tabText(2), QString("TCP RAD"));
    QCOMPARE(w.pageFor(1), lcp.data());
    w.clearPages();
    QCOMPARE(tabs->count(), 0);
    QVERIFY(!lcp && !audio && !tcp);
    QVERIFY(!w.pageFor(1));
}

void TstReportWin::widePageWidensTheWindow()
{
    TDevLink link(nullptr, 1);
    ChannelLikeWin w(&link, true);
    w.show();
    QCoreApplication::processEvents();
    auto *tabs = w.findChild<QTabWidget *>();
    const int windowWidth = w.minimumWidth();
    // Captions in a font far wider than the page's fractions allow for.
    QFont wide = tabs->font();
    wide.setPointSize(20);
    tabs->setFont(wide);
    auto *page = new WDevReportPortSm(tabs, 1);
    QVERIFY(page->minimumWidth() > tabs->contentsRect().width());
    w.addPage(1, page);
    QCoreApplication::processEvents();
    QVERIFY(w.minimumWidth() > windowWidth);
    // At its smallest the window shows the whole page.
    w.resize(w.minimumSize());
    QCoreApplication::processEvents();
    QCOMPARE(w.size(), w.minimumSize());
    QVERIFY(tabs->contentsRect().width() >= page->width());
    QVERIFY(w.rect().contains(QRect(page->mapTo(&w, QPoint(0, 0)), page->size())));
    // The buttons stay under the middle of the wider tabs.
    auto *start = w.findChild<QPushButton *>();
    QVERIFY(start);
    const QWidget *row = start->parentWidget();
    const int rowMiddle = row->mapTo(&w, row->rect().center()).x();
    const int tabsMiddle = tabs->mapTo(&w, tabs->rect().center()).x();
    QVERIFY2(qAbs(rowMiddle - tabsMiddle) <= 2,
             qPrintable(QStringLiteral("%1 %2").arg(rowMiddle).arg(tabsMiddle)));
}

QTEST_MAIN(TstReportWin)
#include "tst_reportwin.moc"
