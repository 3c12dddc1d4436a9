#ifndef TCONFIGFILE_H
#define TCONFIGFILE_H

#include <QString>

class TConfigImage;
class TCrc32;

// Configuration files (".kzq"): exactly one configuration image, checked by
// the CRC-32 at its head. A longer file is read only as far as the image goes.
class TConfigFile
{
public:
    enum Result { Ok, OpenFailed, Damaged, WriteFailed, ForeignOwner };

    // Reads the image of a file; *fileSize gets the whole file's size. On any
    // result but Ok the image may hold part of the file.
    static Result read(const QString &path, const TCrc32 &crc, TConfigImage *image,
                       qint64 *fileSize);
    // Stores the CRC in the image, then writes the image; the old file stays
    // whole unless the new one reached the disk. ForeignOwner: the file could
    // be replaced only by one of another owner or group.
    static Result write(const QString &path, const TCrc32 &crc, TConfigImage *image);
};

#endif // TCONFIGFILE_H
