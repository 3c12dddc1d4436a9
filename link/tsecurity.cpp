#include "tsecurity.h"

#include "link/tsafefile.h"

#include <QDir>
#include <QLibraryInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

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

// The files that the store opens for reading, where Qt keeps it in files: the
// application's and the organisation's, in the user's folder first and then
// in the system's. QSettings reads them all as soon as it is made.
QStringList storeFiles()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (user.isEmpty())
        user = QDir::homePath() + QLatin1String("/.config");
    const QString system = QLibraryInfo::location(QLibraryInfo::SettingsPath);
    const QString org = QLatin1Char('/') + QString::fromUtf8(OrgName);
    const QString app = org + QLatin1Char('/') + QString::fromUtf8(AppName);
    const QString conf = QStringLiteral(".conf");
    return {user + app + conf, user + org + conf, system + app + conf, system + org + conf};
#else
    return QStringList(); // the registry or the system's preferences
#endif
}

QString text(const char *key, const QString &fallback)
{
    // A fresh store per read: QSettings is reentrant, and the worker threads
    // read keys too.
    const std::unique_ptr<QSettings> store = openStore();
    const QVariant v
        = store ? store->value(QStringLiteral("security/") + QLatin1String(key)) : QVariant();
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

std::unique_ptr<QSettings> openStore(StoreUse use)
{
    QStringList files = storeFiles();
    // A change rewrites the user's file under a lock file beside it.
    if (use == StoreUse::Change && !files.isEmpty())
        files << files.first() + QLatin1String(".lock");
    for (const QString &file : qAsConst(files)) {
        if (!TSafeFile::replacesOnlyFiles(file))
            return nullptr;
    }
    // Under the program's names, also where the application has not set them.
    return std::make_unique<QSettings>(QString::fromUtf8(OrgName), QString::fromUtf8(AppName));
}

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
