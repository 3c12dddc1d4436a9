#ifndef TFIELDVALIDATOR_H
#define TFIELDVALIDATOR_H

#include <QValidator>

class QLineEdit;

// A line edit's text as a text field of size bytes keeps it (UTF-8, whole
// characters; StringToField): a longer text is Intermediate while it is typed,
// and when the edit ends it is cut at its end to what the field keeps, so the
// field shows what is stored.
class TFieldValidator : public QValidator
{
public:
    TFieldValidator(int size, QObject *parent);

    State validate(QString &text, int &pos) const override;
    void fixup(QString &text) const override;

    // Holds an edit to a field of size bytes; a text the program puts in
    // later goes through fitText.
    static void hold(QLineEdit *edit, int size);
    static void fitText(QLineEdit *edit, const QString &text, int size);

private:
    int size;
};

#endif // TFIELDVALIDATOR_H
