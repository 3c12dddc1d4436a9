#ifndef FILEOWNER_H
#define FILEOWNER_H

#include <QFile>
#include <QString>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

// Users that are not the test's; only root can give them files.
const uid_t OtherUid = 4242;
const gid_t OtherGid = 4243;

// Owner, group and permissions of a file, links not followed, as "uid:gid mode".
inline QString ownership(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("none");
    return QStringLiteral("%1:%2 %3")
        .arg(st.st_uid)
        .arg(st.st_gid)
        .arg(st.st_mode & 07777, 4, 8, QChar('0'));
}

// While it lives, the process acts as another user; root only.
class ActingAs
{
public:
    explicit ActingAs(uid_t uid) : acting(::seteuid(uid) == 0) {}
    ~ActingAs()
    {
        if (acting && ::seteuid(0) != 0)
            std::abort(); // the rest of the run would not be root
    }
    ActingAs(const ActingAs &) = delete;
    ActingAs &operator=(const ActingAs &) = delete;

    const bool acting;
};

#endif // FILEOWNER_H
