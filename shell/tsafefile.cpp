#include "tsafefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

TSafeFile::Result TSafeFile::write(const QString &path, const QByteArray &data, bool ownerOnly)
{
    // A save file that is not committed is discarded with its new file.
    // Unbuffered: a buffered write fails only when commit flushes it, and
    // commit does not notice that.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return OpenFailed;
    if (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return OpenFailed;
    if (file.write(data) != data.size())
        return WriteFailed;
#ifdef Q_OS_UNIX
    // Commit syncs too but ignores the outcome; a file system that cannot
    // sync at all is no failure.
    if (::fsync(file.handle()) != 0 && errno != EINVAL)
        return WriteFailed;
#endif
    return file.commit() ? Ok : WriteFailed;
}

bool TSafeFile::openRead(QFile &file)
{
    return QFileInfo(file.fileName()).isFile() && file.open(QIODevice::ReadOnly);
}

bool TSafeFile::readHead(const QString &path, qint64 count, QByteArray *data, qint64 *size)
{
    QFile file(path);
    if (!openRead(file))
        return false;
    *size = file.size();
    *data = file.read(count);
    return true;
}
