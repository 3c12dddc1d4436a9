/*
 * Keeps a line edit to text that its record can store. hold() attaches the validator, validate()
 * then judges each edit by its start, its characters and, for UTF-8, its length in bytes, and
 * fixup() shortens a UTF-8 text left too long. Text set by the program goes through fitText()
 * instead.
 */
#include "tfieldvalidator.h"

#include "link/tbytes.h"

#include <QLineEdit>

TFieldValidator::TFieldValidator(TTextKind kind, int fieldSize, const QString &fixedStart,
                                 QObject *parent)
    : QValidator(parent)
    , textKind(kind)
    , size(fieldSize)
    , start(fixedStart)
{
}

namespace {

// Whether a field of the kind keeps the character.
bool keeps(TTextKind kind, QChar c)
{
    // A zero ends every stored text.
    if (c.unicode() == 0)
        return false;
    switch (kind) {
    case TTextKind::Free:
    case TTextKind::Utf8:
        return true;
    case TTextKind::Latin1:
        return c.unicode() <= 0xFF;
    case TTextKind::HostName:
        return c.unicode() <= 0xFF && !c.isSpace() && c.category() != QChar::Other_Control;
    }
    return true;
}

} // namespace

QValidator::State TFieldValidator::validate(QString &text, int &) const
{
    // A text cut into its start may still become one that has it.
    if (!text.startsWith(start))
        return start.startsWith(text) ? Intermediate : Invalid;
    // The fixed start is not stored, so its characters are not tested.
    for (int i = start.size(); i < text.size(); ++i) {
        if (!keeps(textKind, text.at(i)))
            return Invalid;
    }
    if (textKind != TTextKind::Utf8)
        return Acceptable;
    const QString stored = text.mid(start.size());
    return FieldFittingLength(stored, size) == stored.size() ? Acceptable : Intermediate;
}

void TFieldValidator::fixup(QString &text) const
{
    // With a field of 4 bytes, "abcé" takes 5 and is cut to "abc", as half a character cannot be
    // kept.
    if (textKind == TTextKind::Utf8 && text.startsWith(start))
        text.truncate(start.size() + FieldFittingLength(text.mid(start.size()), size));
}

void TFieldValidator::hold(QLineEdit *edit, TTextKind kind, int size, const QString &fixedStart)
{
    if (kind == TTextKind::Free)
        return;
    // The edit is the parent, so the validator is deleted with it.
    edit->setValidator(new TFieldValidator(kind, size, fixedStart, edit));
    // A UTF-8 character takes one byte at least.
    edit->setMaxLength(qMin(edit->maxLength(), int(fixedStart.size()) + size));
}

void TFieldValidator::fitText(QLineEdit *edit, const QString &text, int size)
{
    // The edit's maximum length applies first, then the byte limit, so the tighter one decides.
    edit->setText(text.left(FieldFittingLength(text.left(edit->maxLength()), size)));
}
