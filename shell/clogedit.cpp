#include "clogedit.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTextCursor>
#include <QTime>

CLogEdit::CLogEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
}

QSize CLogEdit::sizeHint() const
{
    const QWidget *parent = parentWidget();
    return QSize(parent ? parent->width() : QPlainTextEdit::sizeHint().width(), 80);
}

void CLogEdit::addLine(const QString &text)
{
    moveCursor(QTextCursor::Start);
    // The carriage return becomes a paragraph break, so the line stands on its own.
    insertPlainText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("-> ")
                    + text + QLatin1Char('\r'));
    moveCursor(QTextCursor::Start);
}

void CLogEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    menu->addAction(QString::fromUtf8("Очистить"), this, SLOT(clear()));
    menu->exec(event->globalPos());
    delete menu;
}
