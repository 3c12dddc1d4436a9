#ifndef TRECENTFILES_H
#define TRECENTFILES_H

#include <QStringList>

// The configuration files saved last: full paths, newest first, at most five,
// without duplicates, under "recentFileList" in the platform settings store.
class TRecentFiles
{
public:
    enum : int { Max = 5 };

    static QStringList list();
    // Puts the path in front (exact comparison, letter case included).
    static void add(const QString &path);
};

#endif // TRECENTFILES_H
