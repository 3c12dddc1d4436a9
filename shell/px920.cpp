#include "px920.h"

#include "shell/ttexts.h"

#include "link/tdevlink.h"
#include "link/tlinkconfig.h"
#include "shell/cdevtree.h"
#include "shell/clogedit.h"
#include "shell/tpagekind.h"
#include "shell/tusbmonitor.h"
#include "shell/wdevconnect.h"
#include "shell/wservice.h"
#include "shell/wwinsub.h"
#include "tasks/wdevtask.h"
#include "tasks/wdevtaskread.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QIcon>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QSignalMapper>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidgetItem>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// The pictures live in the widget library, which nothing else references.
static int initResources()
{
    Q_INIT_RESOURCE(px920);
    return 0;
}
static const int resourcesReady = initResources();

namespace {

const char *const TaskGroup = "Задачи";
const char *const DevName = "R-740";
// What the log takes of the GUI thread at a time.
const int LogSliceMs = 10;
const int LogBatchLines = 8;
} // namespace

PX920::PX920()
    : QMainWindow(nullptr)
    , crc(TCrc32::Polynomial)
{
    Q_UNUSED(resourcesReady);
    setAttribute(Qt::WA_DeleteOnClose);
    level = 1;

    link = new TDevLink(this, level);
    connect(link, SIGNAL(sgConnect()), this, SLOT(slDevConnect()));
    connect(link, SIGNAL(sgMessage()), this, SLOT(slDevMessage()));

    mdiArea = new QMdiArea;
    mdiArea->setAttribute(Qt::WA_DeleteOnClose);
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea);

    pageMapper = new QSignalMapper(this);
    panelMapper = new QSignalMapper(this);
    visibilityMapper = new QSignalMapper(this);

    createActions();
    createMenus();
    createToolBars();
    createDockWindows();
    statusBar();

    connect(pageMapper, SIGNAL(mappedInt(int)), this, SLOT(slWinOpen(int)));
    connect(panelMapper, SIGNAL(mappedInt(int)), this, SLOT(slShowPanels(int)));
    connect(visibilityMapper, SIGNAL(mappedInt(int)), this, SLOT(slVisibilityPanels(int)));

    usbMonitor = new TUsbMonitor(this);
    connect(usbMonitor, SIGNAL(sgChange()), this, SLOT(slDeviceChange()));

    addPageRows();

    setWindowTitle(tr8("Терминал") + QLatin1Char(' ') + QStringLiteral("PX-920"));
    setWindowIcon(QIcon(QStringLiteral(":/images/chip.ico")));
    setMinimumSize(150, 200);
    resize(900, 600);

    loadSettings();
}

PX920::~PX920()
{
    shutDown();
}

QAction *PX920::newAction(const char *text, const QString &icon, const char *tip, bool amp)
{
    QAction *action = new QAction((amp ? QStringLiteral("&") : QString()) + tr8(text), this);
    if (!icon.isEmpty())
        action->setIcon(QIcon(icon));
    action->setStatusTip(tr8(tip));
    return action;
}

void PX920::mapPage(QAction *action, int id)
{
    connect(action, SIGNAL(triggered()), pageMapper, SLOT(map()));
    pageMapper->setMapping(action, id);
}

void PX920::createActions()
{
    newAct = newAction("Создать", QStringLiteral(":/images/page.png"), "Cоздать файл конфигурации устройства");
    newAct->setShortcuts(QKeySequence::New);
    connect(newAct, SIGNAL(triggered()), this, SLOT(slCreate()));

    openAct = newAction("Открыть", QStringLiteral(":/images/open.png"), "Открыть файл конфигурации устройства");
    openAct->setShortcuts(QKeySequence::Open);
    connect(openAct, SIGNAL(triggered()), this, SLOT(slOpen()));

    saveAct = newAction("Сохранить", QStringLiteral(":/images/save.png"), "Сохранить файл конфигурации устройства");
    saveAct->setShortcuts(QKeySequence::Save);
    saveAct->setEnabled(false);
    connect(saveAct, SIGNAL(triggered()), this, SLOT(slSave()));

    saveAsAct = newAction("Сохранить как", QStringLiteral(":/images/save_as.png"),
                          "Сохранить файл конфигурации устройства как...");
    saveAsAct->setShortcuts(QKeySequence::SaveAs);
    saveAsAct->setEnabled(false);
    connect(saveAsAct, SIGNAL(triggered()), this, SLOT(slSaveAs()));

    for (QAction *&recent : recentFileActs) {
        recent = new QAction(this);
        recent->setVisible(false);
        connect(recent, SIGNAL(triggered()), this, SLOT(slOpenRecentFile()));
    }

    shutAct = newAction("Закрыть...", QString(), "Закрыть файл конфигурации устройства");
    shutAct->setShortcuts(QKeySequence::Close);
    connect(shutAct, SIGNAL(triggered()), this, SLOT(slShut()));

    exitAct = newAction("Выход", QString(), "Выйти из программы");
    exitAct->setShortcuts(QKeySequence::Quit);
    connect(exitAct, SIGNAL(triggered()), this, SLOT(close()));

    connectAct = newAction("Соединение с контроллером", QStringLiteral(":/images/connect.png"),
                           "Установить тип соединения с контроллером");
    connect(connectAct, SIGNAL(triggered()), this, SLOT(slConnectMode()));

    readAct = newAction("Прочитать", QStringLiteral(":/images/db_read.png"), "Прочитать конфигурацию контроллера");
    readAct->setEnabled(false);
    mapPage(readAct, makePageId(PageTaskRead));

    writeAct = newAction("Записать", QStringLiteral(":/images/db_save.png"), "Записать конфигурацию в контроллер");
    writeAct->setEnabled(false);
    mapPage(writeAct, makePageId(PageTaskWrite));

    resetAct = newAction("Сброс", QStringLiteral(":/images/reset_dev.png"), "Перезагрузка контроллера");
    resetAct->setEnabled(false);
    mapPage(resetAct, makePageId(PageReset));

    // Their icons and tips follow the panels (slVisibilityPanels).
    devPanelAct = newAction("Контроллер", QString(), "");
    connect(devPanelAct, SIGNAL(triggered()), panelMapper, SLOT(map()));
    panelMapper->setMapping(devPanelAct, 1);
    logPanelAct = newAction("Отчет", QString(), "");
    connect(logPanelAct, SIGNAL(triggered()), panelMapper, SLOT(map()));
    panelMapper->setMapping(logPanelAct, 0);

    userAct = newAction("Пользовательский", QString(), "Установить пользовательский режим");
    userAct->setCheckable(true);
    userAct->setChecked(true);
    connect(userAct, SIGNAL(triggered()), this, SLOT(slServiceUser()));

    serviceAct = newAction("Сервис", QStringLiteral(":/images/db_serv.png"), "Установить сервисный режим");
    connect(serviceAct, SIGNAL(triggered()), this, SLOT(slService()));

    cascadeAct = newAction("Каскадом", QStringLiteral(":/images/win_cascade.png"), "Расположить все окна каскадом",
                           false);
    connect(cascadeAct, SIGNAL(triggered()), mdiArea, SLOT(cascadeSubWindows()));
    tileAct = newAction("Разместить все", QStringLiteral(":/images/win_tile.png"), "Разместить все окна", false);
    connect(tileAct, SIGNAL(triggered()), mdiArea, SLOT(tileSubWindows()));
    closeAct = newAction("Закрыть", QStringLiteral(":/images/win_closeAct.png"), "Закрыть активное окно", false);
    connect(closeAct, SIGNAL(triggered()), mdiArea, SLOT(closeActiveSubWindow()));
    closeAllAct = newAction("Закрыть все", QStringLiteral(":/images/win_closeAll.png"), "Закрыть все окна", false);
    connect(closeAllAct, SIGNAL(triggered()), mdiArea, SLOT(closeAllSubWindows()));

    aboutAct = newAction("О программе PX920", QStringLiteral(":/images/info.png"), "Информация о версии программы");
    mapPage(aboutAct, makePageId(PageInfo));
}

void PX920::createMenus()
{
    fileMenu = menuBar()->addMenu(tr8("&Файл"));
    fileMenu->addAction(newAct);
    fileMenu->addAction(openAct);
    fileMenu->addSeparator();
    fileMenu->addAction(saveAct);
    fileMenu->addAction(saveAsAct);
    recentSeparator = fileMenu->addSeparator();
    recentSeparator->setVisible(false);
    for (QAction *recent : recentFileActs)
        fileMenu->addAction(recent);
    updateRecentFileActions();
    fileMenu->addSeparator();
    fileMenu->addAction(shutAct);
    fileMenu->addAction(exitAct);
    menuBar()->addSeparator();

    taskMenu = menuBar()->addMenu(tr8("&Задачи"));
    taskMenu->addAction(connectAct);
    taskMenu->addSeparator();
    taskMenu->addAction(readAct);
    taskMenu->addAction(writeAct);
    taskMenu->addSeparator();
    taskMenu->addAction(resetAct);
    menuBar()->addSeparator();

    panelMenu = menuBar()->addMenu(tr8("&Панели"));
    panelMenu->addAction(devPanelAct);
    panelMenu->addAction(logPanelAct);
    menuBar()->addSeparator();

    optionMenu = menuBar()->addMenu(tr8("&Опции"));
    optionMenu->addAction(userAct);
    optionMenu->addAction(serviceAct);
    menuBar()->addSeparator();

    windowMenu = menuBar()->addMenu(tr8("Окно"));
    windowMenu->addAction(cascadeAct);
    windowMenu->addAction(tileAct);
    windowMenu->addSeparator();
    windowMenu->addAction(closeAct);
    windowMenu->addAction(closeAllAct);
    menuBar()->addSeparator();

    helpMenu = menuBar()->addMenu(tr8("&Справка"));
    helpMenu->addAction(aboutAct);
}

void PX920::createToolBars()
{
    fileToolBar = addToolBar(tr8("Файл"));
    fileToolBar->setObjectName(QStringLiteral("fileToolBar"));
    fileToolBar->addAction(newAct);
    fileToolBar->addAction(openAct);
    fileToolBar->addAction(saveAct);
    fileToolBar->addAction(saveAsAct);

    taskToolBar = addToolBar(tr8("Задачи"));
    taskToolBar->setObjectName(QStringLiteral("taskToolBar"));
    taskToolBar->addAction(connectAct);
    taskToolBar->addSeparator();
    taskToolBar->addAction(readAct);
    taskToolBar->addAction(writeAct);
    taskToolBar->addSeparator();
    taskToolBar->addAction(resetAct);
}

void PX920::createDockWindows()
{
    const Qt::DockWidgetAreas areas =
        Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea;

    logDock = new QDockWidget(QLatin1Char(' ') + tr8("Отчет программы"), this);
    logDock->setObjectName(QStringLiteral("logPanel"));
    logDock->setAllowedAreas(areas);
    logText = new CLogEdit;
    logText->setReadOnly(true);
    logDock->setWidget(logText);
    addDockWidget(Qt::BottomDockWidgetArea, logDock);

    devDock = new QDockWidget(QLatin1Char(' ') + tr8("Контроллер"), this);
    devDock->setObjectName(QStringLiteral("devPanel"));
    devDock->setAllowedAreas(areas);
    tree = new CDevTree;
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    devDock->setWidget(tree);
    addDockWidget(Qt::LeftDockWidgetArea, devDock);
    connect(tree, SIGNAL(itemActivated(QTreeWidgetItem *, int)), this,
            SLOT(slOpenItem(QTreeWidgetItem *, int)));

    visibilityMapper->setMapping(logDock, 0);
    connect(logDock, SIGNAL(visibilityChanged(bool)), visibilityMapper, SLOT(map()));
    visibilityMapper->setMapping(devDock, 1);
    connect(devDock, SIGNAL(visibilityChanged(bool)), visibilityMapper, SLOT(map()));

    slVisibilityPanels(0);
    initDevPanel(false);
}

// --- panels and log ------------------------------------------------------------

bool PX920::panelVisible(int n) const
{
    // Also right before the window is first shown, when no panel is visible yet.
    const QDockWidget *dock = n == 0 ? logDock : devDock;
    return dock->isVisibleTo(this);
}

void PX920::setPanelVisible(int n, bool visible)
{
    QDockWidget *dock = n == 0 ? logDock : devDock;
    dock->setVisible(visible);
    // A panel of a window not yet shown sends no visibility change.
    slVisibilityPanels(n);
}

void PX920::slShowPanels(int n)
{
    if (n == 0 || n == 1)
        setPanelVisible(n, !panelVisible(n));
}

void PX920::slVisibilityPanels(int n)
{
    QAction *action;
    const char *words;
    QString shown;
    QString hidden;
    if (n == 0) {
        action = logPanelAct;
        words = "отчета программы";
        shown = QStringLiteral(":/images/log_del.png");
        hidden = QStringLiteral(":/images/log_add.png");
    } else if (n == 1) {
        action = devPanelAct;
        words = "контроллера";
        shown = QStringLiteral(":/images/dev_del.png");
        hidden = QStringLiteral(":/images/dev_add.png");
    } else {
        return;
    }
    const bool visible = panelVisible(n);
    action->setIcon(QIcon(visible ? shown : hidden));
    action->setStatusTip(tr8(visible ? "Скрыть панель" : "Показать панель") + QLatin1Char(' ')
                         + tr8(words));
}

void PX920::slLog(const QString &text)
{
    if (logText)
        logText->addLine(text);
}

void PX920::slDevMessage()
{
    // Texts go into the log a few at a time (a line at the top costs about
    // as much as the log is long, a few lines hardly more), and texts that
    // come faster than the log takes them must not hold the GUI: after a
    // slice the rest waits for a later turn of the loop, one turn queued at
    // a time; a wake-up meanwhile leaves the texts to it.
    if (logTurnQueued)
        return;
    QElapsedTimer slice;
    slice.start();
    while (link) {
        QStringList texts;
        QString text;
        while (texts.size() < LogBatchLines && link->readMessage(text))
            texts << text;
        if (texts.isEmpty())
            return;
        if (logText)
            logText->addLines(texts);
        if (slice.elapsed() >= LogSliceMs) {
            logTurnQueued = true;
            QTimer::singleShot(0, this, [this] {
                logTurnQueued = false;
                slDevMessage();
            });
            return;
        }
    }
}

// --- link ----------------------------------------------------------------------

void PX920::slDevConnect()
{
    if (!link)
        return;
    // The worker also reports when nothing changed; only a change may close
    // the task windows and start a read.
    const bool connected = link->isConnected();
    if (connected == linkConnected)
        return;
    linkConnected = connected;
    buildTaskTree();
    if (connected && level == 1)
        slWinOpen(makePageId(PageTaskRead));
}

void PX920::slConnectMode()
{
    if (!link)
        return;
    // The dialog edits a copy; a rejected dialog leaves the link untouched.
    TLinkConfig config;
    link->getConfig(&config);
    auto *dialog = new WDevConnect(this, &config);
    if (dialog->exec() != QDialog::Accepted)
        return;
    if (link->isConnected())
        slLog(tr8("Контроллер отключен от программы"));
    buildTaskTree();
    link->setConfig(&config);
}

void PX920::slDeviceChange()
{
    if (link)
        link->deviceChange();
}

#ifdef Q_OS_WIN
bool PX920::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
    const MSG *msg = static_cast<const MSG *>(message);
    if (msg->message == 0x0219)
        slDeviceChange();
    return QMainWindow::nativeEvent(eventType, message, result);
}
#endif

// --- service level ---------------------------------------------------------------

void PX920::setServiceLevel(int newLevel)
{
    if (newLevel == level)
        return;
    level = newLevel;
    userAct->setChecked(level == 1);
    buildDevTree(true);
    if (link)
        link->setLevel(level);
}

void PX920::slServiceUser()
{
    if (level != 1)
        setServiceLevel(1);
    else
        userAct->setChecked(true);
}

void PX920::slService()
{
    // The dialog is read before it goes; it goes with the window if the window
    // is closed meanwhile.
    const QPointer<WService> dialog = new WService(this);
    const int result = dialog->exec();
    if (!dialog)
        return;
    const int granted = dialog->level;
    delete dialog.data();
    if (result == QDialog::Accepted)
        setServiceLevel(granted);
}

// --- configuration image ---------------------------------------------------------

quint16 PX920::radioDevType(int port) const
{
    if ((port & 0xFF) > 1 || !image)
        return TConfigImage::NoRadio;
    return TConfigImage::radioDevType(image->data(), port);
}

void PX920::installConfig(std::unique_ptr<TConfigImage> newImage)
{
    if (!newImage)
        return;
    if (image)
        closeConfig();
    image = std::move(newImage);
    buildDevTree(true);
}

void PX920::closeConfig()
{
    // No page may keep a pointer into the image once it is freed.
    closePages(openPages.keys());
    clearDevTree(tree);
    image.reset();
    curFile.clear();
    saveAct->setEnabled(false);
    saveAsAct->setEnabled(false);
    initDevPanel(panelVisible(1));
}

// --- pages -----------------------------------------------------------------------

void PX920::setPageFactory(int kind, const TPageFactory &factory)
{
    if (factory)
        pageRows.insert(kind, factory);
    else
        pageRows.remove(kind);
}

void PX920::slWinOpen(int id)
{
    if (!link) // shutting down
        return;
    if (WWinSub *open = openPages.value(id, nullptr)) {
        mdiArea->setActiveSubWindow(open);
        return;
    }
    if (!pageIdValid(id, image != nullptr))
        return;
    const TPageFactory factory = pageRows.value(pageKind(id));
    if (!factory)
        return;
    WWinSub *page = factory(id, pageIndex(id));
    if (!page)
        return;

    for (auto it = itemMap.cbegin(); it != itemMap.cend(); ++it) {
        if (it.value() != id)
            continue;
        QStringList titles;
        for (const QTreeWidgetItem *item = it.key(); item; item = item->parent())
            titles.prepend(item->text(0));
        page->setWindowIcon(it.key()->icon(0));
        page->setWindowTitle(titles.join(QStringLiteral(" - ")));
        break;
    }

    connect(page, SIGNAL(sgClose(int)), this, SLOT(slWinClose(int)));
    mdiArea->addSubWindow(page);
    openPages.insert(id, page);
    page->show();
}

void PX920::slWinClose(int id)
{
    WWinSub *page = openPages.take(id);
    if (!page)
        return;
    disconnect(page, nullptr, this, nullptr);
    mdiArea->removeSubWindow(page);
    closedPages.removeAll(QPointer<WWinSub>());
    closedPages.append(page);

    const int kind = pageKind(id);
    if (taskSucceeded(page)) {
        const QString message = taskDoneMessage(kind);
        if (!message.isEmpty())
            statusBar()->showMessage(message, 2000);
        if (kind == PageTaskRead) {
            // From the event loop: the takeover closes and rebuilds everything,
            // which must not run inside a loop that is closing pages.
            const QPointer<WWinSub> task(page);
            QTimer::singleShot(0, this, [this, task] {
                if (task)
                    takeReadConfig(task);
            });
            return;
        }
    }
    page->deleteLater();
}

void PX920::closePages(const QList<int> &ids)
{
    for (int id : ids)
        slWinClose(id);
}

QString PX920::taskDoneMessage(int kind)
{
    switch (kind) {
    case PageTaskRead:
        return tr8("Прочитана конфигурация");
    case PageTaskWrite:
        return tr8("Записана конфигурация");
    case PageTaskDsp:
        return tr8("Загружено ПО DSP процессора");
    case PageTaskMcuSoft:
        return tr8("Загружено ПО MCU процессора");
    case PageTaskMcuBoot:
        return tr8("Загружено ПО boot loader контроллера");
    case PageTaskIdent:
        return tr8("Загружено ID контроллера");
    default:
        return QString();
    }
}

bool PX920::taskSucceeded(WWinSub *page) const
{
    const WDevTask *task = qobject_cast<const WDevTask *>(page);
    return task && task->isSuccess();
}

void PX920::takeReadConfig(WWinSub *page)
{
    // The question runs an event loop, in which a newer read can close. Only
    // the newest read is taken over, and never from inside the question about
    // an older one: the newer waits for the answer, which then counts for
    // nothing, and is asked about next.
    delete waitingRead.data(); // a waiting read that a newer one overtook
    waitingRead = page;
    if (askingRead)
        return;
    askingRead = true;
    while (waitingRead) {
        const QPointer<WWinSub> task = waitingRead;
        waitingRead = nullptr;
        const bool replace = !image || level == 12
            || ask->question(this, tr8("Заменить текущую конфигурацию контроллера"), tr8("&Да"),
                             tr8("&Нет"));
        // The window may have gone while the question was open.
        const auto *read = qobject_cast<const WDevTaskRead *>(task.data());
        if (replace && read && !waitingRead) {
            // The read image goes into a block of its own first; only a copy
            // that was made replaces (and closes) the held configuration.
            auto copy = std::make_unique<TConfigImage>();
            if (read->takeImage(copy->data()))
                installConfig(std::move(copy));
        }
        delete task.data();
    }
    askingRead = false;
}

void PX920::slRadDev(int id)
{
    WWinSub *radio = openPages.value(id, nullptr);
    if (!radio)
        return;
    // The radio port and audio windows join here: WDevRadio::radioType of this
    // page goes to setRadioType of the open pages of kinds 19, 21 and 22 with
    // the same index.
}

// --- controller tree ---------------------------------------------------------------

QTreeWidgetItem *PX920::addTreeGroup(CDevTree *devTree, const QString &text, const QString &icon)
{
    QTreeWidgetItem *item = new QTreeWidgetItem(devTree);
    item->setText(0, text);
    item->setIcon(0, QIcon(icon));
    return item;
}

QTreeWidgetItem *PX920::addTreeSubgroup(QTreeWidgetItem *parent, const QString &text,
                                        const QString &icon)
{
    QTreeWidgetItem *item = new QTreeWidgetItem(parent);
    item->setText(0, text);
    item->setIcon(0, QIcon(icon));
    return item;
}

void PX920::addTreeItem(CDevTree *devTree, const QString &text, const QString &icon, int kind,
                        int index)
{
    itemMap.insert(addTreeGroup(devTree, text, icon), makePageId(kind, index));
}

void PX920::addTreeChild(QTreeWidgetItem *parent, const QString &text, const QString &icon,
                         int kind, int index)
{
    itemMap.insert(addTreeSubgroup(parent, text, icon), makePageId(kind, index));
}

void PX920::initDevPanel(bool visible)
{
    devDock->setWindowTitle(QLatin1Char(' ') + tr8("Контроллер"));
    addTreeGroup(tree, tr8(TaskGroup), QStringLiteral(":/images/db_task.png"));
    buildTaskTree();
    setPanelVisible(1, visible);
}

void PX920::buildTaskTree()
{
    QTreeWidgetItem *group = nullptr;
    for (int i = 0; i < tree->topLevelItemCount() && !group; ++i) {
        if (tree->topLevelItem(i)->text(0) == tr8(TaskGroup))
            group = tree->topLevelItem(i);
    }
    if (!group) {
        devDock->setWindowTitle(QLatin1Char(' ') + QLatin1String(DevName));
        group = addTreeGroup(tree, tr8(TaskGroup), QStringLiteral(":/images/db_task.png"));
    }

    // Task windows opened from the group close with it.
    const QList<QTreeWidgetItem *> children = group->takeChildren();
    QList<int> ids;
    for (QTreeWidgetItem *child : children) {
        if (itemMap.contains(child))
            ids.append(itemMap.take(child));
    }
    qDeleteAll(children);
    closePages(ids);

    readAct->setEnabled(false);
    writeAct->setEnabled(false);
    resetAct->setEnabled(false);

    const QString serv = QStringLiteral(":/images/db_serv.png");
    const QString dsp = tr8("Записать DSP ПО");
    if (link && link->isConnected()) {
        addTreeChild(group, tr8("Прочитать"), QStringLiteral(":/images/db_read.png"), PageTaskRead);
        readAct->setEnabled(true);
        if (image) {
            addTreeChild(group, tr8("Записать"), QStringLiteral(":/images/db_save.png"), PageTaskWrite);
            writeAct->setEnabled(true);
        }
        const QString mcu = tr8("Записать MCU ПО");
        const QString boot = tr8("Записать Boot ПО");
        const QString ident = tr8("Записать") + QStringLiteral(" ID");
        switch (level) {
        case 2:
        case 10:
            addTreeChild(group, dsp, serv, PageTaskDsp);
            addTreeChild(group, mcu, serv, PageTaskMcuSoft);
            break;
        case 3:
            if (image)
                addTreeChild(group, ident, serv, PageTaskIdent);
            break;
        case 11:
        case 12:
            addTreeChild(group, dsp, serv, PageTaskDsp);
            addTreeChild(group, boot, serv, PageTaskMcuBoot);
            addTreeChild(group, mcu, serv, PageTaskMcuSoft);
            if (level == 12 && image)
                addTreeChild(group, ident, serv, PageTaskIdent);
            break;
        default:
            break;
        }
        addTreeChild(group, tr8("Сброс"), QStringLiteral(":/images/reset_dev.png"), PageReset);
        resetAct->setEnabled(true);
    } else if (level == 2 || level == 10 || level == 11 || level == 12) {
        // The boot-mode upload works without a connection.
        addTreeChild(group, dsp, serv, PageTaskDspBoot);
    }
}

void PX920::clearDevTree(CDevTree *devTree)
{
    const QList<int> ids = itemMap.values();
    itemMap.clear();
    closePages(ids);
    devTree->clear();
}

void PX920::buildDevTree(bool show)
{
    clearDevTree(tree);
    buildTaskTree();
    if (!image)
        return;
    saveAct->setEnabled(true);
    saveAsAct->setEnabled(true);
    addConfigGroups();
    slLog(tr8("Загружена конфигурация контроллера ") + QLatin1String(DevName));
    devDock->setWindowTitle(netName());
    setPanelVisible(1, show);
}

void PX920::addConfigGroups()
{
    const bool net4 = level == 4 || level == 12;
    const QString channel = QStringLiteral(":/images/net_channel.png");
    const QString report = QStringLiteral(":/images/report.png");
    const QString radio = QStringLiteral(":/images/radio.png");
    const QString num = QStringLiteral("%1");

    QTreeWidgetItem *net = addTreeGroup(tree, tr8("Сеть"), QStringLiteral(":/images/net.png"));
    if (net4)
        addTreeChild(net, QStringLiteral("ARP"), QStringLiteral(":/images/arp.png"), PageNetArp);
    addTreeChild(net, tr8("Сетевое имя"), QStringLiteral(":/images/server_connect.png"), PageNetName);
    QTreeWidgetItem *ipRadio = addTreeSubgroup(net, tr8("IP Радио"), channel);
    addTreeChild(ipRadio, tr8("Коммутатор"), QStringLiteral(":/images/mux.png"), PageNetMux);
    for (int n = 1; n <= 8; ++n)
        addTreeChild(ipRadio, tr8("IP Канал ") + num.arg(n), channel, PageNetCh, n - 1);
    QTreeWidgetItem *ipService = addTreeSubgroup(net, tr8("IP Сервис"), channel);
    addTreeChild(ipService, tr8("Пользователь"), QStringLiteral(":/images/user_add.png"), PageUser);
    if (net4) {
        for (int n = 1; n <= 4; ++n)
            addTreeChild(ipService, tr8("IP Канал ") + num.arg(n), channel, PageNetCh, n + 7);
    } else {
        addTreeChild(ipService, tr8("IP Каналы ") + QStringLiteral("1..4"), channel, PageNetCh, 8);
    }
    addTreeChild(net, tr8("Драйвер"), QStringLiteral(":/images/phy.png"), PagePhy);
    if (level == 12)
        addTreeChild(net, QStringLiteral("MAC"), QStringLiteral(":/images/link.png"), PageMac);

    for (int n = 1; n <= 2; ++n) {
        const int p = n - 1;
        QTreeWidgetItem *port = addTreeGroup(tree, tr8("Радио ") + num.arg(n), radio);
        addTreeChild(port, tr8("Параметры"), QStringLiteral(":/images/radio_port.png"), PageRadio, p);
        addTreeChild(port, tr8("Аудио Rx"), QStringLiteral(":/images/transmit.png"), PageCodecInp, p);
        addTreeChild(port, tr8("Кодер аудио Rx"), QStringLiteral(":/images/encoder.png"), PageEncoder, p);
        addTreeChild(port, tr8("Аудио Tx"), QStringLiteral(":/images/mic.png"), PageCodecOutL, p);
        addTreeChild(port, tr8("Аудио TxH"), QStringLiteral(":/images/mic.png"), PageCodecOutH, p);
        addTreeChild(port, tr8("Кодер аудио L-b"), QStringLiteral(":/images/encoder.png"), PageEncoderBack, p);
    }

    QTreeWidgetItem *other = addTreeGroup(tree, tr8("Прочее"), radio);
    if (level == 12)
        addTreeChild(other, tr8("Кодек"), QStringLiteral(":/images/codec.png"), PageCodecReg);
    QTreeWidgetItem *decoders = addTreeSubgroup(other, tr8("Декодеры аудио Tx"),
                                                QStringLiteral(":/images/decoder.png"));
    for (int n = 1; n <= 8; ++n)
        addTreeChild(decoders, tr8("Канал ") + num.arg(n), QStringLiteral(":/images/decoder_ch.png"), PageDecoder,
                     n - 1);
    addTreeChild(other, tr8("Регистратор"), QStringLiteral(":/images/recorder_ctrl.png"), PageRecorder);

    QTreeWidgetItem *stats = addTreeGroup(tree, tr8("Статистика"), report);
    addTreeChild(stats, tr8("Общая"), report, PageReportGeneral);
    addTreeChild(stats, tr8("Сеть"), report, PageReportNet);
    for (int n = 1; n <= 2; ++n)
        addTreeChild(stats, tr8("Радио ") + num.arg(n), report, PageReportPort, n - 1);
    QTreeWidgetItem *statRadio = addTreeSubgroup(stats, tr8("IP Радио"), channel);
    for (int n = 1; n <= 8; ++n)
        addTreeChild(statRadio, tr8("IP канал ") + num.arg(n), report, PageReportNetCh, n - 1);
    QTreeWidgetItem *statService = addTreeSubgroup(stats, tr8("IP Сервис"), channel);
    for (int n = 1; n <= 4; ++n)
        addTreeChild(statService, tr8("IP канал ") + num.arg(n), report, PageReportNetCh, n + 7);

    QTreeWidgetItem *monitor = addTreeGroup(tree, tr8("Монитор"), QStringLiteral(":/images/monitor.png"));
    for (int n = 1; n <= 2; ++n) {
        QTreeWidgetItem *port = addTreeSubgroup(monitor, tr8("Радио ") + num.arg(n), radio);
        addTreeChild(port, tr8("Аудио вход"), QStringLiteral(":/images/channel.png"), PageOscilloscope, n - 1);
        addTreeChild(port, tr8("Аудио выход"), QStringLiteral(":/images/channel.png"), PageOscilloscope, n + 1);
    }
    if (level == 5 || level == 12)
        addTreeChild(monitor, tr8("Трассировка"), QStringLiteral(":/images/trace.png"), PageTrace);

    addTreeItem(tree, tr8("Информация"), QStringLiteral(":/images/info.png"), PageBoard);
}

void PX920::slOpenItem(QTreeWidgetItem *item, int column)
{
    Q_UNUSED(column);
    const auto it = itemMap.constFind(item);
    if (it != itemMap.cend())
        slWinOpen(it.value());
}

// --- closing -------------------------------------------------------------------------

void PX920::closeEvent(QCloseEvent *event)
{
    saveSettings();
    shutDown();
    event->accept();
}

void PX920::shutDown()
{
    if (!link)
        return;
    closeConfig();
    // Closed pages go now, not later: their destructors may still use the link
    // and its FIFOs, and their queued signals must not outlive them.
    const QList<QPointer<WWinSub>> closed = closedPages;
    closedPages.clear();
    for (const QPointer<WWinSub> &page : closed)
        delete page.data();
    link->disconnect(this);
    delete link;
    link = nullptr;
}
