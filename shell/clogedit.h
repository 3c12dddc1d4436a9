#ifndef CLOGEDIT_H
#define CLOGEDIT_H

#include <QPlainTextEdit>

// The log panel's text: one line per message, the newest on top, at most
// ViewMaxLines (link/tviewlines.h) of them; the oldest, at the bottom, go.
class CLogEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CLogEdit(QWidget *parent = nullptr);

    QSize sizeHint() const override;

    // Inserts "HH:MM:SS-> text" as the new first line.
    void addLine(const QString &text);
    // The same for each text, oldest first, in one insertion: a line at the
    // top costs as much as the log is long, a batch hardly more.
    void addLines(const QStringList &texts);
    // The lines held.
    int lineCount() const;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};

#endif // CLOGEDIT_H
