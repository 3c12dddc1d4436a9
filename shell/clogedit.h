#ifndef CLOGEDIT_H
#define CLOGEDIT_H

#include <QPlainTextEdit>

#include <memory>

class TBoundedText;

// The log panel's text: one line per message, the newest on top, at most
// ViewMaxLines of them (kit/tboundedtext.h); the oldest, at the bottom, go.
class CLogEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CLogEdit(QWidget *parent = nullptr);
    ~CLogEdit() override;

    QSize sizeHint() const override;

    // Inserts "HH:MM:SS-> text" as the new first line.
    void addLine(const QString &text);
    // The same, put in by the next showQueued(): many lines, one insertion.
    void queueLine(const QString &text);
    void showQueued();
    // The lines held.
    int lineCount() const;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    std::unique_ptr<TBoundedText> lines;
};

#endif // CLOGEDIT_H
