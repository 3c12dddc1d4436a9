#include "clogedit.h"

#include "link/tviewlines.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QStringList>
#include <QTextCursor>
#include <QTime>

CLogEdit::CLogEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    // A read-only log has nothing to undo; the undo stack would keep every line.
    setUndoRedoEnabled(false);
}

QSize CLogEdit::sizeHint() const
{
    const QWidget *parent = parentWidget();
    return QSize(parent ? parent->width() : QPlainTextEdit::sizeHint().width(), 80);
}

void CLogEdit::addLine(const QString &text)
{
    addLines(QStringList(text));
}

void CLogEdit::addLines(const QStringList &texts)
{
    if (texts.isEmpty())
        return;
    const QString time = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    QString lines;
    // Only the newest can stay.
    for (int i = texts.size() - 1; i >= qMax(0, texts.size() - int(ViewMaxLines)); --i) {
        // The carriage return becomes a paragraph break, so the line stands on its own.
        lines += time + QStringLiteral("-> ") + texts.at(i) + QLatin1Char('\r');
    }
    moveCursor(QTextCursor::Start);
    insertPlainText(lines);
    const int excess = lineCount() - ViewMaxLines;
    if (excess > 0) {
        // From the start of the oldest line kept too many to the end.
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::PreviousBlock, QTextCursor::KeepAnchor, excess);
        cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    moveCursor(QTextCursor::Start);
}

int CLogEdit::lineCount() const
{
    // Every line ends in a paragraph break, so an empty block follows the last.
    return document()->blockCount() - 1;
}

void CLogEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    menu->addAction(QString::fromUtf8("Очистить"), this, SLOT(clear()));
    menu->exec(event->globalPos());
    delete menu;
}
