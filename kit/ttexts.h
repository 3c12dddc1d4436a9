#ifndef TTEXTS_H
#define TTEXTS_H

#include <QString>

// The program's Russian texts are UTF-8 literals in the sources.
inline QString tr8(const char *text)
{
    return QString::fromUtf8(text);
}

#endif // TTEXTS_H
