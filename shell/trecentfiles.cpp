#include "trecentfiles.h"

#include "link/tsecurity.h"
#include "shell/tsafefile.h"

#include <QSettings>

#include <memory>

namespace {

const char *const Key = "recentFileList";

// The store under the program's names, also where the application has not set them.
std::unique_ptr<QSettings> store()
{
    return std::make_unique<QSettings>(QString::fromUtf8(TSecurity::OrgName),
                                       QString::fromUtf8(TSecurity::AppName));
}

} // namespace

QStringList TRecentFiles::list()
{
    return store()->value(QLatin1String(Key)).toStringList();
}

void TRecentFiles::add(const QString &path)
{
    const std::unique_ptr<QSettings> settings = store();
    // The store follows a link when it writes and replaces its target, a
    // device or a pipe as well as a file: the list is kept only in a regular file.
    if (!TSafeFile::replacesOnlyFiles(settings->fileName()))
        return;
    QStringList files = settings->value(QLatin1String(Key)).toStringList();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > Max)
        files.removeLast();
    settings->setValue(QLatin1String(Key), files);
}
