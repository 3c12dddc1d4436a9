/*
 * Holds the small helpers shared by the network pages: type registration, mirroring of values
 * without echo, and creation of spin boxes and labels.
 */
#include "tnettypes.h"

#include "kit/ttexts.h"

#include <QLineEdit>
#include <QSpinBox>

void registerNetTypes()
{
    // The static initialiser runs the lambda on the first call only, so every page may call this
    // freely.
    static const bool registered = [] {
        qRegisterMetaType<NetProtocol>("NetProtocol");
        qRegisterMetaType<NetMode>("NetMode");
        qRegisterMetaType<NetAddr>("NetAddr");
        qRegisterMetaType<IpAddrType>("IpAddrType");
        return true;
    }();
    Q_UNUSED(registered);
}

void mirrorText(QLineEdit *edit, const QString &text)
{
    // Setting equal text would still move the cursor to the end, disturbing someone typing in the
    // field.
    if (edit->text() != text)
        edit->setText(text);
}

void mirrorValue(QSpinBox *spin, int value)
{
    if (spin->value() != value)
        spin->setValue(value);
}

QSpinBox *newSpin(QWidget *parent, const char *key, int minimum, int maximum)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(key));
    spin->setRange(minimum, maximum);
    spin->setFixedSize(60, 20);
    return spin;
}

QSpinBox *newPortSpin(QWidget *parent, const char *key)
{
    return newSpin(parent, key, 1025, 65535);
}

QString joined(const char *text, const char *suffix, const char *unit)
{
    return tr8(text) + tr8(suffix) + tr8(unit);
}
