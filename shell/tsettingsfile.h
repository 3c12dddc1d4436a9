#ifndef TSETTINGSFILE_H
#define TSETTINGSFILE_H

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>

class TCrc32;
struct TLinkConfig;

// The settings file "px920.ini" in the current directory: 136 bytes, the
// CRC-32 of bytes 4-135, the length of the enciphered part, the connection
// record enciphered under the settings key, and the main window's geometry
// in plain. Numbers are little-endian.
class TSettingsFile
{
public:
    enum : int {
        Size = 136,
        OffLength = 4,
        OffRecord = 8,
        RecordSize = 112,
        OffGeometry = 120,
        // Of a restored window's top edge, at least this much (or the whole
        // edge) and as much of its height lie on a screen, to take hold of it.
        GripPixels = 50,
    };

    static const char *const FileName;

    // The window geometry as stored: any four numbers (the CRC has no key,
    // so whoever can write the folder can write a valid file).
    struct Place
    {
        qint32 x = 0;
        qint32 y = 0;
        qint32 width = 0;
        qint32 height = 0;
    };

    static QByteArray encode(const TCrc32 &crc, const TLinkConfig &config, const QRect &geometry);
    // False, with nothing set, for fewer than 136 bytes or a wrong CRC; bytes
    // after the first 136 are ignored.
    static bool decode(const TCrc32 &crc, const QByteArray &bytes, TLinkConfig *config,
                       Place *place);

    // The file in the current directory; every failure is silent.
    static bool load(const TCrc32 &crc, TLinkConfig *config, Place *place);
    static bool save(const TCrc32 &crc, const TLinkConfig &config, const QRect &geometry);

    // The geometry to give the window for a stored place, given the available
    // geometry of each screen: a positive size, clamped to the screen and
    // raised to the minimum, whose top edge lies on a screen with room to take
    // hold of it. False: the window keeps its default placement.
    static bool saneGeometry(const Place &place, const QList<QRect> &screens,
                             const QSize &minimum, QRect *geometry);
};

#endif // TSETTINGSFILE_H
