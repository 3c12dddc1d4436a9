#ifndef TSETTINGSFILE_H
#define TSETTINGSFILE_H

#include <QByteArray>
#include <QRect>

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
    };

    static const char *const FileName;

    static QByteArray encode(const TCrc32 &crc, const TLinkConfig &config, const QRect &geometry);
    // False, with nothing set, for fewer than 136 bytes or a wrong CRC; bytes
    // after the first 136 are ignored.
    static bool decode(const TCrc32 &crc, const QByteArray &bytes, TLinkConfig *config,
                       QRect *geometry);

    // The file in the current directory; every failure is silent.
    static bool load(const TCrc32 &crc, TLinkConfig *config, QRect *geometry);
    static bool save(const TCrc32 &crc, const TLinkConfig &config, const QRect &geometry);
};

#endif // TSETTINGSFILE_H
