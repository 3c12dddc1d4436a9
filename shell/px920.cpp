/*
 * Runs the main window around one controller link, at most one configuration image and the pages
 * opened as sub-windows. A page is known by an ID made from its kind and index, which the tree
 * items, the actions and the table of open pages share. A change of link state rebuilds the task
 * group, and a change of level or image the whole tree; both first close the pages their items
 * stand for. A finished read travels from slWinClose through takeReadConfig to installConfig.
 * Pages may point into the image and use the link, so they go before either is freed.
 */
#include "px920.h"

#include "kit/ttexts.h"

#include "link/tdevlink.h"
#include "link/tlinkconfig.h"
#include "shell/cdevtree.h"
#include "shell/clogedit.h"
#include "kit/tpagekind.h"
#include "kit/tradiotype.h"
#include "kit/ttaskresult.h"
#include "kit/ttreegroup.h"
#include "kit/wwinsub.h"
#include "shell/tusbmonitor.h"
#include "shell/wdevconnect.h"
#include "shell/wservice.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QDockWidget>
#include <QIcon>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <QSignalMapper>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidgetItem>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// The pictures live in the widget library, which nothing else references.
static int initResources()
{
    // The macro must be used outside any namespace, so this function stays apart from the unnamed
    // one below.
    Q_INIT_RESOURCE(px920);
    return 0;
}
// Initialised before main runs, so the pictures are there when the first icon is made.
static const int resourcesReady = initResources();

namespace {

const char *const DevName = "R-740";
// The most link texts the log takes in one turn of the event loop.
const int LogTurnTexts = 200;

const TTreeGroupInfo &taskGroup()
{
    return treeGroups().at(GroupTasks);
}
} // namespace

PX920::PX920()
    : QMainWindow(nullptr)
    , crc(TCrc32::Polynomial)
{
    Q_UNUSED(resourcesReady);
    // A closed window is deleted by Qt, so whoever made it has to hold it through a guarded
    // pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    // Set before the link and the panels are made: the link is given the level, and the task tree
    // filters its items by it.
    level = 1;

    link = new TDevLink(this, level);
    connect(link, SIGNAL(sgConnect()), this, SLOT(slDevConnect()));
    connect(link, SIGNAL(sgMessage()), this, SLOT(slDevMessage()));

    // Made before createActions, which connects the window actions to the area's slots.
    mdiArea = new QMdiArea;
    mdiArea->setAttribute(Qt::WA_DeleteOnClose);
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea);

    // The mappers also have to exist before createActions, which enters its actions into two of
    // them.
    pageMapper = new QSignalMapper(this);
    panelMapper = new QSignalMapper(this);
    visibilityMapper = new QSignalMapper(this);

    // The order is fixed: menus and toolbars take the actions, and the dock windows set the icons
    // of the panel actions and enable or disable the task actions.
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

    registerAllPages(pages);

    setWindowTitle(tr8("Терминал") + QLatin1Char(' ') + QStringLiteral("PX-920"));
    setWindowIcon(QIcon(QStringLiteral(":/images/chip.ico")));
    setMinimumSize(150, 200);
    placeAtStart();

    loadSettings();
}

namespace {
// An invalid rectangle, the initial state, means that the primary screen is used.
QRect g_startScreen;
} // namespace

QSize PX920::startSize(const QFont &font, const QSize &available)
{
    // 900 x 600 belongs to a 9 point font at 96 dpi, that is 12 pixels. An 18 pixel font gives a
    // factor of 1.5 and so 1350 x 900; a smaller font does not shrink the window.
    const QSize prescribed(900, 600);
    const double prescribedPixels = 9.0 * 96.0 / 72.0;
    const double pixels = QFontInfo(font).pixelSize();
    const QSize grown = prescribed * qMax(1.0, pixels / prescribedPixels);
    // Without a known screen size the grown size is returned unbounded.
    return available.isValid() ? grown.boundedTo(available) : grown;
}

QRect PX920::frameInside(const QRect &client, const QMargins &frame, const QRect &available)
{
    // The whole frame is fitted, not only the client area. A client of 900 x 600 at 0,0 with
    // margins of 5 left, 30 top, 5 right and 5 bottom has its frame at -5,-30; the frame moves to
    // 0,0 and the client to 5,30.
    const QRect outer = client.marginsAdded(frame);
    const QSize size = outer.size().boundedTo(available.size());
    // right() and bottom() name the last pixel inside, hence the + 1: on a screen 1920 wide from
    // 0, a frame 910 wide may start at 1010 at most. The size was bounded first, so the upper
    // limit is not below the lower one.
    const QPoint at(qBound(available.left(), outer.left(), available.right() + 1 - size.width()),
                    qBound(available.top(), outer.top(), available.bottom() + 1 - size.height()));
    return QRect(at, size).marginsRemoved(frame);
}

void PX920::setStartScreen(const QRect &available)
{
    g_startScreen = available;
}

// A window grown to fill the screen in one direction starts at the screen's
// corner, so that it is inside it.
void PX920::placeAtStart()
{
    QRect available = g_startScreen;
    if (!available.isValid()) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            available = screen->availableGeometry();
    }
    const QSize size = startSize(font(), available.size());
    resize(size);
    // A window smaller than the screen both ways is not moved, and its place is left to the window
    // system.
    if (available.isValid()
        && (size.width() >= available.width() || size.height() >= available.height()))
        move(available.topLeft());
    // A valid startArea means that the frame still has to be fitted; startGiven lets
    // fitFrameAtStart notice a size set by something else.
    startArea = available;
    startGiven = size;
}

// Under X11 the frame is known only once the window is mapped and the window
// manager has put it in its frame, which moves the window: the frame is
// fitted then, once.
void PX920::fitFrameAtStart()
{
    const QRect client = geometry();
    const QRect outer = frameGeometry();
    // Once the window has another size than it was given at the start, the fit is given up for
    // good.
    if (!startArea.isValid() || client.size() != startGiven) {
        startArea = QRect();
        return;
    }
    // Equal rectangles mean that there is no frame yet. startArea is kept, so a later move, resize
    // or show event tries again.
    if (!isVisible() || outer == client)
        return;
    const QMargins frame(client.left() - outer.left(), client.top() - outer.top(),
                         outer.right() - client.right(), outer.bottom() - client.bottom());
    const QRect inside = frameInside(client, frame, startArea);
    // Cleared before setGeometry, whose move and resize events come back here through event().
    startArea = QRect();
    if (inside != client)
        setGeometry(inside);
}

PX920::~PX920()
{
    // Does nothing when closeEvent has already shut down; it covers a window deleted without being
    // closed.
    shutDown();
}

QAction *PX920::newAction(const char *text, const QString &icon, const char *tip, bool amp)
{
    // The ampersand goes before the text, so the first letter becomes the menu mnemonic.
    QAction *action = new QAction((amp ? QStringLiteral("&") : QString()) + tr8(text), this);
    if (!icon.isEmpty())
        action->setIcon(QIcon(icon));
    action->setStatusTip(tr8(tip));
    return action;
}

void PX920::mapPage(QAction *action, int id)
{
    // The mapper turns the trigger into the page ID and sends it on to slWinOpen, so such an
    // action needs no slot of its own.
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
    // Both save actions stay disabled until buildDevTree finds an image, and closeConfig disables
    // them again.
    saveAct->setEnabled(false);
    connect(saveAct, SIGNAL(triggered()), this, SLOT(slSave()));

    saveAsAct = newAction("Сохранить как", QStringLiteral(":/images/save_as.png"),
                          "Сохранить файл конфигурации устройства как...");
    saveAsAct->setShortcuts(QKeySequence::SaveAs);
    saveAsAct->setEnabled(false);
    connect(saveAsAct, SIGNAL(triggered()), this, SLOT(slSaveAs()));

    // The loop variable is a reference to the pointer, so the array itself is filled. The actions
    // are made once and stay hidden until there is a file to show.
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
    // Leaving goes through close(), so closeEvent saves the settings as for any other way of
    // closing.
    connect(exitAct, SIGNAL(triggered()), this, SLOT(close()));

    connectAct = newAction("Соединение с контроллером", QStringLiteral(":/images/connect.png"),
                           "Установить тип соединения с контроллером");
    connect(connectAct, SIGNAL(triggered()), this, SLOT(slConnectMode()));

    readAct = newAction("Прочитать", QStringLiteral(":/images/db_read.png"), "Прочитать конфигурацию контроллера");
    // Reading, writing and resetting are enabled only by buildTaskTree, when it has put the
    // matching item into the tree.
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
    // Panel 1 is the controller and panel 0 the log; the visibility mapper and panelVisible use
    // the same numbers.
    panelMapper->setMapping(devPanelAct, 1);
    logPanelAct = newAction("Отчет", QString(), "");
    connect(logPanelAct, SIGNAL(triggered()), panelMapper, SLOT(map()));
    panelMapper->setMapping(logPanelAct, 0);

    userAct = newAction("Пользовательский", QString(), "Установить пользовательский режим");
    // A checkable action flips its own mark on each click; slServiceUser puts the mark back when
    // the level stays.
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
    // QMainWindow tells toolbars and docks apart by object name when it saves and restores its
    // state, so these names have to stay unique and unchanged.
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
    // Its size hint follows the items (the widest one), and the panel with it.
    tree->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    devDock->setWidget(tree);
    addDockWidget(Qt::LeftDockWidgetArea, devDock);
    connect(tree, SIGNAL(itemActivated(QTreeWidgetItem *, int)), this,
            SLOT(slOpenItem(QTreeWidgetItem *, int)));

    // The mapper drops the signal's bool and passes on only the panel number.
    visibilityMapper->setMapping(logDock, 0);
    connect(logDock, SIGNAL(visibilityChanged(bool)), visibilityMapper, SLOT(map()));
    visibilityMapper->setMapping(devDock, 1);
    connect(devDock, SIGNAL(visibilityChanged(bool)), visibilityMapper, SLOT(map()));

    // Only the log's action needs this call; initDevPanel sets the controller's through
    // setPanelVisible.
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
    // Other numbers are dropped here, since panelVisible and setPanelVisible take anything but 0
    // for the controller panel.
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
    // The state is asked of the dock, so a call without a signal behind it, as from
    // setPanelVisible, gives the right icon too. The action offers the opposite of the state: a
    // visible panel gets the "hide" tip.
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
    // Texts that come faster than the log takes them must not hold the GUI:
    // a turn of the loop takes at most LogTurnTexts of them into the log in
    // one insertion, and the rest waits for a later turn, one queued at a
    // time (the FIFO wakes its reader again only once it is drained).
    if (logTurnQueued)
        return;
    int taken = 0;
    QString text;
    // The count is tested before the read, so no text is taken from the link beyond the limit and
    // lost.
    while (link && taken < LogTurnTexts && link->readMessage(text)) {
        if (logText)
            logText->queueLine(text);
        ++taken;
    }
    if (logText)
        logText->showQueued();
    // Fewer texts than the limit mean that the loop ended because nothing was left to read. With
    // 450 waiting, the turns take 200, 200 and 50, and the last one queues no other.
    if (taken < LogTurnTexts)
        return;
    // While the flag is set, further signals return at once. The timer is bound to this window, so
    // it does not fire after the window is gone.
    logTurnQueued = true;
    QTimer::singleShot(0, this, [this] {
        logTurnQueued = false;
        slDevMessage();
    });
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
    // Remembered before the tree is rebuilt, so a repeated report of the same state ends at the
    // test above.
    linkConnected = connected;
    buildTaskTree();
    // Only level 1 starts a read by itself; at other levels the user opens it.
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
    // The task windows close before the link gets its new settings, so none of them runs across
    // the change.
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
    // The message is only observed: it still goes to the base class, which decides the result.
    return QMainWindow::nativeEvent(eventType, message, result);
}
#endif

// --- service level ---------------------------------------------------------------

void PX920::setServiceLevel(int newLevel)
{
    // Returning early matters, because the rebuild below closes the pages in the tree.
    if (newLevel == level)
        return;
    // The level is set before the rebuild, since placeShown compares each place with it.
    level = newLevel;
    userAct->setChecked(level == 1);
    buildDevTree(true);
    if (link)
        link->setLevel(level);
}

void PX920::slServiceUser()
{
    // At level 1 the click has just removed the action's mark, so it is set again; otherwise the
    // change of level sets it.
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
    // Only the low byte is compared, and ports 0 and 1 pass; the whole number goes on to the
    // image. Without an image the answer is NoRadio.
    if ((port & 0xFF) > 1 || !image)
        return TConfigImage::NoRadio;
    return TConfigImage::radioDevType(image->data(), port);
}

void PX920::installConfig(std::unique_ptr<TConfigImage> newImage)
{
    // A null image changes nothing and leaves the held configuration open.
    if (!newImage)
        return;
    // The old image goes first with its pages; an assignment alone would free it under pages that
    // still point into it.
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
    // The cleared tree gets its task group back, and the panel stays shown or hidden as it was.
    initDevPanel(panelVisible(1));
}

// --- pages -----------------------------------------------------------------------

void PX920::slWinClose(int id)
{
    // The page leaves the table first, so a second close for the same ID finds null and returns.
    WWinSub *page = openPages.take(id);
    if (!page)
        return;
    // From here on no signal of the page reaches the window, even while the page lives on.
    disconnect(page, nullptr, this, nullptr);
    // The area gives up the page without deleting it, so nothing else owns it now. closedPages
    // remembers it until it is deleted, for shutDown to find.
    mdiArea->removeSubWindow(page);
    // Pointers to pages deleted since then have become null and are dropped, which keeps the list
    // short.
    closedPages.removeAll(QPointer<WWinSub>());
    closedPages.append(page);

    const int kind = pageKind(id);
    if (taskSucceeded(page)) {
        const TPageRow *row = pages.row(kind);
        if (row && !row->doneText.isEmpty())
            showStatus(row->doneText);
        if (kind == PageTaskRead) {
            // From the event loop: the takeover closes and rebuilds everything,
            // which must not run inside a loop that is closing pages.
            const QPointer<WWinSub> task(page);
            QTimer::singleShot(0, this, [this, task] {
                if (task)
                    takeReadConfig(task);
            });
            // A successful read is not deleted here, because its image is still needed;
            // takeReadConfig deletes it.
            return;
        }
    }
    // Deletion waits for the event loop, so a page whose own code led to this call can still
    // return.
    page->deleteLater();
}

void PX920::closePages(const QList<int> &ids)
{
    // The list is a copy of the IDs, so slWinClose may remove entries from openPages during the
    // loop. IDs without an open page are skipped there.
    for (int id : ids)
        slWinClose(id);
}

void PX920::showStatus(const QString &text)
{
    const int shownMs = 2000;
    statusText = text;
    // The text and its deadline are kept so that event() can bring the message back after a status
    // tip has displaced it.
    statusUntil.setRemainingTime(shownMs);
    statusBar()->showMessage(text, shownMs);
}

bool PX920::event(QEvent *event)
{
    // Each of these events may be the first at which the frame is known; after the fit the call
    // returns at once.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize
        || event->type() == QEvent::Show)
        fitFrameAtStart();
    // An empty status tip clears the status bar; while a message has time
    // left it comes back instead. A tip shown meanwhile still shows.
    if (event->type() == QEvent::StatusTip
        && static_cast<QStatusTipEvent *>(event)->tip().isEmpty() && !statusText.isEmpty()) {
        // A message of 2000 ms interrupted by a tip that ends after 500 ms comes back for the
        // remaining 1500 ms.
        const qint64 left = statusUntil.remainingTime();
        if (left > 0) {
            statusBar()->showMessage(statusText, int(left));
            return true;
        }
        statusText.clear();
    }
    return QMainWindow::event(event);
}

bool PX920::taskSucceeded(WWinSub *page)
{
    // The result interface is a second base of the task pages, so a cast across finds it. A null
    // page or one without the interface counts as no success.
    const auto *task = dynamic_cast<const TTaskResult *>(page);
    return task && task->isSuccess();
}

void PX920::takeReadConfig(WWinSub *page)
{
    // The question runs an event loop, in which a newer read can close. Only
    // the newest read is taken over, and never from inside the question about
    // an older one: the newer waits for the answer, which then counts for
    // nothing, and is asked about next.
    delete waitingRead.data(); // a waiting read that a newer one overtook
    // A call from inside the question only leaves its page here; the loop of the outer call picks
    // it up.
    waitingRead = page;
    if (askingRead)
        return;
    askingRead = true;
    // If read B closes while the question about A is open, B waits, the answer about A is ignored,
    // A is deleted and the next round asks about B.
    while (waitingRead) {
        const QPointer<WWinSub> task = waitingRead;
        waitingRead = nullptr;
        // Nothing is asked when there is no configuration to lose, or at level 12.
        const bool replace = !image || level == 12
            || ask->question(this, tr8("Заменить текущую конфигурацию контроллера"), tr8("&Да"),
                             tr8("&Нет"));
        // The window may have gone while the question was open.
        const auto *read = dynamic_cast<const TTaskResult *>(task.data());
        if (replace && read && !waitingRead) {
            // The read image goes into a block of its own first; only a copy
            // that was made replaces (and closes) the held configuration.
            auto copy = std::make_unique<TConfigImage>();
            // If the image cannot be taken, the copy is dropped and the held configuration stays.
            if (read->takeImage(copy->data()))
                installConfig(std::move(copy));
        }
        // Deletes the page whatever the answer was; if it has already gone, the pointer is null
        // and nothing happens.
        delete task.data();
    }
    askingRead = false;
}

void PX920::slRadDev(int id)
{
    // An ID that is not open gives null, and so does a page that is no source of a radio type;
    // both end here.
    const auto *radio = dynamic_cast<const TRadioTypeSource *>(openPages.value(id, nullptr));
    if (!radio)
        return;
    // The open audio windows of the same port, in the order of their kinds.
    const quint16 word = radio->radioType();
    // The loop runs over the live table, so setRadioType must not open or close a page.
    for (auto it = openPages.cbegin(); it != openPages.cend(); ++it) {
        auto *sink = dynamic_cast<TRadioTypeSink *>(it.value());
        if (sink && pageIndex(it.key()) == pageIndex(id))
            sink->setRadioType(word);
    }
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
    // Only items entered in this map open a page; group headings have no entry.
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
    // The heading is added before buildTaskTree, which would otherwise miss it, add its own and
    // put the device name in the title.
    addTreeGroup(tree, taskGroup().text, taskGroup().icon);
    buildTaskTree();
    setPanelVisible(1, visible);
}

void PX920::buildTaskTree()
{
    QTreeWidgetItem *group = nullptr;
    for (int i = 0; i < tree->topLevelItemCount() && !group; ++i) {
        // The group is recognised by its text, so no other top-level item may carry the same one.
        if (tree->topLevelItem(i)->text(0) == taskGroup().text)
            group = tree->topLevelItem(i);
    }
    if (!group) {
        devDock->setWindowTitle(QLatin1Char(' ') + QLatin1String(DevName));
        group = addTreeGroup(tree, taskGroup().text, taskGroup().icon);
    }

    // Task windows opened from the group close with it.
    const QList<QTreeWidgetItem *> children = group->takeChildren();
    QList<int> ids;
    for (QTreeWidgetItem *child : children) {
        // The entry leaves the map before its item is deleted, so no key points to a freed item.
        if (itemMap.contains(child))
            ids.append(itemMap.take(child));
    }
    qDeleteAll(children);
    closePages(ids);

    addGroupItems(GroupTasks, group);
    // The three task actions work exactly while their items are there.
    QSet<int> shown;
    // An item without a page gives -1, which keeps it apart from the page IDs looked up below.
    for (int i = 0; i < group->childCount(); ++i)
        shown.insert(itemMap.value(group->child(i), -1));
    readAct->setEnabled(shown.contains(makePageId(PageTaskRead)));
    writeAct->setEnabled(shown.contains(makePageId(PageTaskWrite)));
    resetAct->setEnabled(shown.contains(makePageId(PageReset)));
}

void PX920::clearDevTree(CDevTree *devTree)
{
    // The IDs are copied before the map is emptied, and the map is emptied before clear() frees
    // the items that are its keys.
    const QList<int> ids = itemMap.values();
    itemMap.clear();
    closePages(ids);
    devTree->clear();
}

void PX920::buildDevTree(bool show)
{
    clearDevTree(tree);
    // The tree is empty now, so this makes a new task group, which comes before the configuration
    // groups.
    buildTaskTree();
    // Without an image only the tasks are shown, and the save actions stay as they are.
    if (!image)
        return;
    saveAct->setEnabled(true);
    saveAsAct->setEnabled(true);
    addConfigGroups();
    slLog(tr8("Загружена конфигурация контроллера ") + QLatin1String(DevName));
    // Comes after buildTaskTree, which has put the plain device name in the title.
    devDock->setWindowTitle(netName());
    setPanelVisible(1, show);
}

void PX920::addConfigGroups()
{
    addGroupItems(TreeTop, nullptr);
}

void PX920::addGroupItems(TTreeGroup group, QTreeWidgetItem *item)
{
    // A node is either a subgroup or a page place: one of the two pointers is set and the other is
    // null.
    struct Node
    {
        int order;
        const TTreeGroupInfo *subgroup;
        const TTreePlace *place;
        int kind;
    };
    QList<Node> nodes;
    for (const TTreeGroupInfo &info : treeGroups()) {
        // "Задачи" is built on its own: it follows the link, also without an image.
        if (info.parent == group && info.group != GroupTasks)
            nodes << Node {info.order, &info, nullptr, 0};
    }
    for (const TPageRow *row : pages.rows()) {
        for (const TTreePlace &place : row->treePlaces) {
            // Hidden places are left out here, so the loop that adds the items needs no further
            // test.
            if (place.group == group && placeShown(*row, place))
                nodes << Node {place.order, nullptr, &place, row->kind};
        }
    }
    // Subgroups and pages are sorted together. With equal order numbers the stable sort keeps the
    // order of gathering: subgroups first, then pages in the order of their rows.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const Node &a, const Node &b) { return a.order < b.order; });

    for (const Node &node : nodes) {
        if (node.subgroup) {
            const TTreeGroupInfo &info = *node.subgroup;
            // The new group item becomes the parent for the recursive call. A null item means the
            // top level, where groups hang on the tree itself.
            addGroupItems(info.group, item ? addTreeSubgroup(item, info.text, info.icon)
                                           : addTreeGroup(tree, info.text, info.icon));
        } else if (item) {
            addTreeChild(item, node.place->text, node.place->icon, node.kind, node.place->index);
        } else {
            addTreeItem(tree, node.place->text, node.place->icon, node.kind, node.place->index);
        }
    }
}

bool PX920::placeShown(const TPageRow &row, const TTreePlace &place) const
{
    // The level has to match, and a page that needs an image is hidden while there is none.
    if (!levelIn(place.levels, level) || (row.needsImage && !image))
        return false;
    // A missing link counts as disconnected.
    const bool connected = link && link->isConnected();
    switch (place.link) {
    case TLinkState::Connected:
        return connected;
    case TLinkState::Disconnected:
        return !connected;
    default:
        return true;
    }
}

void PX920::slOpenItem(QTreeWidgetItem *item, int column)
{
    Q_UNUSED(column);
    // Activating a group heading finds no entry and opens nothing.
    const auto it = itemMap.constFind(item);
    if (it != itemMap.cend())
        slWinOpen(it.value());
}

// --- closing -------------------------------------------------------------------------

void PX920::closeEvent(QCloseEvent *event)
{
    // Settings are saved first, since shutDown closes the pages and clears the current file name.
    saveSettings();
    shutDown();
    event->accept();
}

void PX920::shutDown()
{
    // A null link marks a finished shutdown, so the second call, from the destructor, ends here.
    if (!link)
        return;
    // Needs the link still alive: the pages close, and the task tree built afterwards asks for its
    // state.
    closeConfig();
    // Closed pages go now, not later: their destructors may still use the link
    // and its FIFOs, and their queued signals must not outlive them.
    const QList<QPointer<WWinSub>> closed = closedPages;
    // The loop works on a copy, so the member is already empty while the page destructors run.
    closedPages.clear();
    for (const QPointer<WWinSub> &page : closed)
        delete page.data();
    // No signal sent while the link is being destroyed can reach the window.
    link->disconnect(this);
    delete link;
    // The slots and placeShown test this pointer, so a late call finds no link instead of a freed
    // one.
    link = nullptr;
}
