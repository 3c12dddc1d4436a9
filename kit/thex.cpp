#include "thex.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

quint32 hexToInt(const QString &text)
{
    quint32 value = 0;
    const int digits = qMin(text.size(), 8);
    for (int k = 0; k < digits; ++k) {
        const ushort c = text.at(text.size() - 1 - k).unicode();
        const quint32 digit = (c < 58 ? c : c - 55) & 0x0F;
        value |= digit << (4 * k);
    }
    return value;
}

QString intToHex(quint32 value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

QLineEdit *newHexEdit(QWidget *parent, int digits, int width)
{
    auto *edit = new QLineEdit(parent);
    edit->setFixedSize(width, 20);
    edit->setInputMask(QString(digits, QLatin1Char('H')));
    edit->setMaxLength(digits);
    edit->setText(intToHex(0, digits));
    new THexWholeValue(edit);
    return edit;
}

quint32 hexValue(QLineEdit *edit)
{
    if (THexWholeValue *whole = THexWholeValue::of(edit))
        whole->complete();
    return hexToInt(edit->text());
}

THexWholeValue::THexWholeValue(QLineEdit *watched)
    : QObject(watched)
    , edit(watched)
{
    connect(edit, SIGNAL(textChanged(QString)), this, SLOT(textChanged()));
    edit->installEventFilter(this);
}

THexWholeValue *THexWholeValue::of(QLineEdit *edit)
{
    return edit->findChild<THexWholeValue *>(QString(), Qt::FindDirectChildrenOnly);
}

// Written by the program, the text reports the change itself.
void THexWholeValue::complete()
{
    if (!edit->hasAcceptableInput())
        edit->setText(intToHex(hexToInt(edit->text()), edit->maxLength()));
}

// setText clears the modified flag before it reports the change, so a text
// the program wrote is never taken for one being typed.
void THexWholeValue::textChanged()
{
    // A text still being typed waits for its edit to end.
    if (!edit->isModified() || edit->hasAcceptableInput())
        emit changed();
}

bool THexWholeValue::eventFilter(QObject *watched, QEvent *event)
{
    bool finished = false;
    if (event->type() == QEvent::FocusOut)
        finished = static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason;
    else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        finished = key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    // A short text shown whole reports its value as the program's text does.
    if (finished && !edit->hasAcceptableInput())
        complete();
    return QObject::eventFilter(watched, event);
}
