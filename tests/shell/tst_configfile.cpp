#include "fileowner.h"
#include "filesizelimit.h"
#include "namedpipe.h"
#include "scriptprompter.h"
#include "testpage.h"

#include "link/tcrc32.h"
#include "link/tsecurity.h"
#include "shell/clogedit.h"
#include "shell/tsettingsfile.h"
#include "shell/tstartup.h"
#include "kit/tconfigimage.h"
#include "kit/tpagekind.h"
#include "kit/wwinsub.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

const int Size = TConfigImage::Size;

// The row name that the open test makes a named pipe.
const char *const PipeName = "pipe.kzq";

// A configuration file's bytes: a pattern of its own, the serial number, and
// the CRC-32 of bytes 4-7739 at the head.
QByteArray imageBytes(quint8 seed, quint16 serial = 0)
{
    QByteArray bytes(Size, '\0');
    for (int i = 4; i < Size; ++i)
        bytes[i] = char(seed + i * 7);
    // The serial number's place in the board identifier record, written out
    // rather than taken from the program, low byte first.
    bytes[7734] = char(serial & 0xFF);
    bytes[7735] = char(serial >> 8);
    const quint32 crc = TCrc32().calc(bytes.constData() + 4, Size - 4);
    qToLittleEndian<quint32>(crc, bytes.data());
    return bytes;
}

std::unique_ptr<TConfigImage> imageOf(const QByteArray &bytes)
{
    auto image = std::make_unique<TConfigImage>();
    std::memcpy(image->data(), bytes.constData(), Size);
    return image;
}

QByteArray held(const PX920 *w)
{
    return w->hasConfig() ? QByteArray(reinterpret_cast<const char *>(w->configData()), Size)
                          : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList recentList()
{
    return QSettings(TSecurity::OrgName, TSecurity::AppName).value("recentFileList").toStringList();
}

QString topLogLine(const PX920 *w)
{
    return w->logEdit()->toPlainText().section('\n', 0, 0).section("-> ", 1);
}

// The recent-file entries of the "Файл" menu that are shown, as "text|data".
QStringList recentMenu(PX920 *w)
{
    QStringList entries;
    for (QAction *a : w->findChildren<QAction *>()) {
        if (a->isVisible() && a->data().isValid() && a->text().startsWith('&'))
            entries << a->text() + '|' + a->data().toString();
    }
    entries.sort();
    return entries;
}

// The writers a save target is tried on: "Сохранить как" of a configuration
// file, the settings file at exit, the recent-file list of a saved file.
enum Writer { SaveAs, Settings, Recent };

// What stands in the writer's place; "link to" rows put a symbolic link there
// to the same thing in the test's folder.
enum Target { Device, Pipe, Folder, Regular, Nothing };

// The files of the platform store that a start-up test makes a pipe: the
// program's own, its organisation's beside it, the lock of the program's.
enum StoreFile { OwnStore, OrgStore, StoreLock };

const char *const SettingsName = "px920.ini";

// The kind of a file system entry, links not followed, with a device's number.
QString entryKind(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "none";
    if (S_ISLNK(st.st_mode))
        return "link to " + QFile::symLinkTarget(path);
    if (S_ISCHR(st.st_mode))
        return QString("char %1:%2").arg(major(st.st_rdev)).arg(minor(st.st_rdev));
    if (S_ISFIFO(st.st_mode))
        return "pipe";
    if (S_ISDIR(st.st_mode))
        return "folder";
    return S_ISREG(st.st_mode) ? "file" : "other";
}

// A folder's entries with their kinds, to see that nothing was created or renamed.
QStringList listing(const QString &folder)
{
    QStringList entries;
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::System
                                                      | QDir::Hidden | QDir::NoDotAndDotDot))
        entries << name + ": " + entryKind(QDir(folder).filePath(name));
    return entries;
}

// Removes a file, link, node or folder.
void removeEntry(const QString &path)
{
    if (!QFile::remove(path))
        QDir(path).removeRecursively();
}

// Makes the entry of a row other than a pipe.
bool makeEntry(Target target, const QString &path, const QByteArray &contents)
{
    const QByteArray name = QFile::encodeName(path);
    switch (target) {
    case Device:
        // Like the system's null device, but in the test's own folder.
        return ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    case Folder:
        return QDir().mkdir(path);
    case Regular: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
    }
    default:
        return true;
    }
}

// The child process that saves under a file-size limit: the limit as a
// user's shell sets it, SIGXFSZ at its default as a shell leaves it.
class LimitedChild : public QProcess
{
public:
    explicit LimitedChild(rlim_t bytes) : limit(bytes) {}

protected:
    void setupChildProcess() override
    {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit fsize {limit, limit};
        setrlimit(RLIMIT_FSIZE, &fsize);
    }

private:
    rlim_t limit;
};

const char *const ChildOption = "--run-as-program";

// The child's own bytes: the unsaved edit that a failed save must keep.
QByteArray editedBytes()
{
    return imageBytes(78);
}

// Runs as the program does, from its own start-up, in the folder given and
// on the parent's platform store: saves into the folder and closes the
// window, which writes the settings file there. Prints the recent-file menu
// before and after the save, what the user was shown, whether the edit is
// still held, and whose login a new connection would propose.
int runAsProgram(int &argc, char **argv)
{
    const QString folder = QString::fromLocal8Bit(argv[2]);
    qputenv("XDG_CONFIG_HOME", argv[3]);
    const std::unique_ptr<QApplication> app = TStartup::makeApplication(argc, argv);
    QDir::setCurrent(folder);
    QPointer<PX920> w = new PX920;
    ScriptPrompter *ask = ScriptPrompter::install(w);
    QStringList lines("menu " + recentMenu(w).join(", "));
    w->installConfig(imageOf(editedBytes()));
    ask->names << QDir(folder).filePath("a.kzq");
    w->slSaveAs();
    const bool kept = held(w) == editedBytes();
    lines << ask->take() << "menu " + recentMenu(w).join(", ");
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    lines << (kept && !w ? "edit kept" : "edit lost")
          << (TSecurity::defaultUser() == "admin" ? "built-in login" : "stored login");
    for (const QString &line : lines)
        std::printf("%s\n", line.toUtf8().constData());
    return 0;
}

// Runs the program in the child given, which must end by itself: a run takes
// a second or so, and a child still running at the limit has hung. The
// child's lines, or what ended it otherwise.
QStringList runChild(QProcess &child, const QString &folder)
{
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {ChildOption, folder, qEnvironmentVariable("XDG_CONFIG_HOME")});
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        return {"hung"};
    }
    if (child.exitStatus() != QProcess::NormalExit)
        return {"ended by a signal"};
    if (child.exitCode() != 0)
        return {"ended with code " + QString::number(child.exitCode())};
    return QString::fromUtf8(child.readAllStandardOutput()).split('\n');
}

// The save dialog of the child's run.
QString saveDialog()
{
    return u("save Coхранить файл R740-0 файл контроллера (*.kzq)");
}

// Removes a file system entry when it goes out of scope.
struct RemovedAfter
{
    QString path;
    ~RemovedAfter() { QFile::remove(path); }
};

} // namespace

class TstConfigFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void open_data();
    void open();
    void replaceQuestion();
    void saveAsNames_data();
    void saveAsNames();
    void replaceAsked_data();
    void replaceAsked();
    void longNames_data();
    void longNames();
    void saveThenOpen();
    void recentFiles();
    void failedSave_data();
    void failedSave();
    void writeTargets_data();
    void writeTargets();
    void startWithPipeInStore_data();
    void startWithPipeInStore();
    void saveUnderFileSizeLimit();
    void ownerKept();
    void foreignOwnerRefused();
    void sharedFolderLinks_data();
    void sharedFolderLinks();

private:
    QString path(const QString &name) const { return dir->filePath(name); }

    QPointer<PX920> w;
    ScriptPrompter *ask = nullptr;
    std::unique_ptr<QTemporaryDir> dir;
};

void TstConfigFile::init()
{
    QSettings(TSecurity::OrgName, TSecurity::AppName).remove("recentFileList");
    dir = std::make_unique<QTemporaryDir>(QDir::current().filePath("files-XXXXXX"));
    w = new PX920;
    ask = ScriptPrompter::install(w);
}

void TstConfigFile::cleanup()
{
    delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // What a row put in a writer's place.
    removeEntry(QSettings(TSecurity::OrgName, TSecurity::AppName).fileName());
    removeEntry(SettingsName);
    dir.reset();
}

void TstConfigFile::open_data()
{
    QTest::addColumn<QString>("name"); // in the test's folder, or an absolute path
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal"); // empty when the file opens

    const QByteArray valid = imageBytes(3);
    QByteArray changed4 = valid;
    changed4[4] = char(changed4[4] ^ 0x01);
    QByteArray changedLast = valid;
    changedLast[Size - 1] = char(changedLast[Size - 1] ^ 0x80);

    QTest::newRow("valid") << "a.kzq" << valid << "";
    QTest::newRow("7,741 bytes, valid head") << "b.kzq" << valid + 'x' << "";
    QTest::newRow("a long file, valid head") << "c.bin" << valid + QByteArray(100000, 'y') << "";
    QTest::newRow("byte 4 changed") << "d.kzq" << changed4 << u("поврежден");
    QTest::newRow("byte 7739 changed") << "e.kzq" << changedLast << u("поврежден");
    QTest::newRow("7,739 bytes") << "f.kzq" << valid.left(Size - 1) << u("поврежден");
    QTest::newRow("empty") << "g.kzq" << QByteArray() << u("поврежден");
    QTest::newRow("missing") << "none.kzq" << QByteArray() << u("не удалось открыть");
    // No regular file is opened: a pipe would wait for a writer, a device may never end.
    QTest::newRow("named pipe") << PipeName << QByteArray() << u("не удалось открыть");
    QTest::newRow("endless device") << "/dev/zero" << QByteArray() << u("не удалось открыть");
}

void TstConfigFile::open()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    const QString file = name.startsWith('/') ? name : path(name);
    std::unique_ptr<NamedPipe> pipe;
    if (name == PipeName) {
        pipe = std::make_unique<NamedPipe>(file);
        QVERIFY(pipe->isMade());
    } else if (!name.startsWith('/') && name != "none.kzq") {
        writeFile(file, bytes);
    }

    const QByteArray old = imageBytes(99);
    w->installConfig(imageOf(old));
    int built = 0;
    addTestPages(w, {PageNetMux}, &built);
    w->slWinOpen(makePageId(PageNetMux));
    QVERIFY(w->openPage(makePageId(PageNetMux)));
    ask->answers << true;

    const bool opened = w->openConfigFile(file);

    if (pipe)
        QVERIFY(!pipe->hung());
    QCOMPARE(opened, refusal.isEmpty());
    if (refusal.isEmpty()) {
        QCOMPARE(ask->take(),
                 QStringList(u("question Заменить текущую конфигурацию контроллера [&Да|&Нет]")));
        QCOMPARE(held(w), bytes.left(Size));
        QCOMPARE(w->currentFile(), file);
        QVERIFY(!w->openPage(makePageId(PageNetMux)));
        // The whole file's size, without a blank before the parenthesis.
        const QString line = u("Открыт файл контроллера: ") + file + '('
            + QString::number(bytes.size()) + u(" байт)");
        QVERIFY(w->logEdit()->toPlainText().contains(line));
    } else {
        // Refused before any question; the held image and its pages stay.
        QCOMPARE(ask->take(), QStringList(u("warning Файл ") + file + ' ' + refusal + '.'));
        QCOMPARE(held(w), old);
        QVERIFY(w->currentFile().isEmpty());
        QVERIFY(w->openPage(makePageId(PageNetMux)));
        QVERIFY(!w->logEdit()->toPlainText().contains(u("Открыт файл")));
    }
    QVERIFY(recentList().isEmpty()); // opening never touches the list
}

void TstConfigFile::replaceQuestion()
{
    const QByteArray first = imageBytes(1);
    const QByteArray second = imageBytes(2);
    writeFile(path("first.kzq"), first);
    writeFile(path("second.kzq"), second);

    // Nothing held: no question.
    QVERIFY(w->openConfigFile(path("first.kzq")));
    QVERIFY(ask->take().isEmpty());
    QCOMPARE(held(w), first);

    // "&Нет": everything stays, though the open was already logged.
    ask->answers << false;
    QVERIFY(!w->openConfigFile(path("second.kzq")));
    QCOMPARE(ask->take().size(), 1);
    QCOMPARE(held(w), first);
    QCOMPARE(w->currentFile(), path("first.kzq"));
    QVERIFY(topLogLine(w).startsWith(u("Открыт файл контроллера: ") + path("second.kzq")));

    // The file dialog of "Открыть", and a cancelled one.
    ask->names << path("second.kzq");
    ask->answers << true;
    w->slOpen();
    QCOMPARE(ask->take().first(), u("open Открыть файл файл контроллера (*.kzq);;Все файлы (*.*)"));
    QCOMPARE(held(w), second);
    w->slOpen();
    QCOMPARE(ask->take().size(), 1);
    QCOMPARE(held(w), second);
}

void TstConfigFile::saveAsNames_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<int>("serial");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("no extension") << "a"
                                  << "a.kzq" << 0 << "R740-0";
    QTest::newRow("upper-case extension") << "a.KZQ"
                                          << "a.KZQ.kzq" << 513 << "R740-513";
    QTest::newRow("extension") << "a.kzq"
                               << "a.kzq" << 65535 << "R740-65535";
    QTest::newRow("a further extension") << "a.kzq.bak"
                                         << "a.kzq.bak" << 7 << "R740-7";
    QTest::newRow("folder with the extension") << "backup.kzq/a"
                                               << "backup.kzq/a.kzq" << 7 << "R740-7";
}

void TstConfigFile::saveAsNames()
{
    QFETCH(QString, chosen);
    QFETCH(QString, saved);
    QFETCH(int, serial);
    QFETCH(QString, proposed);
    QVERIFY(QDir(dir->path()).mkpath("backup.kzq"));
    w->installConfig(imageOf(imageBytes(5, quint16(serial))));

    ask->names << path(chosen);
    w->slSave(); // no current file: straight to the dialog, no question
    QCOMPARE(ask->take(),
             QStringList(u("save Coхранить файл ") + proposed + u(" файл контроллера (*.kzq)")));
    QCOMPARE(w->currentFile(), path(saved));
    QCOMPARE(readFile(path(saved)), imageBytes(5, quint16(serial)));
    QCOMPARE(recentList(), QStringList(path(saved)));
}

// The name the dialog asked about is not the one written when ".kzq" is
// added: an existing file of that name is replaced only after a question.
void TstConfigFile::replaceAsked_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("replace");
    QTest::newRow("proposed name, declined") << "R740-52415" << false;
    QTest::newRow("proposed name, replaced") << "R740-52415" << true;
    QTest::newRow("typed without extension, declined") << "other" << false;
}

void TstConfigFile::replaceAsked()
{
    QFETCH(QString, chosen);
    QFETCH(bool, replace);
    const QString file = path(chosen + ".kzq");
    const QByteArray before = imageBytes(11, 52415);
    writeFile(file, before);
    const QByteArray edited = imageBytes(12, 52415);
    w->installConfig(imageOf(edited));
    w->slLog("before");
    w->statusBar()->clearMessage();

    ask->names << path(chosen);
    ask->answers << replace;
    w->slSaveAs();
    QCOMPARE(ask->take(),
             QStringList(
                 {u("save Coхранить файл R740-52415 файл контроллера (*.kzq)"),
                  u("question Файл ") + file + u(" уже существует. Заменить его ? [&Да|&Нет]")}));
    if (replace) {
        QCOMPARE(readFile(file), edited);
        QCOMPARE(w->currentFile(), file);
        QCOMPARE(recentList(), QStringList(file));
        return;
    }
    // Declined: as if no name had been chosen.
    QCOMPARE(readFile(file), before);
    QVERIFY(w->currentFile().isEmpty());
    QVERIFY(recentList().isEmpty());
    QVERIFY(w->statusBar()->currentMessage().isEmpty());
    QCOMPARE(topLogLine(w), QString("before"));
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList(chosen + ".kzq"));
}

// Any name the file system takes is saved, new and over itself; the new file
// beside it must not need more room than the name.
void TstConfigFile::longNames_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved"); // empty: the name is too long to exist
    const QString zh = u("Ж");
    QTest::newRow("248 bytes") << zh.repeated(122) + ".kzq" << zh.repeated(122) + ".kzq";
    QTest::newRow("250 bytes") << zh.repeated(123) + ".kzq" << zh.repeated(123) + ".kzq";
    QTest::newRow("255 bytes") << zh.repeated(125) + "x.kzq" << zh.repeated(125) + "x.kzq";
    QTest::newRow("255 bytes with the extension added")
        << zh.repeated(125) + "x" << zh.repeated(125) + "x.kzq";
    QTest::newRow("256 bytes") << zh.repeated(126) + ".kzq" << QString();
}

void TstConfigFile::longNames()
{
    QFETCH(QString, chosen);
    QFETCH(QString, saved);
    w->installConfig(imageOf(imageBytes(21)));
    ask->names << path(chosen);
    w->slSaveAs();
    if (saved.isEmpty()) {
        QCOMPARE(ask->take().last(), u("warning Файл ") + path(chosen) + u(" не удалось открыть."));
        QVERIFY(QDir(dir->path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        return;
    }
    QCOMPARE(ask->take().size(), 1);
    QCOMPARE(readFile(path(saved)), imageBytes(21));
    // "Сохранить" then replaces it.
    w->configData()[100] ^= 0xFF;
    ask->answers << true;
    w->slSave();
    QCOMPARE(ask->take(), QStringList(u("question Сохранить конфигурацию ? [Да|Отмена]")));
    QCOMPARE(readFile(path(saved)), held(w));
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList(saved));
}

void TstConfigFile::saveThenOpen()
{
    // A stale CRC in memory: the save sets it.
    QByteArray bytes = imageBytes(8, 42);
    bytes[0] = 0;
    bytes[1] = 0;
    w->installConfig(imageOf(bytes));
    w->slLog("-");
    ask->names << path("x");
    w->slSaveAs();
    QCOMPARE(ask->take().size(), 1);
    const QString file = path("x.kzq");
    const QByteArray onDisk = readFile(file);
    QCOMPARE(onDisk.size(), Size);
    QCOMPARE(onDisk.mid(4), bytes.mid(4));
    QCOMPARE(qFromLittleEndian<quint32>(onDisk.constData()),
             TCrc32().calc(bytes.constData() + 4, Size - 4));
    QCOMPARE(w->statusBar()->currentMessage(), u("Файл контроллера сохранен"));
    QCOMPARE(topLogLine(w), u("Конфигурация контроллера (7740 байт) записана в файл: ") + file);

    w->closeConfig();
    QVERIFY(w->currentFile().isEmpty());
    QVERIFY(w->openConfigFile(file));
    QCOMPARE(held(w), onDisk);

    // "Сохранить" asks first; "Отмена" writes nothing.
    w->configData()[100] ^= 0xFF;
    w->slSave();
    QCOMPARE(ask->take(), QStringList(u("question Сохранить конфигурацию ? [Да|Отмена]")));
    QCOMPARE(readFile(file), onDisk);
    ask->answers << true;
    w->slSave();
    QCOMPARE(readFile(file), held(w));
    QVERIFY(readFile(file) != onDisk);
}

void TstConfigFile::recentFiles()
{
    w->installConfig(imageOf(imageBytes(1)));
    QVERIFY(recentMenu(w).isEmpty());
    QAction *separator = nullptr;
    for (QAction *a : w->findChildren<QAction *>()) {
        if (a->isSeparator() && !a->isVisible())
            separator = a;
    }
    QVERIFY(separator);

    const QStringList names {"1.kzq", "2.kzq", "3.kzq", "4.kzq", "5.kzq", "6.kzq"};
    for (const QString &name : names) {
        ask->names << path(name);
        w->slSaveAs();
    }
    QCOMPARE(
        recentList(),
        QStringList({path("6.kzq"), path("5.kzq"), path("4.kzq"), path("3.kzq"), path("2.kzq")}));
    // Saving a listed file again moves it to the front; letter case counts.
    ask->names << path("3.kzq") << path("3.KZQ");
    w->slSaveAs();
    w->slSaveAs();
    QCOMPARE(recentList(),
             QStringList(
                 {path("3.KZQ.kzq"), path("3.kzq"), path("6.kzq"), path("5.kzq"), path("4.kzq")}));
    QVERIFY(separator->isVisible());
    QCOMPARE(recentMenu(w),
             QStringList({"&1 3.KZQ.kzq|" + path("3.KZQ.kzq"), "&2 3.kzq|" + path("3.kzq"),
                          "&3 6.kzq|" + path("6.kzq"), "&4 5.kzq|" + path("5.kzq"),
                          "&5 4.kzq|" + path("4.kzq")}));

    // A new window shows the list at once; a listed file opens from its entry.
    delete w.data();
    w = new PX920;
    ask = ScriptPrompter::install(w);
    QCOMPARE(recentMenu(w).size(), 5);
    QAction *third = nullptr;
    for (QAction *a : w->findChildren<QAction *>()) {
        if (a->text().startsWith("&3 "))
            third = a;
    }
    third->trigger();
    QCOMPARE(w->currentFile(), path("6.kzq"));

    // A listed file that is gone: the open warning, and the list keeps it.
    QVERIFY(QFile::remove(path("5.kzq")));
    for (QAction *a : w->findChildren<QAction *>()) {
        if (a->text().startsWith("&4 "))
            a->trigger();
    }
    QCOMPARE(ask->take(),
             QStringList(u("warning Файл ") + path("5.kzq") + u(" не удалось открыть.")));
    QCOMPARE(recentList().size(), 5);
    QVERIFY(recentList().contains(path("5.kzq")));
}

void TstConfigFile::failedSave_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("warning");
    QTest::newRow("folder is a file") << "plain/a.kzq" << u("не удалось открыть");
    QTest::newRow("read-only folder") << "locked/a.kzq" << u("не удалось открыть");
    QTest::newRow("read-only file") << "a.kzq" << u("не удалось открыть");
    QTest::newRow("disk full") << "a.kzq" << u("не удалось записать");
}

void TstConfigFile::failedSave()
{
    QFETCH(QString, name);
    QFETCH(QString, warning);
    const QString file = path(name);
    const QByteArray old = imageBytes(77);
    writeFile(path("plain"), "not a folder");
    QVERIFY(QDir(dir->path()).mkdir("locked"));
    writeFile(path("locked/a.kzq"), old);
    writeFile(path("a.kzq"), old);
    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray row = QTest::currentDataTag();
    if (row == "read-only file")
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    if (row.startsWith("read-only") && ::geteuid() == 0)
        QSKIP("read-only permissions do not stop root");

    QSettings(TSecurity::OrgName, TSecurity::AppName)
        .setValue("recentFileList", QStringList("earlier"));
    w->installConfig(imageOf(imageBytes(78)));
    w->slLog("before");
    w->statusBar()->clearMessage();
    ask->names << file;
    {
        // Less than an image: the write itself fails.
        FileSizeLimit limit(row == "disk full" ? 4096 : RLIM_INFINITY);
        w->slSaveAs();
    }
    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(ask->take().last(), u("warning Файл ") + file + ' ' + warning + '.');
    QCOMPARE(recentList(), QStringList("earlier"));
    QVERIFY(w->statusBar()->currentMessage().isEmpty());
    QCOMPARE(topLogLine(w), QString("before"));
    // The old files are whole and nothing was left beside them.
    QStringList files;
    QDirIterator it(dir->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir->path()).relativeFilePath(it.next());
    files.sort();
    QCOMPARE(files, QStringList({"a.kzq", "locked/a.kzq", "plain"}));
    QCOMPARE(readFile(path("a.kzq")), old);
    QCOMPARE(readFile(path("locked/a.kzq")), old);
    // The chosen name stays the current file.
    QCOMPARE(w->currentFile(), file);
}

void TstConfigFile::writeTargets_data()
{
    QTest::addColumn<int>("writer");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("linked");
    const struct
    {
        Writer writer;
        const char *name;
    } writers[] = {{SaveAs, "save as"}, {Settings, "settings file"}, {Recent, "recent files"}};
    const struct
    {
        Target target;
        const char *name;
    } targets[] = {{Device, "device"},   {Pipe, "pipe"},       {Folder, "folder"},
                   {Regular, "regular"}, {Nothing, "nothing"}};
    for (const auto &writer : writers) {
        for (const auto &target : targets) {
            for (const bool linked : {true, false}) {
                if (target.target == Nothing && !linked)
                    continue; // the ordinary new file
                QTest::addRow("%s, %s%s", writer.name, linked ? "link to " : "", target.name)
                    << int(writer.writer) << int(target.target) << linked;
            }
        }
    }
}

void TstConfigFile::writeTargets()
{
    QFETCH(int, writer);
    QFETCH(int, target);
    QFETCH(bool, linked);
    const QString store = QSettings(TSecurity::OrgName, TSecurity::AppName).fileName();
    const QString place = writer == SaveAs ? path("t.kzq")
        : writer == Settings               ? QDir::current().absoluteFilePath(SettingsName)
                                           : store;
    QVERIFY(QDir().mkpath(QFileInfo(place).path()));
    removeEntry(place);
    const QString entry = linked ? path("entry") : place;
    const QByteArray old("old contents");
    // A pipe that the program waits on is let go after a while, and the row fails.
    std::unique_ptr<NamedPipe> pipe;
    if (target == Pipe)
        pipe = std::make_unique<NamedPipe>(entry);
    if (pipe ? !pipe->isMade() : !makeEntry(Target(target), entry, old)) {
        if (target == Device && errno == EPERM)
            QSKIP("a device node can be made only by root");
        QFAIL("cannot make the entry");
    }
    if (linked)
        QVERIFY(QFile::link(entry, place));
    const QString kindBefore = entryKind(entry);
    const QStringList before = listing(dir->path()) + listing(QFileInfo(place).path());

    const QByteArray image = imageBytes(41);
    w->installConfig(imageOf(image));
    ask->names << (writer == Recent ? path("saved.kzq") : place);
    if (writer == Settings) {
        // Kept after closing, so that what it showed can still be read.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->close();
    } else {
        w->slSaveAs();
    }

    if (pipe)
        QVERIFY(!pipe->hung());
    const QStringList shown = ask->take();
    if (writer != Settings) {
        QCOMPARE(held(w), image);
        QCOMPARE(w->currentFile(), writer == Recent ? path("saved.kzq") : place);
    }
    if (linked)
        QCOMPARE(entryKind(place), "link to " + entry);
    if (target == Regular || target == Nothing) {
        // A regular file is replaced, a missing one made; a link stays a link.
        QCOMPARE(entryKind(entry), QString("file"));
        const QByteArray written = readFile(entry);
        if (writer == SaveAs)
            QCOMPARE(written, image);
        else if (writer == Settings)
            QCOMPARE(written.size(), int(TSettingsFile::Size));
        else
            QCOMPARE(recentList(), QStringList(path("saved.kzq")));
        return;
    }
    // Anything else stays as it was, with nothing made beside it.
    QCOMPARE(entryKind(entry), kindBefore);
    QStringList after = listing(dir->path()) + listing(QFileInfo(place).path());
    after.removeAll("saved.kzq: file");
    QCOMPARE(after, before);
    if (writer == SaveAs) {
        QCOMPARE(shown.last(), u("warning Файл ") + place + u(" не удалось открыть."));
        QVERIFY(recentList().isEmpty());
    } else if (writer == Recent) {
        // The configuration itself was saved; the menu lists nothing.
        QCOMPARE(readFile(path("saved.kzq")), image);
        QCOMPARE(w->statusBar()->currentMessage(), u("Файл контроллера сохранен"));
        QVERIFY(recentMenu(w).isEmpty());
    } else {
        // The settings file fails silently, as every settings file failure does.
        QVERIFY(shown.isEmpty());
    }
}

void TstConfigFile::startWithPipeInStore_data()
{
    QTest::addColumn<int>("file");
    QTest::addColumn<bool>("read"); // whether the stored keys still read
    QTest::newRow("own store") << int(OwnStore) << false;
    QTest::newRow("organisation's store") << int(OrgStore) << false;
    QTest::newRow("lock of the store") << int(StoreLock) << true;
}

void TstConfigFile::startWithPipeInStore()
{
    QFETCH(int, file);
    QFETCH(bool, read);
    const QString store = QSettings(TSecurity::OrgName, TSecurity::AppName).fileName();
    const QString pipe = file == OwnStore ? store
        : file == OrgStore                ? QFileInfo(store).path() + ".conf"
                                          : store + ".lock";
    // What an earlier run stored, then a pipe in the store's place; the pipe
    // is gone again before the next test reads the store.
    {
        QSettings earlier(TSecurity::OrgName, TSecurity::AppName);
        earlier.setValue("recentFileList", QStringList(path("earlier.kzq")));
        earlier.setValue("security/defaultUser", "stored");
    }
    QFile::remove(pipe);
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    const RemovedAfter removed {pipe};

    // The program starts with what it reads: an unread store is an empty one,
    // with no recent files and the built-in login. The save goes on, the list
    // stays as it was, and closing writes the settings file.
    QProcess child;
    const QStringList lines = runChild(child, dir->path());
    QVERIFY2(lines.size() > 1, qPrintable(lines.value(0)));
    const QString listed = read ? "&1 earlier.kzq|" + path("earlier.kzq") : QString();
    QCOMPARE(lines,
             QStringList({"menu " + listed, saveDialog(), "menu " + listed, "edit kept",
                          read ? "stored login" : "built-in login", ""}));
    QCOMPARE(readFile(path("a.kzq")), editedBytes());
    QCOMPARE(QFileInfo(path(SettingsName)).size(), qint64(TSettingsFile::Size));
    QCOMPARE(entryKind(pipe), QString("pipe"));
}

void TstConfigFile::saveUnderFileSizeLimit()
{
    const QByteArray oldImage = imageBytes(77);
    const QByteArray oldSettings(TSettingsFile::Size, 's');
    writeFile(path("a.kzq"), oldImage);
    writeFile(path(SettingsName), oldSettings);

    // Less than either file: both writes fail part-way.
    // The child lives: it is not ended by SIGXFSZ.
    LimitedChild child(100);
    const QStringList lines = runChild(child, dir->path());
    QVERIFY2(lines.size() > 1, qPrintable(lines.value(0)));
    QCOMPARE(lines,
             QStringList({"menu ", saveDialog(),
                          u("warning Файл ") + path("a.kzq") + u(" не удалось записать."), "menu ",
                          "edit kept", "built-in login", ""}));
    // The old files byte for byte, and nothing left beside them.
    QCOMPARE(readFile(path("a.kzq")), oldImage);
    QCOMPARE(readFile(path(SettingsName)), oldSettings);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"a.kzq", SettingsName}));
}

// A save by root over a user's file leaves it the user's, with its mode.
void TstConfigFile::ownerKept()
{
    if (::geteuid() != 0)
        QSKIP("only root can give a file to another user");
    const QString file = path("a.kzq");
    writeFile(file, imageBytes(31));
    QVERIFY(::chown(QFile::encodeName(file).constData(), OtherUid, OtherGid) == 0);
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0640) == 0);
    const QString before = ownership(file);

    w->installConfig(imageOf(imageBytes(32)));
    ask->names << file;
    w->slSaveAs();
    QCOMPARE(ask->take().size(), 1);
    QCOMPARE(readFile(file), imageBytes(32));
    QCOMPARE(ownership(file), before);
}

// A user who may write another's file but not give a new one away does not
// replace it with a file of their own: the save says why.
void TstConfigFile::foreignOwnerRefused()
{
    if (::geteuid() != 0)
        QSKIP("only root can act as two other users");
    // A folder the acting user can reach and write.
    QTemporaryDir shared(QDir::tempPath() + "/px920-shared-XXXXXX");
    QVERIFY(shared.isValid());
    QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 0777) == 0);
    const QString file = shared.filePath("a.kzq");
    writeFile(file, imageBytes(33));
    QVERIFY(::chown(QFile::encodeName(file).constData(), OtherUid + 1, OtherGid) == 0);
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0666) == 0);
    const QString before = ownership(file);

    w->installConfig(imageOf(imageBytes(34)));
    ask->names << file;
    {
        const ActingAs other(OtherUid);
        QVERIFY(other.acting);
        if (::access(QFile::encodeName(shared.path()).constData(), W_OK | X_OK) != 0)
            QSKIP("the temporary folder is out of another user's reach");
        w->slSaveAs();
    }
    QCOMPARE(ask->take().last(),
             u("warning Файл ") + file + u(" нельзя заменить, не сменив его владельца."));
    QCOMPARE(readFile(file), imageBytes(33));
    QCOMPARE(ownership(file), before);
    QCOMPARE(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden), QStringList("a.kzq"));
    QVERIFY(recentList().isEmpty());
}

// A link in a sticky folder that everyone may write is followed as the
// kernel's protected_symlinks has it, whatever the kernel is set to: only
// the running user's or the folder owner's.
void TstConfigFile::sharedFolderLinks_data()
{
    QTest::addColumn<bool>("sticky");
    QTest::addColumn<bool>("otherFolder"); // the folder another user's
    QTest::addColumn<bool>("otherLink"); // the link another user's
    QTest::addColumn<bool>("followed");
    QTest::newRow("another's link") << true << false << true << false;
    QTest::newRow("own link") << true << false << false << true;
    QTest::newRow("the folder owner's link") << true << true << true << true;
    QTest::newRow("another's link, folder not sticky") << false << false << true << true;
}

void TstConfigFile::sharedFolderLinks()
{
    QFETCH(bool, sticky);
    QFETCH(bool, otherFolder);
    QFETCH(bool, otherLink);
    QFETCH(bool, followed);
    if (::geteuid() != 0)
        QSKIP("only root can give a link to another user");
    const QString target = path("mine.kzq");
    const QByteArray mine = imageBytes(35);
    writeFile(target, mine);
    QVERIFY(QDir(dir->path()).mkdir("shared"));
    const QByteArray folder = QFile::encodeName(path("shared"));
    QVERIFY(::chmod(folder.constData(), sticky ? 01777 : 0777) == 0);
    if (otherFolder)
        QVERIFY(::chown(folder.constData(), OtherUid, OtherGid) == 0);
    const QString link = path("shared/x.kzq");
    QVERIFY(QFile::link(target, link));
    if (otherLink)
        QVERIFY(::lchown(QFile::encodeName(link).constData(), OtherUid, OtherGid) == 0);

    QCOMPARE(w->openConfigFile(link), followed);
    if (followed) {
        QCOMPARE(held(w), mine);
    } else {
        QCOMPARE(ask->take(), QStringList(u("warning Файл ") + link + u(" не удалось открыть.")));
        QVERIFY(!w->hasConfig());
        w->installConfig(imageOf(mine));
    }
    w->configData()[100] ^= 0xFF;
    ask->names << link;
    w->slSaveAs();
    const QStringList shown = ask->take();
    QCOMPARE(entryKind(link), "link to " + target);
    QCOMPARE(readFile(target), followed ? held(w) : mine);
    if (!followed)
        QCOMPARE(shown.last(), u("warning Файл ") + link + u(" не удалось открыть."));
    QCOMPARE(listing(path("shared")), QStringList("x.kzq: link to " + target));
}

// The test's own main, which also runs the child that runs as the program.
int main(int argc, char *argv[])
{
    if (argc == 4 && std::strcmp(argv[1], ChildOption) == 0)
        return runAsProgram(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstConfigFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_configfile.moc"
