#ifndef WDEVREPORTWIN_H
#define WDEVREPORTWIN_H

#include "kit/wwinsub.h"

#include <QMap>

class QPushButton;
class QTabWidget;
class QTimer;
class TDevLink;
class TFifoByteArray;

// One statistics reply as it came: the header of the chunk and its data.
struct TReportReply
{
    quint16 id;
    quint8 ch;
    quint8 op;
    quint16 rds; // the data bytes the controller announces
    const uchar *data; // from byte 8 of the chunk
    int received; // data bytes the chunk really holds
};

// What a window takes from an accepted reply.
struct TReportTake
{
    quint32 key = 0; // the page (or pages) the record goes to
    int from = 0; // first data byte of the record
    int length = 0; // record bytes
    bool swap32 = false; // reverse the bytes of each 32-bit word
};

// The statistics window pattern that every statistics window follows: the
// 410 x 385 frame with a tab widget over Start, "Сброс" and "Закрыть"; the
// Start toggle, enabled only while the link is connected; a 1000 ms poll
// that runs while Start is down, with one poll at once on Start; "Сброс"
// posting the resets and then polling; the stream FIFO drained on every
// signal; and the pages in a map, shown as tabs. A window says what it asks,
// what it accepts and which page shows a record.
//
// Reply acceptance: chunks without a whole header are dropped; a window's
// acceptReply tests Id, Op and RdS; then a chunk that does not hold the whole
// record the window takes is dropped (silence: the next poll asks again).
// The record is copied into a zeroed buffer, so a page never sees bytes of
// an earlier reply. Where the desktop's font needs more room than the form
// gives, the pages widen and the window grows until every row shows whole;
// where the main window's area is too small for that, the pages scroll
// above the buttons.
class WDevReportWin : public WWinSub
{
    Q_OBJECT

public:
    enum : int {
        ChunkSize = 1536,
        PollMs = 1000,
    };

    WDevReportWin(QWidget *parent, int id, TDevLink *link, int level, quint16 stream);
    ~WDevReportWin() override;

    int serviceLevel() const { return level; }
    quint16 streamCode() const { return stream; }
    bool isRunning() const; // the Start toggle is down
    QTabWidget *tabWidget() const { return tabs; }

public slots:
    void slReset();
    void slRun(bool on);
    void slConnect();
    void slTmr();
    void slData();

protected:
    // The read requests of one poll, and the resets.
    virtual void sendPoll() = 0;
    virtual void sendResets() = 0;
    // Whether replies are shown while Start is up.
    virtual bool takesWhileStopped() const { return false; }
    // Runs first on every FIFO signal (a window that builds its pages then).
    virtual void beginReplies() { }
    // Accepts a reply and says what to take from it.
    virtual bool acceptReply(const TReportReply &reply, TReportTake *take) = 0;
    // Hands a copied record to its pages.
    virtual void showRecord(const TReportTake &take, const uchar *record) = 0;

    // A statistics packet with RdS 0: a request under the stream code, or
    // (reset) a packet whose reply stays with the worker.
    bool post(quint16 id, quint8 op, quint8 ch, const void *data, int length, bool reset) const;

    // Pages: each shown as a tab with its object name as the text, inserted at
    // position (appended when past the last tab or negative).
    void addPage(quint32 key, QWidget *page, int position = -1);
    QWidget *pageFor(quint32 key) const { return pages.value(key, nullptr); }
    bool hasPages() const { return !pages.isEmpty(); }
    void clearPages();

private:
    void buildForm();

    TDevLink *link;
    quint16 stream;
    TFifoByteArray *fifo;
    int level;
    QTimer *timer;
    QMap<quint32, QWidget *> pages;
    QTabWidget *tabs = nullptr;
    QPushButton *btnStart = nullptr;
    QPushButton *btnReset = nullptr;
    QPushButton *btnQuit = nullptr;
};

#endif // WDEVREPORTWIN_H
