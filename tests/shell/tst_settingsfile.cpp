#include "emuusb.h"
#include "filesizelimit.h"
#include "link/tbytes.h"
#include "link/tcrc32.h"
#include "link/tdevlink.h"
#include "link/tlinkconfig.h"
#include "link/tsecurity.h"
#include "link/txtea.h"
#include "namedpipe.h"
#include "shell/px920.h"

#include <QFile>
#include <QPointer>
#include <QtEndian>
#include <QtTest>

#include <cstring>

namespace {

const char *const Ini = "px920.ini";

// One record for the whole run: text fields carry random filler.
TLinkConfig makeSample()
{
    TLinkConfig config;
    config.setDefaults();
    config.method = 0;
    config.devAddr = 0xC0A8010Au;
    config.tcpPort = 40123;
    StringToField(QStringLiteral("north-gw"), config.devName, LinkTextField);
    StringToField(QStringLiteral("operator"), config.user, LinkTextField);
    StringToField(QString::fromUtf8("пароль-42"), config.password, LinkTextField);
    return config;
}

TLinkConfig sampleConfig()
{
    static const TLinkConfig sample = makeSample();
    return sample;
}

// A settings file laid out by hand: CRC, length, the enciphered record, the
// geometry in plain.
QByteArray settingsBytes(const TLinkConfig &config, const QRect &rect, qint32 length = 112)
{
    QByteArray file(136, '\0');
    uchar *bytes = reinterpret_cast<uchar *>(file.data());
    const QByteArray key = TSecurity::settingsKey();
    TXtea::forUse(reinterpret_cast<const quint8 *>(key.constData()), TSecurity::settingsDelta())
        .encrypt(&config, bytes + 8, 112);
    qToLittleEndian<qint32>(length, bytes + 4);
    const qint32 values[4] = {rect.x(), rect.y(), rect.width(), rect.height()};
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<qint32>(values[i], bytes + 120 + 4 * i);
    qToLittleEndian<quint32>(TCrc32().calc(bytes + 4, 132), bytes);
    return file;
}

void writeIni(const QByteArray &bytes)
{
    QFile::remove(Ini);
    QFile file(Ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readIni()
{
    QFile file(Ini);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TLinkConfig linkConfig(PX920 *w)
{
    TLinkConfig config;
    w->devLink()->getConfig(&config);
    return config;
}

bool sameRecord(const TLinkConfig &a, const TLinkConfig &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Closes a window the way the user does, so it writes its settings file.
void closeWindow(PX920 *window)
{
    QPointer<PX920> w(window);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w);
}

const QRect Geometry(40, 50, 700, 500);

} // namespace

class TstSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void roundTrip();
    void readFiles_data();
    void readFiles();
    void usbRecordConnectsBeforeShow();
    void writtenSafely();
    void pipeIgnored();

private:
    QPointer<PX920> w;
};

void TstSettingsFile::init()
{
    QFile::setPermissions(Ini, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(Ini);
    EmuUsb::reset();
}

void TstSettingsFile::cleanup()
{
    delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TstSettingsFile::roundTrip()
{
    PX920 *first = new PX920;
    const TLinkConfig config = sampleConfig();
    first->devLink()->setConfig(&config);
    first->setGeometry(Geometry);
    closeWindow(first);

    const QByteArray file = readIni();
    QCOMPARE(file.size(), 136);
    QCOMPARE(file, settingsBytes(config, Geometry));
    QVERIFY(!file.contains("operator"));
    QCOMPARE(QFile::permissions(Ini) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);

    w = new PX920;
    const TLinkConfig read = linkConfig(w);
    QVERIFY(sameRecord(read, config));
    QCOMPARE(FieldToString(read.password, LinkTextField), QString::fromUtf8("пароль-42"));
    QCOMPARE(FieldToString(read.devName, LinkTextField), QStringLiteral("north-gw"));
    QCOMPARE(read.tcpPort, quint16(40123));
    QCOMPARE(w->geometry(), Geometry);

    // Written also when nothing was changed, and without a configuration.
    closeWindow(w);
    QCOMPARE(readIni(), file);
}

void TstSettingsFile::readFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("used");
    const QByteArray valid = settingsBytes(sampleConfig(), Geometry);
    auto changed = [&valid](int at) {
        QByteArray bytes = valid;
        bytes[at] = char(bytes[at] ^ 0x10);
        return bytes;
    };
    QTest::newRow("valid") << valid << true;
    QTest::newRow("135 bytes") << valid.left(135) << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("byte 4 changed") << changed(4) << false;
    QTest::newRow("byte 60 changed") << changed(60) << false;
    QTest::newRow("byte 135 changed") << changed(135) << false;
    QTest::newRow("CRC changed") << changed(0) << false;
    // Only the record is deciphered, never the geometry after it.
    QTest::newRow("length 200") << settingsBytes(sampleConfig(), Geometry, 200) << true;
    QTest::newRow("longer file") << valid + QByteArray(64, 'z') << true;
}

void TstSettingsFile::readFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, used);
    writeIni(bytes);
    w = new PX920;
    const TLinkConfig read = linkConfig(w);
    if (used) {
        QVERIFY(sameRecord(read, sampleConfig()));
        QCOMPARE(w->geometry(), Geometry);
    } else {
        // Nothing of the file: the link's defaults and the window's own size.
        TLinkConfig defaults;
        defaults.setDefaults();
        QCOMPARE(read.kind, defaults.kind);
        QCOMPARE(read.devAddr, defaults.devAddr);
        QCOMPARE(read.tcpPort, defaults.tcpPort);
        QCOMPARE(FieldToString(read.user, LinkTextField), TSecurity::defaultUser());
        QCOMPARE(w->size(), QSize(900, 600));
    }
}

void TstSettingsFile::usbRecordConnectsBeforeShow()
{
    EmuUsb::plugController();
    TLinkConfig config = sampleConfig();
    config.kind = LinkUsb;
    writeIni(settingsBytes(config, Geometry));

    w = new PX920;
    QVERIFY(!w->isVisible());
    QCOMPARE(linkConfig(w).kind, quint8(LinkUsb));
    QTRY_VERIFY_WITH_TIMEOUT(w->devLink()->isConnected(), 8000);
    QVERIFY(!w->isVisible());
}

void TstSettingsFile::writtenSafely()
{
    // An older file readable by others becomes the owner's alone.
    writeIni(QByteArray(136, 'o'));
    QFile::setPermissions(
        Ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    PX920 *first = new PX920;
    const QByteArray old = readIni();
    {
        // A write that fails as on a full disk leaves the old file whole.
        FileSizeLimit limit(100);
        first->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(readIni(), old);

    PX920 *second = new PX920;
    second->setGeometry(Geometry);
    closeWindow(second);
    QCOMPARE(readIni().size(), 136);
    QCOMPARE(QFile::permissions(Ini)
                 & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
}

void TstSettingsFile::pipeIgnored()
{
    // Opening a pipe would wait for a writer: it is left alone, silently.
    NamedPipe pipe(Ini);
    QVERIFY(pipe.isMade());
    w = new PX920;
    QVERIFY(!pipe.hung());
    QCOMPARE(w->size(), QSize(900, 600));
    closeWindow(w);
    QVERIFY(!pipe.hung());
}

QTEST_MAIN(TstSettingsFile)
#include "tst_settingsfile.moc"
