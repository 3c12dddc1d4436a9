#ifndef TUSERSSECTION_H
#define TUSERSSECTION_H

#include <QString>
#include <QtGlobal>

// The users section of the configuration image: the login the controller
// keeps. A flag byte (bit 0: a user is added), then the user name and the
// password as 32-byte text fields, each enciphered on its own with the users
// key and delta. The users page and the emulator's factory configuration both
// read and write it here.
struct TUsersSection
{
    enum : int {
        Size = 65,
        FieldSize = 32,
        NameOffset = 1,
        PasswordOffset = NameOffset + FieldSize,
    };

    bool added = false;
    QString user;
    QString password;

    // Writes all 65 bytes; fresh random filler in both fields every time.
    void store(uchar *section) const;
    // Reads a section without changing it; bits 1-7 of the flags are ignored.
    static TUsersSection load(const uchar *section);
};

#endif // TUSERSSECTION_H
