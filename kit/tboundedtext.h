#ifndef TBOUNDEDTEXT_H
#define TBOUNDEDTEXT_H

#include <QString>
#include <QStringList>

class QPlainTextEdit;

enum : int {
    // What a view of text that grows with controller data keeps of its newest
    // lines: at most this many lines, and no more characters than this (a full
    // trace frame makes a line of some 9,000). A controller that floods costs
    // bounded memory and drawing time.
    ViewMaxLines = 1000,
    ViewMaxChars = 300000,
};

// The newest lines of such a text in a plain-text view, the newest on top and
// the oldest trimmed at the bottom. Lines wait in a queue (itself bounded)
// until show() puts them in with one edit that lays out nothing; the layout
// is brought up to date once, when what is seen is painted. The view keeps
// no undo history (it would keep every line ever shown).
class TBoundedText
{
public:
    explicit TBoundedText(QPlainTextEdit *view);

    void queue(const QString &line);
    bool hasQueued() const { return !pending.isEmpty(); }
    // The queued lines into the view, newest first; the newest line in view.
    void show();
    // The view and the queue.
    void clear();
    // The lines the view holds.
    int lineCount() const;

private:
    void trim();

    QPlainTextEdit *view;
    QStringList pending; // oldest first
    int pendingChars = 0;
};

#endif // TBOUNDEDTEXT_H
