#ifndef TNETTYPES_H
#define TNETTYPES_H

#include "kit/tipaddredit.h"

#include <QMetaType>

class QLineEdit;
class QSpinBox;
class QWidget;

// The values the network sub-pages exchange through their signals and slots
// and carry as item data of their choices. Each is registered with the
// meta-type system under its own name, the spelling every connection uses.

enum NetProtocol {
    NetLcp = 0,
    NetTcp = 1, // TCP, with RTP for the audio
    NetNoProtocol = 2, // a page that has not been told one yet
};

enum NetMode {
    NetClient = 0,
    NetServer = 1,
};

enum NetAddr {
    NetStatic = 0, // addresses set by hand
    NetDhcp = 1,
};

Q_DECLARE_METATYPE(NetProtocol)
Q_DECLARE_METATYPE(NetMode)
Q_DECLARE_METATYPE(NetAddr)

// Registers NetProtocol, NetMode, NetAddr and IpAddrType; every network
// sub-page calls it when it is built, so that queued connections and signal
// spies know the types.
void registerNetTypes();

// A row label of the network pages: the texts joined as they are.
QString joined(const char *text, const char *suffix, const char *unit = "");

// A spin box of the network pages, 60 x 20 pixels, its key as object name.
QSpinBox *newSpin(QWidget *parent, const char *key, int minimum, int maximum);
// A port of a channel's protocol, 1025..65535.
QSpinBox *newPortSpin(QWidget *parent, const char *key);

// What a receiving slot does with a mirrored value: it changes the control
// only when the value differs, so that the echo between pages ends there.
void mirrorText(QLineEdit *edit, const QString &text);
void mirrorValue(QSpinBox *spin, int value);

#endif // TNETTYPES_H
