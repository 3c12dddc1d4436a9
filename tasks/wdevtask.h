#ifndef WDEVTASK_H
#define WDEVTASK_H

#include "kit/ttaskresult.h"
#include "kit/wwinsub.h"

#include <QPointer>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TDevLink;
class TFifoByteArray;

// The base of the transfer task windows. A task posts one command to the link
// and follows it through the status records of the command's reply FIFO: a
// status line, a progress bar and one button ("Отменить" while it runs,
// "Закрыть" once it has ended). The button only closes the window; the worker
// finishes the command on its own.
//
// The window follows a run of its own in the shared reply FIFO, so records of
// an earlier window's command never reach it, and once it has gone the
// command's records are dropped instead of waiting for a reader.
class WDevTask : public WWinSub, public TTaskResult
{
    Q_OBJECT

public:
    WDevTask(QWidget *parent, int id, TDevLink *link);
    ~WDevTask() override;

    // True once an end handler has turned the button to "Закрыть" and the task
    // has not failed.
    bool isSuccess() const override;

    // What the window shows.
    QString statusText() const;
    QString buttonText() const;
    int progressValue() const;
    bool isFailed() const { return failed; }
    // The command the window posts, whose reply FIFO it follows.
    quint16 commandCode() const { return cmdCode; }
    // The close timer's delay while it runs, -1 when it is stopped.
    int closeDelay() const;

public slots:
    void slData();
    void slExit();

protected:
    virtual void onStart(quint16 type);
    virtual void onVerify();
    virtual void onDone();
    virtual void onError();
    virtual void setTotal(quint32 count);
    virtual void setProgress(quint32 count);

    // Posts the command (cmdCode) with the payload, which the link copies.
    void start(const QString &text, const void *data, int size);

    // "Контроллер <model>, <phase>", of the model named so far or of another.
    QString phaseLine(const QString &phase) const;
    static QString phaseLine(const QString &phase, const QString &modelText);
    // Every text the status line may show, so that it holds the longest whole
    // from the start.
    void showsTexts(const QStringList &texts);
    void setStatus(const QString &text);
    // An end: the status line, "Закрыть", and the close timer when ms >= 0.
    void finish(const QString &text, int ms);
    // A failed end: as finish with 5000 ms, and the failed flag set.
    void fail(const QString &text);

    enum ModelRule {
        ModelPlain, // "R-740" for model 5, else "xxxxxx"
        ModelUpgrade, // as plain, and "в режиме Upgrade" for the type word 0
    };
    static QString modelName(quint16 type, ModelRule rule);
    // Every model a rule names.
    static QStringList modelNames(ModelRule rule);

    QPointer<TDevLink> link;
    quint16 cmdCode = 0;
    TFifoByteArray *fifo = nullptr;
    QString model;
    bool failed = false;
    quint32 total = 0;

    enum : int {
        DoneMs = 1000,
        ErrorMs = 5000,
    };

private:
    void buildForm();

    QLabel *status;
    QPushButton *button;
    QTimer *closeTimer;
    QProgressBar *bar;
    bool ended = false;
    quint32 run = 0; // the FIFO's run this window follows, 0 when none
};

#endif // WDEVTASK_H
