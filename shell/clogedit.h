#ifndef CLOGEDIT_H
#define CLOGEDIT_H

#include <QPlainTextEdit>

// The log panel's text: one line per message, the newest on top.
class CLogEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CLogEdit(QWidget *parent = nullptr);

    QSize sizeHint() const override;

    // Inserts "HH:MM:SS-> text" as the new first line.
    void addLine(const QString &text);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};

#endif // CLOGEDIT_H
