// The main window's file work: configuration files, the recent-file list, the
// settings file, firmware files and the reset confirmation.

#include "px920.h"

#include "kit/ttexts.h"

#include "link/tdevlink.h"
#include "link/timagearea.h"
#include "link/tlinkconfig.h"
#include "link/tsafefile.h"
#include "link/tstsrec.h"
#include "shell/tconfigfile.h"
#include "shell/trecentfiles.h"
#include "shell/tsettingsfile.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QtEndian>

namespace {

const char *const KzqFilter = "файл контроллера (*.kzq)";
const char *const AllFilter = ";;Все файлы (*.*)";
const char *const Extension = ".kzq";
} // namespace

void PX920::setPrompter(std::unique_ptr<TPrompter> newPrompter)
{
    if (newPrompter)
        ask = std::move(newPrompter);
}

void PX920::warnFile(const QString &name, const char *what)
{
    ask->warning(this,
                 tr8("Файл") + QLatin1Char(' ') + name + QLatin1Char(' ') + tr8(what)
                     + QLatin1Char('.'));
}

// --- configuration files -----------------------------------------------------------

void PX920::slCreate()
{
    if (ask->question(this, tr8("Создать новую конфигурацию ?"), tr8("Да"), tr8("Отменить")))
        createConfig();
}

void PX920::slOpen()
{
    const QString name
        = ask->openFileName(this, tr8("Открыть файл"), tr8(KzqFilter) + tr8(AllFilter));
    if (!name.isEmpty())
        openConfigFile(name);
}

void PX920::slOpenRecentFile()
{
    const QAction *action = qobject_cast<const QAction *>(sender());
    if (!action)
        return;
    const QString path = action->data().toString();
    if (!path.isEmpty())
        openConfigFile(path);
}

bool PX920::openConfigFile(const QString &name)
{
    // Read into a block of its own: a refused file leaves the held image alone.
    auto read = std::make_unique<TConfigImage>();
    qint64 size = 0;
    switch (TConfigFile::read(name, crc, read.get(), &size)) {
    case TConfigFile::Ok:
        break;
    case TConfigFile::OpenFailed:
        warnFile(name, "не удалось открыть");
        return false;
    default:
        warnFile(name, "поврежден");
        return false;
    }
    slLog(tr8("Открыт файл контроллера") + QStringLiteral(": ") + name + QLatin1Char('(')
          + QString::number(size) + QLatin1Char(' ') + tr8("байт") + QLatin1Char(')'));

    if (image) {
        if (!ask->question(this, tr8("Заменить текущую конфигурацию контроллера"), tr8("&Да"),
                           tr8("&Нет")))
            return false;
        closeConfig();
    }
    curFile = name;
    installConfig(std::move(read));
    return true;
}

void PX920::slSave()
{
    if (!image)
        return;
    if (curFile.isEmpty()) {
        slSaveAs();
        return;
    }
    if (ask->question(this, tr8("Сохранить конфигурацию ?"), tr8("Да"), tr8("Отмена")))
        saveConfigFile();
}

void PX920::slSaveAs()
{
    if (!image)
        return;
    const quint16 serial = qFromLittleEndian<quint16>(image->data() + ImageLayout::Serial.offset);
    const QString proposed = QStringLiteral("R740") + QLatin1Char('-') + QString::number(serial);
    // The caption's first two letters are Latin, as the program has always shown it.
    QString name = ask->saveFileName(this, tr8("Coхранить файл"), proposed, tr8(KzqFilter));
    if (name.isEmpty())
        return;
    // Only the file's own name counts: a folder may carry the extension.
    if (!QFileInfo(name).fileName().contains(QLatin1String(Extension))) {
        name += QLatin1String(Extension);
        // The dialog asked about the name without it, if at all. Declined, it
        // is as if no name had been chosen.
        if (QFileInfo::exists(name)
            && !ask->question(this,
                              tr8("Файл") + QLatin1Char(' ') + name + QLatin1Char(' ')
                                  + tr8("уже существует. Заменить его ?"),
                              tr8("&Да"), tr8("&Нет")))
            return;
    }
    curFile = name;
    saveConfigFile();
}

void PX920::saveConfigFile()
{
    if (!image || curFile.isEmpty())
        return;
    const QString name = curFile;
    switch (TConfigFile::write(name, crc, image.get())) {
    case TConfigFile::Ok:
        break;
    case TConfigFile::OpenFailed:
        warnFile(name, "не удалось открыть");
        return;
    case TConfigFile::ForeignOwner:
        warnFile(name, "нельзя заменить, не сменив его владельца");
        return;
    default:
        warnFile(name, "не удалось записать");
        return;
    }
    addRecentFile(name);
    showStatus(tr8("Файл контроллера") + QLatin1Char(' ') + tr8("сохранен"));
    slLog(tr8("Конфигурация контроллера") + QLatin1Char(' ') + QLatin1Char('(')
          + QString::number(TConfigImage::Size) + QLatin1Char(' ') + tr8("байт")
          + QStringLiteral(") ") + tr8("записана в файл") + QStringLiteral(": ") + name);
}

void PX920::slShut()
{
    // The second letter of the first button is Latin, as the program has always shown it.
    if (ask->question(this, tr8("Удалить конфигурацию ?"), tr8("Дa"), tr8("Отмена")))
        closeConfig();
}

// --- recent files -----------------------------------------------------------------

void PX920::addRecentFile(const QString &path)
{
    setWindowFilePath(path);
    TRecentFiles::add(path);
    updateRecentFileActions();
}

void PX920::updateRecentFileActions()
{
    const QStringList files = TRecentFiles::list();
    const int n = qMin(files.size(), int(MaxRecentFiles));
    for (int i = 0; i < MaxRecentFiles; ++i) {
        QAction *action = recentFileActs[i];
        if (i < n) {
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(strippedName(files.at(i))));
            action->setData(files.at(i));
            action->setVisible(true);
        } else {
            action->setVisible(false);
        }
    }
    recentSeparator->setVisible(n > 0);
}

QString PX920::strippedName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// --- settings file ------------------------------------------------------------------

void PX920::loadSettings()
{
    TLinkConfig config;
    TSettingsFile::Place place;
    if (!TSettingsFile::load(crc, &config, &place))
        return;
    link->setConfig(&config);
    // Only a geometry that fits a screen; anything else keeps the default
    // placement, which is what gets saved at exit.
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    QRect rect;
    if (TSettingsFile::saneGeometry(place, screens, minimumSize(), &rect)) {
        setGeometry(rect);
        startArea = QRect();
    }
}

void PX920::saveSettings()
{
    if (!link)
        return;
    const QRect rect = geometry();
    TLinkConfig config;
    link->getConfig(&config);
    TSettingsFile::save(crc, config, rect);
}

// --- firmware files and reset ---------------------------------------------------------

bool PX920::readDspFile(QByteArray &bytes)
{
    // The same image goes to the flash or, in boot mode, straight to the DSP.
    return readFirmwareFile("ПО DSP контроллера (*.rom);;Все файлы (*.*)", DspImage, bytes);
}

bool PX920::readMcuFile(QByteArray &bytes)
{
    return readFirmwareFile("ПО MCU контроллера (*.bin);;Все файлы (*.*)", McuSoftImage, bytes);
}

bool PX920::readBootFile(QByteArray &bytes)
{
    return readFirmwareFile("Boot loader контроллера (*.boot);;Все файлы (*.*)", McuBootImage,
                            bytes);
}

bool PX920::readFirmwareFile(const char *filter, const TImageArea &area, QByteArray &bytes)
{
    bytes.clear();
    const QString name = ask->openFileName(this, tr8("Открыть файл"), tr8(filter));
    if (name.isEmpty())
        return false;
    QFile file(name);
    if (!TSafeFile::openRead(file)) {
        warnFile(name, "не удалось открыть");
        return false;
    }
    // Refused by its size before a byte is read: reading a huge file would
    // hold the window and its memory for nothing.
    const qint64 size = file.size();
    if (size > qint64(area.limit)) {
        ask->warning(this, area.oversize(size));
        return false;
    }
    // One byte past the area at most: enough to see a file that grew meanwhile.
    bytes = file.read(qint64(area.limit) + 1);
    file.close();
    if (bytes.size() != size) {
        warnFile(name, "не удалось прочитать");
        bytes.clear();
        return false;
    }
    // Nothing to load: an upload of it would end as if it had loaded.
    if (bytes.isEmpty()) {
        warnFile(name, "пуст");
        return false;
    }
    return true;
}

void PX920::resetDevice()
{
    if (link && ask->confirm(this, tr8("Выполнить сброс контроллера") + QStringLiteral(" ?")))
        link->postCmd(CmdReset, nullptr, 0);
}
