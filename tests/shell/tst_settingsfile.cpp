/*
 * Checks the main window's settings file from the bytes on disk to the window that results from
 * them. The window reads the file when it is constructed and writes it when it is closed, so a
 * test prepares the file first, then creates the window, and reads the file again after the close.
 * The expected bytes are put together here independently of the program's writer. The file name is
 * relative, which makes the current directory part of the setup, and init() removes the file
 * before each test.
 */
#include "emuusb.h"
#include "fileowner.h"
#include "filesizelimit.h"
#include "link/tbytes.h"
#include "link/tcrc32.h"
#include "link/tdevlink.h"
#include "link/tlinkconfig.h"
#include "link/tsecurity.h"
#include "link/txtea.h"
#include "namedpipe.h"
#include "shell/px920.h"
#include "shell/tsettingsfile.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QPointer>
#include <QtEndian>
#include <QtTest>

#include <climits>
#include <cstring>

namespace {

// A relative name: both the tests and the window find it in the current directory, and
// sharedFolderLinkRefused() relies on this by changing that directory.
const char *const Ini = "px920.ini";

// One record for the whole run: text fields carry random filler.
TLinkConfig makeSample()
{
    TLinkConfig config;
    // Gives the fields not set below a defined value before some of them are replaced.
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
    // Built once and then copied. Since the filler is random, a second makeSample() could differ
    // in bytes that sameRecord() and the file comparisons look at.
    static const TLinkConfig sample = makeSample();
    return sample;
}

// A settings file laid out by hand: CRC, length, the enciphered record, the
// geometry in plain.
QByteArray settingsBytes(const TLinkConfig &config, const TSettingsFile::Place &place,
                         qint32 length = 112)
{
    // The 136 bytes are the CRC at 0, the length at 4, the record at 8 to 119 and the geometry at
    // 120 to 135.
    QByteArray file(136, '\0');
    uchar *bytes = reinterpret_cast<uchar *>(file.data());
    const QByteArray key = TSecurity::settingsKey();
    // 112 bytes are 14 whole XTEA blocks of 8, so the record needs no padding. The key is held in
    // a named local because only a pointer into it is passed.
    TXtea::forUse(reinterpret_cast<const quint8 *>(key.constData()), TSecurity::settingsDelta())
        .encrypt(&config, bytes + 8, 112);
    // The parameter changes this field alone; 112 bytes are enciphered whatever it says.
    qToLittleEndian<qint32>(length, bytes + 4);
    const qint32 values[4] = {place.x, place.y, place.width, place.height};
    // The four values land at 120, 124, 128 and 132, little-endian on every host.
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<qint32>(values[i], bytes + 120 + 4 * i);
    // Comes last, because it covers everything after itself: 136 - 4 = 132 bytes, length and
    // geometry included.
    qToLittleEndian<quint32>(TCrc32().calc(bytes + 4, 132), bytes);
    return file;
}

QByteArray settingsBytes(const TLinkConfig &config, const QRect &rect, qint32 length = 112)
{
    const TSettingsFile::Place place {rect.x(), rect.y(), rect.width(), rect.height()};
    return settingsBytes(config, place, length);
}

void writeIni(const QByteArray &bytes)
{
    // Removing the old file first means a new one is created, so owner and permissions left by an
    // earlier step are not carried over.
    QFile::remove(Ini);
    QFile file(Ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readIni()
{
    QFile file(Ini);
    // A missing or unreadable file gives an empty array, the same as an empty file.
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
    // Compares the raw bytes, so the filler behind the end of a text counts as well, not just the
    // text.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Closes a window the way the user does, so it writes its settings file.
void closeWindow(PX920 *window)
{
    QPointer<PX920> w(window);
    w->close();
    // The closed window is deleted through a deferred delete event. No event loop is running here,
    // so the event is delivered by hand; the guard then shows that the window is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w);
}

// Ends at 40 + 700 = 740 across and 50 + 500 = 550 down, within the screen size that
// storedGeometry() requires.
const QRect Geometry(40, 50, 700, 500);

// What the window does with a stored place: keeps it, clamps its size to the
// screen, raises it to the minimum, or keeps its default placement.
enum Outcome { Kept, Clamped, Raised, Default };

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
    void storedGeometry_data();
    void storedGeometry();
    void geometryOnScreens_data();
    void geometryOnScreens();
    void usbRecordConnectsBeforeShow();
    void writtenSafely();
    void pipeIgnored();
    void ownerKept();
    void sharedFolderLinkRefused();

private:
    // Turns null when closeWindow() has destroyed the window, so the delete in cleanup() then has
    // nothing to do.
    QPointer<PX920> w;
};

namespace {
// The size a main window opens with on this screen without a settings file.
QSize startSize()
{
    return PX920::startSize(QApplication::font(),
                            QGuiApplication::primaryScreen()->availableGeometry().size());
}
} // namespace

void TstSettingsFile::init()
{
    // Gives the owner access again in case a test took it away. With no file there, this call and
    // the next fail, which is ignored.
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
    // Comparing with bytes laid out by hand pins the format itself; writing and reading back would
    // also pass if both sides shared a mistake.
    QCOMPARE(file, settingsBytes(config, Geometry));
    QVERIFY(!file.contains("operator"));
    // Qt reports the current user's access in separate bits. They are masked out, and what remains
    // must be exactly read and write for the owner.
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
    // The same record and geometry give the same bytes, so loading and saving without a change
    // leaves the content as it was.
    QCOMPARE(readIni(), file);
}

void TstSettingsFile::readFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("used");
    const QByteArray valid = settingsBytes(sampleConfig(), Geometry);
    // Flips one bit of a valid file and leaves the CRC as it was. The offsets used below hit the
    // length (4), the enciphered record (60), the last geometry byte (135) and the CRC itself (0).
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
    // The CRC ends at byte 135, so 64 more bytes, 200 in total, do not make the file invalid.
    QTest::newRow("longer file") << valid + QByteArray(64, 'z') << true;
}

void TstSettingsFile::readFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, used);
    // Must come before the window is made, as the constructor reads the file.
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
        // The stored size is dropped along with the record, even where the damaged byte lies
        // outside the geometry.
        QCOMPARE(w->size(), startSize());
    }
}

// Needed to carry a Place through the data columns and QFETCH, and has to stand at namespace scope
// before the first such use.
Q_DECLARE_METATYPE(TSettingsFile::Place)

void TstSettingsFile::storedGeometry_data()
{
    QTest::addColumn<TSettingsFile::Place>("place");
    // The outcome travels as an int, since the enum has no metatype declaration; the rows cast it.
    QTest::addColumn<int>("outcome");
    QTest::newRow("sane") << TSettingsFile::Place {40, 50, 700, 500} << int(Kept);
    QTest::newRow("30000 x 30000") << TSettingsFile::Place {10, 20, 30000, 30000} << int(Clamped);
    QTest::newRow("16777215 x 16777215")
        << TSettingsFile::Place {0, 0, 16777215, 16777215} << int(Clamped);
    QTest::newRow("INT_MAX size") << TSettingsFile::Place {0, 0, INT_MAX, INT_MAX} << int(Clamped);
    QTest::newRow("below the minimum") << TSettingsFile::Place {40, 50, 20, 30} << int(Raised);
    QTest::newRow("negative size") << TSettingsFile::Place {40, 50, -700, -500} << int(Default);
    QTest::newRow("negative width") << TSettingsFile::Place {40, 50, -1, 500} << int(Default);
    QTest::newRow("zero height") << TSettingsFile::Place {40, 50, 700, 0} << int(Default);
    // Adding the width to INT_MAX overflows an int, so the right edge of this place cannot be
    // worked out in 32 bits.
    QTest::newRow("INT_MAX position")
        << TSettingsFile::Place {INT_MAX, INT_MAX, 700, 500} << int(Default);
    QTest::newRow("INT_MIN position")
        << TSettingsFile::Place {INT_MIN, INT_MIN, 700, 500} << int(Default);
    QTest::newRow("INT_MAX everywhere")
        << TSettingsFile::Place {INT_MAX, INT_MAX, INT_MAX, INT_MAX} << int(Default);
    QTest::newRow("off every screen") << TSettingsFile::Place {5000, 5000, 700, 500} << int(Default);
    // The lower 200 pixel rows would be on the screen (-300 + 500), but the top edge decides.
    QTest::newRow("top edge above the screen")
        << TSettingsFile::Place {40, -300, 700, 500} << int(Default);
    // -600 + 700 leaves 100 pixels visible, which is enough to keep the place; the next row leaves
    // 20, which is not.
    QTest::newRow("partly off the left edge")
        << TSettingsFile::Place {-600, 50, 700, 500} << int(Kept);
    QTest::newRow("a sliver on the screen")
        << TSettingsFile::Place {-680, 50, 700, 500} << int(Default);
}

void TstSettingsFile::storedGeometry()
{
    QFETCH(TSettingsFile::Place, place);
    QFETCH(int, outcome);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The rows marked as kept assume a screen that holds them; on a smaller one their sizes would
    // be clamped instead.
    QVERIFY(screen.width() >= 750 && screen.height() >= 550);
    QRect placement;
    {
        // Lives in its own block, so it is gone before the file is written and the tested window
        // is made.
        PX920 plain; // no file: the default placement
        placement = plain.geometry();
    }
    QCOMPARE(placement.size(), startSize());

    writeIni(settingsBytes(sampleConfig(), place));
    w = new PX920;
    QVERIFY(sameRecord(linkConfig(w), sampleConfig())); // the record loads all the same
    QRect expected;
    switch (outcome) {
    case Kept:
        expected = QRect(place.x, place.y, place.width, place.height);
        break;
    case Clamped:
        expected = QRect(place.x, place.y, screen.width(), screen.height());
        // The position stays and the size alone is cut, so the window may reach past the right and
        // bottom edges.
        break;
    case Raised:
        expected = QRect(QPoint(place.x, place.y), w->minimumSize());
        break;
    default:
        expected = placement;
        break;
    }
    // Compared before show(), while the platform has not yet had a chance to move the window.
    QCOMPARE(w->geometry(), expected);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Shown, the platform may still move it to fit its frame on the screen;
    // the start size also shrinks to fit it.
    const QRect shown = w->geometry();
    if (outcome == Default)
        QVERIFY(screen.contains(w->frameGeometry()));
    else
        QCOMPARE(shown.size(), expected.size());

    // What is saved at exit is what the window had, so a bad place does not persist.
    closeWindow(w);
    TLinkConfig config;
    TSettingsFile::Place saved;
    // Also proves that the window wrote a file the decoder accepts, even after starting from a bad
    // place.
    QVERIFY(TSettingsFile::decode(TCrc32(), readIni(), &config, &saved));
    // Compared with the geometry as shown rather than with the expected one, since the platform
    // may have moved the window in between.
    QCOMPARE(QRect(saved.x, saved.y, saved.width, saved.height), shown);
}

void TstSettingsFile::geometryOnScreens_data()
{
    // Two screens: one to the left of the primary, which has a 40-pixel panel.
    QTest::addColumn<TSettingsFile::Place>("place");
    QTest::addColumn<QRect>("expected"); // null: the default placement
    QTest::newRow("on the left screen")
        << TSettingsFile::Place {-1200, 100, 800, 600} << QRect(-1200, 100, 800, 600);
    // The limit is the size of the screen the window is on: 3000 x 3000 becomes 1280 x 1024 here
    // and 1920 x 1040 on the primary. The position is kept in both cases.
    QTest::newRow("clamped to the left screen")
        << TSettingsFile::Place {-1270, 10, 3000, 3000} << QRect(-1270, 10, 1280, 1024);
    QTest::newRow("clamped to the primary's free area")
        << TSettingsFile::Place {10, 10, 3000, 3000} << QRect(10, 10, 1920, 1040);
    // Reaches from -100 to 700 and so crosses the border at 0; neither the position nor the size
    // is changed.
    QTest::newRow("across both") << TSettingsFile::Place {-100, 100, 800, 600}
                                 << QRect(-100, 100, 800, 600);
    // Leaves 24 of the left screen's 1024 rows below the top edge. The two rows after it leave 20
    // of the primary's 1040 rows and 20 of its 1920 columns. All three are refused.
    QTest::newRow("top edge under the left screen")
        << TSettingsFile::Place {-1000, 1000, 800, 600} << QRect();
    QTest::newRow("top edge on the panel")
        << TSettingsFile::Place {100, 1020, 800, 600} << QRect();
    QTest::newRow("right of everything") << TSettingsFile::Place {1900, 100, 800, 600} << QRect();
}

void TstSettingsFile::geometryOnScreens()
{
    QFETCH(TSettingsFile::Place, place);
    QFETCH(QRect, expected);
    const QList<QRect> screens {QRect(-1280, 0, 1280, 1024), QRect(0, 0, 1920, 1040)};
    QRect geometry;
    QCOMPARE(TSettingsFile::saneGeometry(place, screens, QSize(150, 200), &geometry),
             !expected.isNull());
    if (!expected.isNull())
        QCOMPARE(geometry, expected);
    // With no screens to place it on, even a place accepted above is refused.
    QVERIFY(!TSettingsFile::saneGeometry(place, {}, QSize(150, 200), &geometry));
}

void TstSettingsFile::usbRecordConnectsBeforeShow()
{
    // The emulated controller is plugged in before the window exists, because the connection is
    // expected to start without further action.
    EmuUsb::plugController();
    TLinkConfig config = sampleConfig();
    config.kind = LinkUsb;
    writeIni(settingsBytes(config, Geometry));

    w = new PX920;
    QVERIFY(!w->isVisible());
    QCOMPARE(linkConfig(w).kind, quint8(LinkUsb));
    // Runs the event loop until the link is up, for at most 8 seconds. The window is still hidden
    // afterwards, so connecting does not depend on showing it.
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
    // Read after the window has been constructed, so it is the content the failed write must
    // preserve.
    const QByteArray old = readIni();
    {
        // A write that fails as on a full disk leaves the old file whole.
        FileSizeLimit limit(100);
        // The write needs 136 bytes but the limit is 100. The block ends the limit right after the
        // close, so that later writes are not affected.
        first->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(readIni(), old);

    PX920 *second = new PX920;
    second->setGeometry(Geometry);
    closeWindow(second);
    QCOMPARE(readIni().size(), 136);
    // Looks at the group and other bits alone: the file began readable by both, and none of these
    // may remain.
    QCOMPARE(QFile::permissions(Ini)
                 & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
}

void TstSettingsFile::pipeIgnored()
{
    // Opening a pipe would wait for a writer: it is left alone, silently.
    NamedPipe pipe(Ini);
    // The pipe has the name of the settings file and must exist before the window looks for it.
    QVERIFY(pipe.isMade());
    w = new PX920;
    QVERIFY(!pipe.hung());
    QCOMPARE(w->size(), startSize());
    closeWindow(w);
    // Asked a second time because closing is when the window writes; the first check covered the
    // reading.
    QVERIFY(!pipe.hung());
}

// Root running the program in the user's folder leaves the file the user's:
// the user's next run still reads it and can write it.
void TstSettingsFile::ownerKept()
{
    // Changing a file's owner takes root's rights, so for other users the test is skipped rather
    // than failed.
    if (::geteuid() != 0)
        QSKIP("only root can give a file to another user");
    writeIni(settingsBytes(sampleConfig(), Geometry));
    QVERIFY(::chown(Ini, OtherUid, OtherGid) == 0);
    // Starting from 0644 makes the final 0600 meaningful: the mode has to change while the owner
    // stays.
    QVERIFY(::chmod(Ini, 0644) == 0);

    PX920 *window = new PX920;
    const QRect moved = Geometry.translated(10, 20);
    window->setGeometry(moved);
    closeWindow(window);
    // The record was never set on this window, so finding it in the new file shows that the old
    // one was read. The moved geometry shows that the file was written again.
    QCOMPARE(readIni(), settingsBytes(sampleConfig(), moved));
    // Readable by its owner alone, as every settings file the program writes.
    QCOMPARE(ownership(Ini), QString("%1:%2 0600").arg(OtherUid).arg(OtherGid));
}

// Another user's link in a shared temporary folder does not turn the
// settings file onto the user's own file: neither read nor written.
void TstSettingsFile::sharedFolderLinkRefused()
{
    if (::geteuid() != 0)
        QSKIP("only root can give a link to another user");
    const QString target = QDir::current().absoluteFilePath("mine");
    const QByteArray mine = settingsBytes(sampleConfig(), Geometry);
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(mine);
    }
    const QString shared = QDir::current().absoluteFilePath("shared");
    QVERIFY(QDir().mkdir(shared));
    // Mode 01777 is that of a usual shared temporary folder: everyone may create entries, and the
    // sticky bit keeps users from removing those of others.
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
    const QString link = shared + '/' + Ini;
    QVERIFY(QFile::link(target, link));
    // lchown changes the link itself, where chown would follow it and give away the target.
    QVERIFY(::lchown(QFile::encodeName(link).constData(), OtherUid, OtherGid) == 0);

    const QString home = QDir::currentPath();
    QVERIFY(QDir::setCurrent(shared));
    w = new PX920;
    // The values are kept and compared after the directory has been restored, because a failed
    // QCOMPARE leaves the function at once and would strand later tests in the shared folder.
    const QSize size = w->size();
    const QString user = FieldToString(linkConfig(w).user, LinkTextField);
    closeWindow(w);
    QDir::setCurrent(home);

    // The target holds a valid record and geometry, so the default size and user show that the
    // link was not followed for reading.
    QCOMPARE(size, startSize());
    QCOMPARE(user, TSecurity::defaultUser());
    // The link must still be there and point to the same file, so the save neither replaced nor
    // removed it.
    QCOMPARE(QFile::symLinkTarget(link), target);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), mine);
    // The link is the sole entry, hidden ones included, so no temporary file is left behind by the
    // refused save.
    QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                    | QDir::NoDotAndDotDot),
             QStringList(Ini));
}

QTEST_MAIN(TstSettingsFile)
#include "tst_settingsfile.moc"
