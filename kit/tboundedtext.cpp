#include "tboundedtext.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

TBoundedText::TBoundedText(QPlainTextEdit *textView)
    : view(textView)
{
    view->setUndoRedoEnabled(false);
}

void TBoundedText::queue(const QString &line)
{
    pending.append(line);
    pendingChars += line.size() + 1;
    // More than the view keeps would only be trimmed again.
    while (pending.size() > 1 && (pending.size() > ViewMaxLines || pendingChars > ViewMaxChars))
        pendingChars -= pending.takeFirst().size() + 1;
}

void TBoundedText::show()
{
    if (pending.isEmpty())
        return;
    QString text;
    text.reserve(pendingChars);
    // Newest first: each line ends in a paragraph break, so the newest line
    // is the first line.
    for (int i = pending.size() - 1; i >= 0; --i) {
        text += pending.at(i);
        text += QLatin1Char('\r');
    }
    // When the new lines leave no room for even the newest old line, nothing
    // old stays: a clear costs far less than taking the old lines out.
    const QTextBlock newestOld = view->document()->begin();
    const bool replace
        = pending.size() >= ViewMaxLines || pendingChars + newestOld.length() > ViewMaxChars;
    pending.clear();
    pendingChars = 0;
    if (replace)
        view->clear();

    // One edit through a cursor of our own at the start: no cursor movement
    // that would lay out a block.
    QTextCursor cursor(view->document());
    cursor.beginEditBlock();
    cursor.insertText(text);
    if (!replace)
        trim();
    cursor.endEditBlock();
    // The newest line in view, as a cursor moved to the start would show it.
    view->verticalScrollBar()->setValue(0);
}

void TBoundedText::trim()
{
    // The oldest lines are at the bottom. The newest line always stays, and
    // so does the empty block after the last line.
    QTextDocument *doc = view->document();
    QTextBlock block = doc->begin();
    int lines = 0;
    int chars = 0;
    while (block.isValid() && lines < ViewMaxLines
           && (lines == 0 || chars + block.length() <= ViewMaxChars)) {
        chars += block.length();
        ++lines;
        block = block.next();
    }
    if (!block.isValid() || !block.next().isValid())
        return;
    QTextCursor tail(doc);
    tail.setPosition(block.position());
    tail.setPosition(doc->characterCount() - 1, QTextCursor::KeepAnchor);
    tail.removeSelectedText();
}

void TBoundedText::clear()
{
    pending.clear();
    pendingChars = 0;
    view->clear();
}

int TBoundedText::lineCount() const
{
    // Every line ends in a paragraph break, so an empty block follows the last.
    return view->document()->blockCount() - 1;
}
