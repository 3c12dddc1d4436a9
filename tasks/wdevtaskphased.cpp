/*
 * Turns a table of texts into a running task: the constructor sizes the status line and posts the
 * command, then the status records dispatched by slData move the line from phase to phase. A
 * failure is final for the start, verify and done handlers, so late records cannot replace the
 * error text.
 */
#include "wdevtaskphased.h"

#include <QIcon>

WDevTaskPhased::WDevTaskPhased(QWidget *parent, int id, TDevLink *link, const TTaskTexts &t,
                               const void *data, int size)
    : WDevTask(parent, id, link)
    , texts(t)
{
    setWindowIcon(QIcon(QString::fromLatin1(texts.icon)));
    QStringList shown {QString::fromUtf8(texts.starting), QString::fromUtf8(texts.error)};
    const QStringList models
        = texts.named ? modelNames(texts.upgrade ? ModelUpgrade : ModelPlain) : QStringList();
    for (const char *phase : {texts.started, texts.verify, texts.done}) {
        if (!phase)
            continue;
        const QString text = QString::fromUtf8(phase);
        if (models.isEmpty())
            shown << text;
        for (const QString &name : models)
            shown << phaseLine(text, name);
    }
    showsTexts(shown);
    // Must precede start, which looks up the reply FIFO by this code.
    cmdCode = texts.code;
    // If posting fails, onError runs inside this call, so texts must already be bound.
    start(QString::fromUtf8(texts.starting), data, size);
}

QString WDevTaskPhased::line(const char *phase) const
{
    const QString text = QString::fromUtf8(phase);
    return texts.named ? phaseLine(text) : text;
}

void WDevTaskPhased::onStart(quint16 type)
{
    if (failed)
        return;
    // Set before line is called, which reads model for the prefix.
    if (texts.named)
        model = modelName(type, texts.upgrade ? ModelUpgrade : ModelPlain);
    setStatus(line(texts.started));
}

void WDevTaskPhased::onVerify()
{
    if (failed || !texts.verify)
        return;
    setStatus(line(texts.verify));
}

void WDevTaskPhased::onDone()
{
    if (failed)
        return;
    finish(line(texts.done), DoneMs);
}

void WDevTaskPhased::onError()
{
    fail(QString::fromUtf8(texts.error));
}
