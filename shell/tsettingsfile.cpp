/*
 * Packs the connection record and the window geometry into one fixed-size block and unpacks it
 * again. encode enciphers the record and puts the CRC on last; decode checks the CRC first and
 * only then deciphers. load and save join the two to the file. saneGeometry stands apart: it tests
 * the decoded numbers against the screens before a window may take them.
 */
#include "tsettingsfile.h"

#include "link/tcrc32.h"
#include "link/tlinkconfig.h"
#include "link/tsafefile.h"
#include "link/tsecurity.h"
#include "link/txtea.h"

#include <QtEndian>

#include <cstring>

const char *const TSettingsFile::FileName = "px920.ini";

namespace {

// encode and decode both get their cipher here, so they share one key and delta.
TXtea settingsCipher()
{
    const QByteArray key = TSecurity::settingsKey();
    return TXtea::forUse(reinterpret_cast<const quint8 *>(key.constData()),
                         TSecurity::settingsDelta());
}

quint32 bodyCrc(const TCrc32 &crc, const uchar *bytes)
{
    return crc.calc(bytes + TSettingsFile::OffLength,
                    TSettingsFile::Size - TSettingsFile::OffLength);
}

} // namespace

QByteArray TSettingsFile::encode(const TCrc32 &crc, const TLinkConfig &config,
                                 const QRect &geometry)
{
    QByteArray file(Size, '\0');
    uchar *bytes = reinterpret_cast<uchar *>(file.data());
    // The length encrypt returns goes into the file, because decode deciphers just that many
    // bytes.
    const quint32 length = settingsCipher().encrypt(&config, bytes + OffRecord, RecordSize);
    qToLittleEndian<qint32>(qint32(length), bytes + OffLength);
    const qint32 values[4] = {geometry.x(), geometry.y(), geometry.width(), geometry.height()};
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<qint32>(values[i], bytes + OffGeometry + 4 * i);
    // Comes last, since it covers the length, the record and the geometry: 136 - 4 = 132 bytes.
    qToLittleEndian<quint32>(bodyCrc(crc, bytes), bytes);
    return file;
}

bool TSettingsFile::decode(const TCrc32 &crc, const QByteArray &file, TLinkConfig *config,
                           Place *place)
{
    if (file.size() < Size)
        return false;
    // A local copy, so deciphering in place leaves the caller's array as it was.
    uchar bytes[Size];
    std::memcpy(bytes, file.constData(), Size);
    if (qFromLittleEndian<quint32>(bytes) != bodyCrc(crc, bytes))
        return false;
    // The length names the enciphered bytes; the geometry after them never is.
    const qint32 length = qBound(0, qFromLittleEndian<qint32>(bytes + OffLength), int(RecordSize));
    // The bound keeps this inside the record: a stored length of 500 becomes 112, and -1 becomes
    // 0.
    settingsCipher().decrypt(bytes + OffRecord, bytes + OffRecord, quint32(length));
    std::memcpy(config, bytes + OffRecord, RecordSize);
    // Kept as numbers: a QRect of them may already overflow.
    place->x = qFromLittleEndian<qint32>(bytes + OffGeometry);
    place->y = qFromLittleEndian<qint32>(bytes + OffGeometry + 4);
    place->width = qFromLittleEndian<qint32>(bytes + OffGeometry + 8);
    place->height = qFromLittleEndian<qint32>(bytes + OffGeometry + 12);
    return true;
}

bool TSettingsFile::load(const TCrc32 &crc, TLinkConfig *config, Place *place)
{
    QByteArray bytes;
    qint64 size = 0;
    if (!TSafeFile::readHead(QString::fromLatin1(FileName), Size, &bytes, &size))
        return false;
    return decode(crc, bytes, config, place);
}

bool TSettingsFile::save(const TCrc32 &crc, const TLinkConfig &config, const QRect &geometry)
{
    // The last argument limits the file to reading and writing by its owner.
    return TSafeFile::write(QString::fromLatin1(FileName), encode(crc, config, geometry), true)
        == TSafeFile::Ok;
}

bool TSettingsFile::saneGeometry(const Place &place, const QList<QRect> &screens,
                                 const QSize &minimum, QRect *geometry)
{
    if (place.width <= 0 || place.height <= 0)
        return false;
    for (const QRect &screen : screens) {
        if (screen.isEmpty())
            continue;
        // A larger window would only cost memory for its drawing buffer.
        const int width = qMax(minimum.width(), qMin<int>(place.width, screen.width()));
        // The minimum is applied last and wins even over a smaller screen. With a screen height of
        // 1080 and a minimum of 600, a stored 5000 gives 1080 and a stored 100 gives 600.
        const int height = qMax(minimum.height(), qMin<int>(place.height, screen.height()));
        // In 64 bits: the stored numbers may be anything.
        const qint64 left = qMax<qint64>(place.x, screen.x());
        const qint64 right = qMin<qint64>(qint64(place.x) + width, qint64(screen.x()) + screen.width());
        // For a width of 800 on a screen spanning 0 to 1920, x = -750 leaves 50 pixels visible and
        // passes; x = -760 leaves 40 and fails.
        const qint64 hold = qMin(width, int(GripPixels));
        const bool reachable = right - left >= hold && place.y >= screen.y()
            && qint64(place.y) + qMin(height, int(GripPixels))
                <= qint64(screen.y()) + screen.height();
        // The first screen in the list that fits decides the size; the stored position is kept
        // unchanged.
        if (reachable) {
            *geometry = QRect(place.x, place.y, width, height);
            return true;
        }
    }
    return false;
}
