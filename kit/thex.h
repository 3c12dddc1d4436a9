#ifndef THEX_H
#define THEX_H

#include <QObject>
#include <QString>

class QLineEdit;
class QWidget;

// Register values edited as hexadecimal digits (the MAC, PHY and codec
// register windows).

// The text read from its last character to its first, 4 bits a character from
// bit 0 up: a character below ':' gives its code & 15, any other (code - 55)
// & 15, so both cases of A-F read as digits. An empty text is 0, and a text
// with fewer characters than its mask (which drops the mask's blanks) is the
// number its characters form. Characters beyond the 32nd bit count for nothing.
quint32 hexToInt(const QString &text);
// The value in upper-case digits, padded with zeros to digits characters.
QString intToHex(quint32 value, int digits);
// A line edit of width x 20 that takes digits hexadecimal characters and
// starts as zeros. A text left shorter (emptied, or a digit taken out) shows,
// once the edit ends, as the digits of the value it stores (THexWholeValue).
QLineEdit *newHexEdit(QWidget *parent, int digits, int width);
// The value of such an edit, its text first shown as that value's digits when
// it was still short: what is stored is what the edit shows.
quint32 hexValue(QLineEdit *edit);

// Says when a hexadecimal edit holds a whole value: every text the program
// writes, a typed text once its mask is full, and a shorter one when editing
// ends (Return, or the focus leaving), which then shows as the full digits of
// its value. What decodes the value on change and writes fields back (the PHY
// register tab) then never rewrites a text that is still being typed. Made
// and owned by the edit of newHexEdit.
class THexWholeValue : public QObject
{
    Q_OBJECT

public:
    explicit THexWholeValue(QLineEdit *edit);

    // The one of an edit made by newHexEdit.
    static THexWholeValue *of(QLineEdit *edit);
    // A short text as the full digits of its value.
    void complete();

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void textChanged();

private:
    QLineEdit *edit;
};

#endif // THEX_H
