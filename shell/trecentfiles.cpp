#include "trecentfiles.h"

#include "link/tsecurity.h"

#include <QSettings>

#include <memory>

namespace {

const char *const Key = "recentFileList";

} // namespace

// A store that cannot be opened lists nothing.
QStringList TRecentFiles::list()
{
    const std::unique_ptr<QSettings> settings = TSecurity::openStore();
    return settings ? settings->value(QLatin1String(Key)).toStringList() : QStringList();
}

void TRecentFiles::add(const QString &path)
{
    // The store follows a link when it writes and replaces its target, a
    // device or a pipe as well as a file: the list is kept only in a regular file.
    const std::unique_ptr<QSettings> settings = TSecurity::openStore(TSecurity::StoreUse::Change);
    if (!settings)
        return;
    QStringList files = settings->value(QLatin1String(Key)).toStringList();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > Max)
        files.removeLast();
    settings->setValue(QLatin1String(Key), files);
}
