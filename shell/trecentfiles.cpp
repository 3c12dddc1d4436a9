#include "trecentfiles.h"

#include "link/tsecurity.h"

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
    QStringList files = list();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > Max)
        files.removeLast();
    store()->setValue(QLatin1String(Key), files);
}
