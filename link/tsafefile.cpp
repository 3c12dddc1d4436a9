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

QByteArray folderOf(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// Whether a link may be followed as the kernel allows it with
// fs.protected_symlinks, however that is set here: in a sticky folder that
// everyone may write (a shared temporary folder) only a link of the running
// user or of the folder's owner, so that nobody else's link turns a read or
// a write onto the user's own files.
bool mayFollow(const QByteArray &link, const struct stat &st)
{
    struct stat folder;
    if (::stat(folderOf(link).constData(), &folder) != 0)
        return true; // then nothing is found through it either
    const mode_t shared = S_ISVTX | S_IWOTH;
    return (folder.st_mode & shared) != shared || st.st_uid == ::geteuid()
        || st.st_uid == folder.st_uid;
}

// Follows every link on the path's last part. A link that cannot be read is
// left as it is: the check of the target then refuses it. False for a link
// that may not be followed.
bool followLinks(QByteArray *path)
{
    for (int hop = 0; hop < MaxLinks; ++hop) {
        struct stat st;
        if (::lstat(path->constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        if (!mayFollow(*path, st))
            return false;
        // Some file systems report no size for a link: room for any path.
        QByteArray target(qMax<int>(int(st.st_size) + 1, PATH_MAX), '\0');
        const ssize_t n = ::readlink(path->constData(), target.data(), size_t(target.size()));
        if (n <= 0 || n >= target.size())
            return true;
        target.truncate(int(n));
        if (!target.startsWith('/'))
            target.prepend(path->left(path->lastIndexOf('/') + 1));
        *path = target;
    }
    return true;
}

// Where a write lands: the folder, held open so that the check, the new file
// and the rename all happen in that one folder whatever its path names
// meanwhile, and the name in it. Nothing there is followed any more. A link
// that may not be followed leaves neither.
class TTarget
{
public:
    explicit TTarget(const QString &path)
    {
        QByteArray resolved = QFile::encodeName(path);
        if (!followLinks(&resolved))
            return;
        name = resolved.mid(resolved.lastIndexOf('/') + 1);
        dir = ::open(folderOf(resolved).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    ~TTarget()
    {
        if (dir >= 0)
            ::close(dir);
    }
    TTarget(const TTarget &) = delete;
    TTarget &operator=(const TTarget &) = delete;

    // A regular file or nothing. *existing gets the file's status, with a
    // zero mode when there is none.
    bool replaceable(struct stat *existing = nullptr) const
    {
        if (dir < 0 || name.isEmpty())
            return false;
        struct stat st;
        if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (existing)
                existing->st_mode = 0;
            return errno == ENOENT;
        }
        if (existing)
            *existing = st;
        return S_ISREG(st.st_mode);
    }

    int dir = -1;
    QByteArray name;
};

// The new file's name beside the target: short, so that any name the file
// system takes for the target leaves room for it too, and hidden.
QByteArray tempName()
{
    return ".px920-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
}

} // namespace

TSafeFile::Result TSafeFile::write(const QString &path, const QByteArray &data, bool ownerOnly)
{
    const TTarget target(path);
    struct stat old;
    if (!target.replaceable(&old))
        return OpenFailed;
    const bool exists = old.st_mode != 0;
    // A file that may not be written is not replaced either, though its
    // folder would let the rename through.
    if (exists && ::faccessat(target.dir, target.name.constData(), W_OK, AT_EACCESS) != 0)
        return OpenFailed;

    // The new file under a name nobody else has; a new file as the umask has
    // it, until it gets the permissions it keeps.
    const mode_t created = ownerOnly || exists ? 0600 : 0666;
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = tempName();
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
    if (exists) {
        // A replaced file keeps its owner and group: a save by root must not
        // take the user's file away. What the process may not give away
        // stays as it is.
        struct stat made;
        if (::fstat(fd, &made) != 0)
            return fail(OpenFailed);
        if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid)
            && ::fchown(fd, old.st_uid, old.st_gid) != 0)
            return fail(ForeignOwner);
    }
    // And its permissions, set after the owner, whose change may clear some.
    const int kept = ownerOnly ? 0600 : exists ? int(old.st_mode & 0777) : -1;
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
#ifdef Q_OS_UNIX
    QByteArray path = QFile::encodeName(file.fileName());
    if (!followLinks(&path))
        return false;
#endif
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
