#include "tfieldvalidator.h"

#include "link/tbytes.h"

#include <QLineEdit>

TFieldValidator::TFieldValidator(int fieldSize, QObject *parent)
    : QValidator(parent)
    , size(fieldSize)
{
}

QValidator::State TFieldValidator::validate(QString &text, int &) const
{
    return FieldFittingLength(text, size) == text.size() ? Acceptable : Intermediate;
}

void TFieldValidator::fixup(QString &text) const
{
    text.truncate(FieldFittingLength(text, size));
}

void TFieldValidator::hold(QLineEdit *edit, int size)
{
    edit->setValidator(new TFieldValidator(size, edit));
}

void TFieldValidator::fitText(QLineEdit *edit, const QString &text, int size)
{
    edit->setText(text.left(FieldFittingLength(text.left(edit->maxLength()), size)));
}
