#include "filesizelimit.h"
#include "namedpipe.h"
#include "scriptprompter.h"
#include "testpage.h"

#include "link/tcrc32.h"
#include "link/tsecurity.h"
#include "shell/clogedit.h"
#include "kit/tconfigimage.h"
#include "kit/tpagekind.h"
#include "kit/wwinsub.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstring>
#include <memory>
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
    void saveThenOpen();
    void recentFiles();
    void failedSave_data();
    void failedSave();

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
    if (name.startsWith("locked") && ::geteuid() == 0)
        QSKIP("a read-only folder does not stop root");

    QSettings(TSecurity::OrgName, TSecurity::AppName)
        .setValue("recentFileList", QStringList("earlier"));
    w->installConfig(imageOf(imageBytes(78)));
    w->slLog("before");
    w->statusBar()->clearMessage();
    ask->names << file;
    {
        // Less than an image: the write itself fails.
        FileSizeLimit limit(name == "a.kzq" ? 4096 : RLIM_INFINITY);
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

QTEST_MAIN(TstConfigFile)
#include "tst_configfile.moc"
