#ifndef TFIELDVALIDATOR_H
#define TFIELDVALIDATOR_H

#include "tfield.h"

#include <QValidator>

class QLineEdit;

// A line edit's text as a text field of size bytes keeps it (TTextKind),
// behind a fixed start that the field shows but does not store (the "MD" of
// a GM model number). A character the kind cannot keep, or a text without its
// start, is Invalid: the key or the paste does nothing (a part of the start
// alone is Intermediate, and its page refuses to store it). A Latin-1 text is
// held to its characters by the edit's maximum length. A UTF-8 text longer
// than the field is Intermediate while it is typed, and when the edit ends it
// is cut at its end to what the field keeps, so the field shows what is
// stored. A text the program puts in (setText) is shown as it is.
class TFieldValidator : public QValidator
{
public:
    TFieldValidator(TTextKind kind, int size, const QString &fixedStart, QObject *parent);

    State validate(QString &text, int &pos) const override;
    void fixup(QString &text) const override;

    // Holds an edit to a field of size bytes: the validator, and a maximum
    // length no greater than the characters the field can keep.
    static void hold(QLineEdit *edit, TTextKind kind, int size,
                     const QString &fixedStart = QString());
    // A UTF-8 text the program puts in, cut to what the field keeps.
    static void fitText(QLineEdit *edit, const QString &text, int size);

private:
    TTextKind textKind;
    int size;
    QString start;
};

#endif // TFIELDVALIDATOR_H
