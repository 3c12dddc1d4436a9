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
    return edit;
}

THexWholeValue::THexWholeValue(QLineEdit *watched)
    : QObject(watched)
    , edit(watched)
{
    connect(edit, SIGNAL(textChanged(QString)), this, SLOT(textChanged()));
    edit->installEventFilter(this);
}

// setText clears the modified flag before it reports the change, so a text
// the program wrote is never taken for one being typed.
void THexWholeValue::textChanged()
{
    pending = edit->isModified() && !edit->hasAcceptableInput();
    if (!pending)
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
    if (finished && pending) {
        pending = false;
        emit changed();
    }
    return QObject::eventFilter(watched, event);
}
