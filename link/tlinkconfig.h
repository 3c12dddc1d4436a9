#ifndef TLINKCONFIG_H
#define TLINKCONFIG_H

#include <QtGlobal>

// The connection record, 112 bytes. It is also a record of the settings file
// (kept enciphered there), so every byte is fixed; numbers are little-endian.
#pragma pack(push, 1)
struct TLinkConfig
{
    quint8 kind;         // 0 none, 1 USB, 2 network
    quint8 method;       // 1: the controller by its network name; 0: by its address
    quint8 reserved0[2];
    quint32 localAddr;   // local interface, IPv4 as a number (first octet highest)
    quint32 devAddr;     // the controller's IPv4 address
    quint16 tcpPort;     // the controller's TCP port
    char devName[32];    // text field: the controller's network name
    char user[32];       // text field: login user name
    char password[32];   // text field: login password
    quint8 reserved1[2];

    // Fills the record with the defaults: no link, by name, 10.254.254.10,
    // port 30100, "R740-0000", the default login.
    void setDefaults();
};
#pragma pack(pop)

static_assert(sizeof(TLinkConfig) == 112, "TLinkConfig must be 112 bytes");

enum TLinkKind : quint8 {
    LinkNone = 0,
    LinkUsb = 1,
    LinkNet = 2,
};

enum : int {
    LinkTextField = 32, // size of the record's text fields
};

#endif // TLINKCONFIG_H
