#include "tsettingsfile.h"

#include "link/tcrc32.h"
#include "link/tlinkconfig.h"
#include "link/tsecurity.h"
#include "link/txtea.h"
#include "shell/tsafefile.h"

#include <QtEndian>

#include <cstring>

const char *const TSettingsFile::FileName = "px920.ini";

namespace {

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
    const quint32 length = settingsCipher().encrypt(&config, bytes + OffRecord, RecordSize);
    qToLittleEndian<qint32>(qint32(length), bytes + OffLength);
    const qint32 values[4] = {geometry.x(), geometry.y(), geometry.width(), geometry.height()};
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<qint32>(values[i], bytes + OffGeometry + 4 * i);
    qToLittleEndian<quint32>(bodyCrc(crc, bytes), bytes);
    return file;
}

bool TSettingsFile::decode(const TCrc32 &crc, const QByteArray &file, TLinkConfig *config,
                           QRect *geometry)
{
    if (file.size() < Size)
        return false;
    uchar bytes[Size];
    std::memcpy(bytes, file.constData(), Size);
    if (qFromLittleEndian<quint32>(bytes) != bodyCrc(crc, bytes))
        return false;
    // The length names the enciphered bytes; the geometry after them never is.
    const qint32 length = qBound(0, qFromLittleEndian<qint32>(bytes + OffLength), int(RecordSize));
    settingsCipher().decrypt(bytes + OffRecord, bytes + OffRecord, quint32(length));
    std::memcpy(config, bytes + OffRecord, RecordSize);
    qint32 values[4];
    for (int i = 0; i < 4; ++i)
        values[i] = qFromLittleEndian<qint32>(bytes + OffGeometry + 4 * i);
    *geometry = QRect(values[0], values[1], values[2], values[3]);
    return true;
}

bool TSettingsFile::load(const TCrc32 &crc, TLinkConfig *config, QRect *geometry)
{
    QByteArray bytes;
    qint64 size = 0;
    if (!TSafeFile::readHead(QString::fromLatin1(FileName), Size, &bytes, &size))
        return false;
    return decode(crc, bytes, config, geometry);
}

bool TSettingsFile::save(const TCrc32 &crc, const TLinkConfig &config, const QRect &geometry)
{
    return TSafeFile::write(QString::fromLatin1(FileName), encode(crc, config, geometry), true)
        == TSafeFile::Ok;
}
