/*
 * Puts the time before each message and leaves queueing, insertion and trimming to a bounded text
 * object that works on this edit.
 */
#include "clogedit.h"

#include "kit/tboundedtext.h"
#include "kit/ttexts.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTime>

CLogEdit::CLogEdit(QWidget *parent)
    : QPlainTextEdit(parent)
    , lines(std::make_unique<TBoundedText>(this))
{
}

// Defined here, where TBoundedText is a complete type, as unique_ptr needs to delete it.
CLogEdit::~CLogEdit() = default;

QSize CLogEdit::sizeHint() const
{
    const QWidget *parent = parentWidget();
    return QSize(parent ? parent->width() : QPlainTextEdit::sizeHint().width(), 80);
}

void CLogEdit::addLine(const QString &text)
{
    queueLine(text);
    showQueued();
}

void CLogEdit::queueLine(const QString &text)
{
    // The time is that of queueing, not of the later insertion.
    lines->queue(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("-> ")
                 + text);
}

void CLogEdit::showQueued()
{
    lines->show();
}

int CLogEdit::lineCount() const
{
    return lines->lineCount();
}

void CLogEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    menu->addAction(tr8("Очистить"), this, [this] { lines->clear(); });
    menu->exec(event->globalPos());
    delete menu;
}
