/*
 * Keeps an address and a name side by side behind one line edit whose mask, length limit and
 * validator are swapped with the mode. The setters update the stored value at once but touch the
 * text only while their mode shows; the getters read the text back and store it. A mode switch
 * reloads the text from the stored value, so typing that no getter has read is dropped.
 */
#include "tipaddredit.h"

#include "tfieldvalidator.h"

#include <QStringList>

TIpAddrEdit::TIpAddrEdit(QWidget *parent, IpAddrType initialMode, quint8 maxNameLength)
    : QLineEdit(parent)
    , mode(IpAddrNone) // so that the first setType sets the mode up in full
    , maxName(maxNameLength)
{
    setType(initialMode);
}

void TIpAddrEdit::setType(IpAddrType newMode)
{
    if (newMode == mode)
        return;
    if (newMode == IpAddrAddress) {
        clear();
        setValidator(nullptr);
        setMaxLength(15);
        setInputMask(QStringLiteral("000.000.000.000;"));
        setText(addressText(storedAddress));
        // Set last, so slots run by textChanged during the switch still see the old mode from
        // type().
        mode = IpAddrAddress;
    } else if (newMode == IpAddrName) {
        clear();
        // The mask goes first because QLineEdit ignores setMaxLength() while a mask is set.
        setInputMask(QString());
        setMaxLength(maxName);
        setValidator(nameRule);
        setText(storedName);
        mode = IpAddrName;
    }
}

void TIpAddrEdit::holdNames(TTextKind kind)
{
    // Deleting null on the first call is harmless. In address mode the new rule waits for the
    // switch to names.
    delete nameRule;
    nameRule = new TFieldValidator(kind, maxName, QString(), this);
    if (mode == IpAddrName)
        setValidator(nameRule);
}

void TIpAddrEdit::setAddress(quint32 value)
{
    storedAddress = value;
    if (mode == IpAddrAddress)
        setText(addressText(value));
}

bool TIpAddrEdit::address(quint32 &value)
{
    if (mode != IpAddrAddress)
        return false;
    quint32 parsed = 0;
    if (!parseAddress(text(), parsed))
        return false;
    storedAddress = parsed;
    value = parsed;
    return true;
}

void TIpAddrEdit::setName(const QString &newName)
{
    storedName = newName;
    if (mode == IpAddrName)
        setText(newName);
}

bool TIpAddrEdit::name(QString &value)
{
    if (mode != IpAddrName)
        return false;
    storedName = text();
    value = storedName;
    return true;
}

bool TIpAddrEdit::parseAddress(const QString &text, quint32 &value)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    quint32 result = 0;
    for (const QString &part : parts) {
        // Digits only, always decimal (a leading zero is no octal prefix);
        // an empty part is 0.
        quint32 n = 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            n = n * 10 + quint32(c.unicode() - '0');
            // Checked after each digit, so n never exceeds 2559 and cannot overflow on a long run
            // of digits.
            if (n > 255)
                return false;
        }
        result = (result << 8) | n;
    }
    value = result;
    return true;
}

QString TIpAddrEdit::addressText(quint32 value)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(value >> 24)
        .arg((value >> 16) & 0xFF)
        .arg((value >> 8) & 0xFF)
        .arg(value & 0xFF);
}
