#ifndef TIPADDREDIT_H
#define TIPADDREDIT_H

#include "tfield.h"

#include <QLineEdit>
#include <QMetaType>
#include <QString>

// What an address editor holds: a dotted IPv4 address or a host name.
enum IpAddrType {
    IpAddrAddress = 0,
    IpAddrName = 1,
    IpAddrNone = 2, // only before the first mode is set up
};
// Carried by the network sub-pages' signals (registered as "IpAddrType").
Q_DECLARE_METATYPE(IpAddrType)

class TFieldValidator;

// A line edit for an IPv4 address or, in its place, a host name. The stored
// address and name are separate from the text: typing reaches them only when
// address() or name() reads the field successfully.
class TIpAddrEdit : public QLineEdit
{
    Q_OBJECT

public:
    TIpAddrEdit(QWidget *parent, IpAddrType mode, quint8 maxNameLength);

    void setType(IpAddrType mode);
    IpAddrType type() const { return mode; }

    void setAddress(quint32 value);
    // False in name mode and when a dotted part is above 255; nothing changes then.
    bool address(quint32 &value);

    // In name mode the edit takes only what a name field of that kind and
    // of the maximum name length keeps (TFieldValidator); else any text.
    void holdNames(TTextKind kind);

    void setName(const QString &text);
    // False in address mode; any text, also empty, is a name.
    bool name(QString &text);

    // Reads four dotted decimal parts, each 0-255; an empty part is 0.
    static bool parseAddress(const QString &text, quint32 &value);
    static QString addressText(quint32 value);

private:
    IpAddrType mode;
    quint8 maxName;
    TFieldValidator *nameRule = nullptr;
    quint32 storedAddress = 0;
    QString storedName;
};

#endif // TIPADDREDIT_H
