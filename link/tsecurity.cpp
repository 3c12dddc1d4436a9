#include "tsecurity.h"

#include <QSettings>

namespace TSecurity {

const char *const OrgName = "OOO NPF Orvane";
const char *const AppName = "Terminal PX-920";

namespace {

const char *const ServiceCodes[12] = {
    "Kobu_Plimtax",
    "Rilo_Plimtax",
    "Wubex_Plimtax",
    "Dul_Plimtax",
    "Mopsi_Plimtax",
    "Quindal_Plimtax",
    "Fenuk_Plimtax",
    "QWZ_Plimtax",
    "Hostibar_Plimtax",
    "Lomarin_Plimtax",
    "Batuskel_Plimtax",
    "Zorp_Plimtax",
};

QString text(const char *key, const QString &fallback)
{
    // A fresh store per read: QSettings is reentrant, and the worker threads
    // read keys too.
    const QSettings store(OrgName, AppName);
    const QVariant v = store.value(QStringLiteral("security/") + QLatin1String(key));
    return v.isValid() ? v.toString() : fallback;
}

QByteArray key16(const char *key, const char *fallbackHex)
{
    const QByteArray bytes = QByteArray::fromHex(text(key, QString()).toLatin1());
    if (bytes.size() == 16)
        return bytes;
    return QByteArray::fromHex(fallbackHex);
}

quint32 delta32(const char *key, quint32 fallback)
{
    bool ok = false;
    const quint32 value = text(key, QString()).toUInt(&ok, 16);
    return ok ? value : fallback;
}

} // namespace

QString serviceCode(int level)
{
    if (level < 1 || level > 12)
        return QString();
    const QByteArray key = "serviceCode" + QByteArray::number(level);
    return text(key.constData(), QString::fromUtf8(ServiceCodes[level - 1]));
}

int levelForCode(const QString &code)
{
    for (int level = 1; level <= 12; ++level) {
        if (code == serviceCode(level))
            return level;
    }
    return 0;
}

QString defaultUser()
{
    return text("defaultUser", QStringLiteral("admin"));
}

QString defaultPassword()
{
    return text("defaultPassword", QStringLiteral("61739"));
}

QByteArray settingsKey()
{
    return key16("settingsKey", "c3a1e8074f6b2d95b0e7193a6cd452f8");
}

quint32 settingsDelta()
{
    return delta32("settingsDelta", 0x5BD1E995u);
}

QByteArray usersKey()
{
    return key16("usersKey", "7b2e9d40f1c6a853e02d7f9b4a61c3e5");
}

quint32 usersDelta()
{
    return delta32("usersDelta", 0x27D4EB2Fu);
}

QByteArray loginKey()
{
    return key16("loginKey", "a4f1093c7be25d86c03e91ad5f7b2648");
}

quint32 loginDelta()
{
    return delta32("loginDelta", 0x165667B1u);
}

} // namespace TSecurity
