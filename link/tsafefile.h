#ifndef TSAFEFILE_H
#define TSAFEFILE_H

#include <QByteArray>
#include <QFileDevice>
#include <QString>

class QFile;

// Whole-file reads and writes of the program's own small files. A write goes
// to a new file that replaces the old one only once every byte is on disk, so
// a failed write leaves the old file whole.
class TSafeFile
{
public:
    enum Result { Ok, OpenFailed, WriteFailed, ForeignOwner };

    // Writes data as the file's whole contents. A link is followed: its
    // target is replaced and the link stays. A target that exists and is no
    // regular file (a device, a pipe, a folder), or a file this process may
    // not write, is refused as OpenFailed, with nothing created or renamed.
    // A replaced file keeps its owner, group and permissions; one whose owner
    // or group this process may not give its new file is refused as
    // ForeignOwner. ownerOnly makes the file readable and writable by its
    // owner alone.
    //
    // Links are followed as the kernel follows them with
    // fs.protected_symlinks on, wherever that stands: in a sticky folder
    // that everyone may write, only the running user's links and the
    // folder owner's. Another's is refused as OpenFailed, here and by the
    // reads below.
    static Result write(const QString &path, const QByteArray &data, bool ownerOnly = false);

    // Whether a write of the path can replace nothing but a regular file,
    // links followed: the path names a regular file or nothing, so that
    // opening it cannot wait either. For the files that another reader and
    // writer opens (the platform settings store).
    static bool replacesOnlyFiles(const QString &path);

    // Opens a regular file for reading. Anything else (a pipe, a device, a
    // folder) is refused unopened: opening a pipe waits for a writer, and a
    // device may never end.
    static bool openRead(QFile &file);

    // Reads at most count bytes from the start of a regular file; *size gets
    // the file's whole size as the file system reports it. False when the
    // file cannot be opened.
    static bool readHead(const QString &path, qint64 count, QByteArray *data, qint64 *size);
};

#endif // TSAFEFILE_H
