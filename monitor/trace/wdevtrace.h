#ifndef WDEVTRACE_H
#define WDEVTRACE_H

#include "kit/wwinsub.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QStringList>
#include <QTextStream>
#include <QDateTime>

#include <functional>
#include <memory>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TBoundedText;
class TDevLink;
class TFifoByteArray;
class TPrompter;
class TTraceRec;

// The trace window: tells the controller which traffic sources to capture and
// writes every captured frame as one line to the display (newest on top) and
// to a text or PCAP file.
//
// The display keeps the newest lines within ViewMaxLines and ViewMaxChars
// (TBoundedText; the files keep everything) and is brought up to date at most
// four times a second, so that a fast capture cannot stall the event loop;
// records reach the file as they are taken.
class WDevTrace : public WWinSub
{
    Q_OBJECT

public:
    WDevTrace(QWidget *parent, int id, TDevLink *link);
    ~WDevTrace() override;

    void setTraceMask(quint8 mask);
    void setTraceBit(int bit, bool on);

    // Seams for tests: the file dialog and the warning, and the clock (date
    // and time).
    void setPrompter(std::unique_ptr<TPrompter> prompter);
    void setClock(const std::function<QDateTime()> &clock);

    quint8 traceMask() const { return mask; }

public slots:
    void slReset();
    void slRun(bool on);
    void slSave(bool on);
    void slConnect();
    void slData();
    void slBusRxd(bool on);
    void slBusTxd(bool on);
    void slLinkRxd(bool on);
    void slLinkTxd(bool on);

private:
    void createForm();
    void setSource(int bit, bool on);
    void postTrace(quint8 op, quint8 ch, quint8 value);
    void closeFile();
    void writeRecord(const TTraceRec &rec, const QString &line, const QDateTime &when);
    void showLines();

    // Guarded: a page may outlive the link only in a faulty shutdown, and a
    // queued sgData may arrive after its FIFO has gone.
    QPointer<TDevLink> link;
    const quint16 code;
    QPointer<TFifoByteArray> fifo;
    quint8 mask = 0;

    QCheckBox *chkSource[4] = {};
    QCheckBox *chkFile = nullptr;
    QCheckBox *chkDisplay = nullptr;
    QPushButton *btnRun = nullptr;
    QPushButton *btnReset = nullptr;
    QPushButton *btnQuit = nullptr;
    QPlainTextEdit *display = nullptr;

    QFile file;
    QTextStream stream;

    std::unique_ptr<TBoundedText> shown; // the display's lines, and those not shown yet
    QTimer *showTimer = nullptr;
    QElapsedTimer sinceShown;

    std::unique_ptr<TPrompter> ask;
    std::function<QDateTime()> clock;
};

#endif // WDEVTRACE_H
