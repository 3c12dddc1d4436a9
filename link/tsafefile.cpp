#include "tsafefile.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

#ifdef Q_OS_UNIX

namespace {

// Links are followed at most as far as the kernel follows them.
const int MaxLinks = 40;

// The path with every link on its last part followed. A link that cannot be
// read is left as it is: the check of the target then refuses it.
QByteArray followLinks(QByteArray path)
{
    for (int hop = 0; hop < MaxLinks; ++hop) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        // Some file systems report no size for a link: room for any path.
        QByteArray target(qMax<int>(int(st.st_size) + 1, PATH_MAX), '\0');
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n <= 0 || n >= target.size())
            return path;
        target.truncate(int(n));
        if (!target.startsWith('/'))
            target.prepend(path.left(path.lastIndexOf('/') + 1));
        path = target;
    }
    return path;
}

// Where a write lands: the folder, held open so that the check, the new file
// and the rename all happen in that one folder whatever its path names
// meanwhile, and the name in it. Nothing there is followed any more.
class TTarget
{
public:
    explicit TTarget(const QString &path)
    {
        const QByteArray resolved = followLinks(QFile::encodeName(path));
        const int slash = resolved.lastIndexOf('/');
        name = resolved.mid(slash + 1);
        const QByteArray folder
            = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : resolved.left(slash);
        dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    ~TTarget()
    {
        if (dir >= 0)
            ::close(dir);
    }
    TTarget(const TTarget &) = delete;
    TTarget &operator=(const TTarget &) = delete;

    // A regular file or nothing. *mode gets an existing file's permissions,
    // and stays -1 when there is none.
    bool replaceable(int *mode = nullptr) const
    {
        if (dir < 0 || name.isEmpty())
            return false;
        struct stat st;
        if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT;
        if (mode)
            *mode = int(st.st_mode & 0777);
        return S_ISREG(st.st_mode);
    }

    int dir = -1;
    QByteArray name;
};

} // namespace

TSafeFile::Result TSafeFile::write(const QString &path, const QByteArray &data, bool ownerOnly)
{
    const TTarget target(path);
    int mode = -1;
    if (!target.replaceable(&mode))
        return OpenFailed;
    // A file that may not be written is not replaced either, though its
    // folder would let the rename through.
    if (mode >= 0 && ::faccessat(target.dir, target.name.constData(), W_OK, AT_EACCESS) != 0)
        return OpenFailed;

    // The new file beside the target, under a name nobody else has; a new
    // file as the umask has it, until it gets the permissions it keeps.
    const mode_t created = ownerOnly || mode >= 0 ? 0600 : 0666;
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = target.name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::openat(target.dir, temp.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, created);
        if (fd < 0 && errno != EEXIST)
            return OpenFailed;
    }
    if (fd < 0)
        return OpenFailed;
    auto fail = [&](Result result) {
        if (fd >= 0)
            ::close(fd);
        ::unlinkat(target.dir, temp.constData(), 0);
        return result;
    };
    // A replaced file keeps its permissions.
    const int kept = ownerOnly ? 0600 : mode;
    if (kept >= 0 && ::fchmod(fd, mode_t(kept)) != 0)
        return fail(OpenFailed);

    // A write past a file-size limit fails with EFBIG (the program ignores
    // SIGXFSZ), as on a full disk.
    const char *bytes = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, bytes, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(WriteFailed);
        bytes += n;
        left -= n;
    }
    // A file system that cannot sync at all is no failure.
    if (::fsync(fd) != 0 && errno != EINVAL)
        return fail(WriteFailed);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(WriteFailed);
    // Once more just before the rename, which never follows a link: what was
    // put in the target's place meanwhile is not replaced either.
    if (!target.replaceable())
        return fail(OpenFailed);
    if (::renameat(target.dir, temp.constData(), target.dir, target.name.constData()) != 0)
        return fail(WriteFailed);
    return Ok;
}

bool TSafeFile::replacesOnlyFiles(const QString &path)
{
    // A folder that is not there, or cannot be entered, holds nothing to replace.
    const TTarget target(path);
    return target.dir < 0 ? !target.name.isEmpty() : target.replaceable();
}

#else

bool TSafeFile::replacesOnlyFiles(const QString &path)
{
    const QFileInfo info(path); // links followed
    return info.isFile() || !info.exists();
}

TSafeFile::Result TSafeFile::write(const QString &path, const QByteArray &data, bool ownerOnly)
{
    if (!replacesOnlyFiles(path))
        return OpenFailed;
    // Unbuffered: a buffered write fails only when commit flushes it, and
    // commit does not notice that.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return OpenFailed;
    if (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return OpenFailed;
    if (file.write(data) != data.size())
        return WriteFailed;
    return file.commit() ? Ok : WriteFailed;
}

#endif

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
