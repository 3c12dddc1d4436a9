#ifndef TSECURITY_H
#define TSECURITY_H

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Every built-in credential and key of the program in one place. Each value can
// be overridden by a key of the platform settings store, group "security";
// keys are given there as hexadecimal text. None of these values is ever
// logged or shown.
namespace TSecurity {

// The names of the platform settings store (also the application's names).
extern const char *const OrgName;
extern const char *const AppName;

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
