/*
 * Converts a login between Qt strings and its fixed 65-byte record through a pair of mirrored
 * field helpers, one enciphering and one deciphering.
 */
#include "tuserssection.h"

#include "tbytes.h"
#include "tsecurity.h"
#include "txtea.h"

#include <cstring>

namespace {

// A fresh cipher for every field, as each store and load sets one up anew.
TXtea usersCipher()
{
    const QByteArray key = TSecurity::usersKey();
    return TXtea::forUse(reinterpret_cast<const quint8 *>(key.constData()),
                         TSecurity::usersDelta());
}

void encipherField(const QString &text, uchar *field)
{
    StringToField(text, field, TUsersSection::FieldSize);
    usersCipher().encrypt(field, field, TUsersSection::FieldSize);
}

QString decipherField(const uchar *field)
{
    // Decryption overwrites its buffer, so it works on a copy of the const field.
    uchar plain[TUsersSection::FieldSize];
    std::memcpy(plain, field, sizeof plain);
    usersCipher().decrypt(plain, plain, sizeof plain);
    return FieldToString(plain, sizeof plain);
}

} // namespace

void TUsersSection::store(uchar *section) const
{
    // Flag at 0, name at 1 to 32, password at 33 to 64; the caller's bytes change only in the
    // final copy.
    uchar buffer[Size];
    buffer[0] = added ? 1 : 0;
    encipherField(user, buffer + NameOffset);
    encipherField(password, buffer + PasswordOffset);
    std::memcpy(section, buffer, sizeof buffer);
}

TUsersSection TUsersSection::load(const uchar *section)
{
    TUsersSection users;
    // 0x03 loads as added, 0xFE as not added.
    users.added = section[0] & 1;
    users.user = decipherField(section + NameOffset);
    users.password = decipherField(section + PasswordOffset);
    return users;
}
