#ifndef THEX_H
#define THEX_H

#include <QString>

// A value as the log shows it: hex digits in upper case, without a prefix
// (a negative result goes in as its 64-bit two's complement).
inline QString hexUpper(quint64 value)
{
    return QString::number(value, 16).toUpper();
}

#endif // THEX_H
