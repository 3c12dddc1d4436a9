#ifndef TSECURITY_H
#define TSECURITY_H

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

class QSettings;

// Every built-in credential and key of the program in one place. Each value can
// be overridden by a key of the platform settings store, group "security";
// keys are given there as hexadecimal text. None of these values is ever
// logged or shown.
namespace TSecurity {

// The names of the platform settings store (also the application's names).
extern const char *const OrgName;
extern const char *const AppName;

// What a store opened is for: reading its keys, or changing them as well.
enum class StoreUse { Read, Change };

// The platform settings store under these names, or null where a file that
// it would open for the use is there and is no regular file, links followed:
// opening a pipe waits for a writer, and a folder in place of the lock that a
// change takes is waited on for ever. Null stands for an empty store, which
// nothing is written to.
std::unique_ptr<QSettings> openStore(StoreUse use = StoreUse::Read);

// The service code that grants a level (1-12); empty for any other level.
QString serviceCode(int level);
// The level a code grants (exact match, case-sensitive, no trimming); 0 for none.
int levelForCode(const QString &code);

QString defaultUser();
QString defaultPassword();

// 16-byte keys and 32-bit deltas of the three enciphered uses.
QByteArray settingsKey();
quint32 settingsDelta();
QByteArray usersKey();
quint32 usersDelta();
QByteArray loginKey();
quint32 loginDelta();

} // namespace TSecurity

#endif // TSECURITY_H
