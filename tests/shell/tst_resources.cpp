/*
 * Checks that the pictures compiled into the program can be decoded. The names come from two
 * places, a fixed list and a scan of the source folders, and their union gives one test row per
 * path. The main window is created before the rows are built and stays until the end, because it
 * brings the pictures in. A name that is written in the sources but has no picture behind it
 * therefore shows up as a failing row.
 */
#include "shell/px920.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// Every picture the program is known to show.
const char *const Pictures[] = {
    "arp.png",         "channel.png",       "chip.ico",         "codec.png",
    "connect.png",     "db_read.png",       "db_save.png",      "db_serv.png",
    "db_task.png",     "decoder.png",       "decoder_ch.png",   "dev_add.png",
    "dev_del.png",     "encoder.png",       "info.png",         "link.png",
    "log_add.png",     "log_del.png",       "mic.png",          "monitor.png",
    "mux.png",         "net.png",           "net_channel.png",  "open.png",
    "orvane.jpg",      "page.png",          "phy.png",          "radio.png",
    "radio_port.png",  "recoder.png",       "recorder_ctrl.png", "report.png",
    "reset_dev.png",   "save.png",          "save_as.png",      "server_connect.png",
    "trace.png",       "transmit.png",      "user_add.png",     "win_cascade.png",
    "win_closeAct.png", "win_closeAll.png", "win_tile.png",
};

// The ":/images/" names written in the program's sources.
QSet<QString> namesInSources()
{
    // PX920_SOURCE_DIR has to be defined as a string literal when this is built, since the macro
    // pastes it as one.
    const QString root = QStringLiteral(PX920_SOURCE_DIR);
    // A match ends at the first character outside the set, such as the closing quote. At least one
    // character must follow the slash, so a bare prefix is not taken as a name.
    const QRegularExpression name(QStringLiteral(":/images/[A-Za-z0-9_.-]+"));
    QSet<QString> names;
    for (const char *folder : {"shell", "kit", "tasks", "pages", "monitor"}) {
        QDirIterator it(root + '/' + folder, {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            // An unreadable file is skipped without failing; initTestCase checks that the scan as
            // a whole finds a known name.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = name.globalMatch(text); m.hasNext();)
                names.insert(m.next().captured());
        }
    }
    return names;
}

} // namespace

class TstResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyPictureLoads_data();
    void everyPictureLoads();
    void windowIconAndAboutPicture();
    void cleanupTestCase();

private:
    PX920 *window = nullptr; // brings the compiled-in pictures
};

void TstResources::initTestCase()
{
    window = new PX920;
    QVERIFY(namesInSources().contains(":/images/chip.ico")); // the scan finds the sources
}

void TstResources::everyPictureLoads_data()
{
    QTest::addColumn<QString>("path");
    // Being a set, it gives a single row to a name found both in the sources and in the list.
    QSet<QString> names = namesInSources();
    for (const char *picture : Pictures)
        names.insert(QStringLiteral(":/images/") + QLatin1String(picture));
    // The order of a QSet is unspecified; sorting keeps the rows in the same order from run to
    // run.
    QStringList sorted = names.values();
    sorted.sort();
    for (const QString &path : sorted)
        QTest::newRow(qPrintable(path)) << path;
}

void TstResources::everyPictureLoads()
{
    QFETCH(QString, path);
    QImageReader reader(path);
    const QImage image = reader.read();
    // The reader's error text is set by read(), so it is asked for after the attempt.
    QVERIFY2(!image.isNull(), qPrintable(path + ": " + reader.errorString()));
    QVERIFY(image.width() >= 16 && image.height() >= 16);
}

void TstResources::windowIconAndAboutPicture()
{
    QImageReader icon(":/images/chip.ico");
    QCOMPARE(icon.format(), QByteArray("ico"));
    QVERIFY(icon.imageCount() >= 2); // more than one size
    QImageReader about(":/images/orvane.jpg");
    QCOMPARE(about.format(), QByteArray("jpeg"));
    QCOMPARE(about.size(), QSize(128, 58));
    QVERIFY(!window->windowIcon().isNull());
}

void TstResources::cleanupTestCase()
{
    delete window;
}

QTEST_MAIN(TstResources)
#include "tst_resources.moc"
