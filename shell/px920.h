#ifndef PX920_H
#define PX920_H

#include "kit/tconfigimage.h"
#include "kit/tpagerow.h"
#include "link/tcrc32.h"
#include "kit/tprompter.h"

#include <QDeadlineTimer>
#include <QList>
#include <QMargins>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

class CDevTree;
class CLogEdit;
class QAction;
class QDockWidget;
class QMdiArea;
class QMenu;
class QSignalMapper;
class QToolBar;
class QTreeWidgetItem;
class TDevLink;
class TUsbMonitor;
struct TImageArea;
class WWinSub;

// A test's page of one page id (index = bits 16-23); null opens nothing.
typedef std::function<WWinSub *(int id, int index)> TPageFactory;

// Every page row of the program: the areas' register...Pages functions.
void registerAllPages(TPageRegistry &pages);

// The program's main window: it owns the link, the configuration image and
// every open page, and opens pages by page id through its page table, the
// rows of the areas.
class PX920 : public QMainWindow
{
    Q_OBJECT

public:
    PX920();
    ~PX920() override;

    // The size the window opens with where the settings file gives none:
    // 900 x 600 for a desktop font of 9 pt at 96 dpi (12 pixels), in
    // proportion to a larger font or a denser desktop, within the available
    // area of the screen. The window's frame is known only once the window
    // manager has drawn it (frameInside then keeps it on the screen).
    static QSize startSize(const QFont &font, const QSize &available);
    // Where a window of this client rectangle and frame goes for the whole
    // frame to lie inside available: moved as little as it takes, and made
    // smaller only where the frame is larger than the area.
    static QRect frameInside(const QRect &client, const QMargins &frame, const QRect &available);
    // The available area of the screen a new main window opens on: the
    // primary screen's, or the one a test stands for (an invalid rectangle
    // gives the primary screen's again).
    static void setStartScreen(const QRect &available);

    TDevLink *devLink() const { return link; }
    int serviceLevel() const { return level; }
    bool hasConfig() const { return image != nullptr; }
    uchar *configData() const { return image ? image->data() : nullptr; }
    CDevTree *devTree() const { return tree; }
    CLogEdit *logEdit() const { return logText; }

    // The open page of an id, or null.
    WWinSub *openPage(int id) const { return openPages.value(id, nullptr); }
    QList<int> openPageIds() const { return openPages.keys(); }
    // The page id a tree item opens, or -1 for a group.
    int itemPageId(QTreeWidgetItem *item) const { return itemMap.value(item, -1); }

    // Replaces the window of a kind (tests open their own pages this way).
    void setPageFactory(int kind, const TPageFactory &factory);
    const TPageRegistry &pageTable() const { return pages; }

    // Makes a new image the held configuration: the old one, if any, is closed
    // first; the tree is rebuilt and the panel shown.
    void installConfig(std::unique_ptr<TConfigImage> newImage);
    // Closes every page, the tree, the image and the current file.
    void closeConfig();
    // Makes a service level current, rebuilds the tree and tells the link.
    void setServiceLevel(int newLevel);

    // Where questions, warnings and file names come from (tests answer them).
    TPrompter *prompter() const { return ask.get(); }
    void setPrompter(std::unique_ptr<TPrompter> newPrompter);

    // Configuration files and the recent-file list.
    bool openConfigFile(const QString &name);
    void saveConfigFile();
    void addRecentFile(const QString &path);
    void updateRecentFileActions();
    static QString strippedName(const QString &path);
    // The file "Сохранить" writes to; empty when there is none.
    QString currentFile() const { return curFile; }

    // A new configuration: the old one closed, every editor page's defaults.
    void createConfig();
    // Builds each editor page that exists once at service level 0 on the
    // image, in their fixed order; returns the page ids built. afterPage, when
    // given, runs with the id of each page built as soon as it is gone.
    QList<int> fillDefaultConfig(uchar *image, const std::function<void(int id)> &afterPage = {});
    // Every page id of a new configuration, in the order the pages run.
    QList<int> defaultPageOrder() const { return pages.defaultOrder(); }

    // Firmware for the upload tasks: the chosen file's whole contents; false,
    // with the array empty, when nothing was chosen or the file cannot be read,
    // is empty or is larger than its kind's area.
    bool readDspFile(QByteArray &bytes);
    bool readMcuFile(QByteArray &bytes);
    bool readBootFile(QByteArray &bytes);
    // The reset confirmation, then the reset command to the link.
    void resetDevice();

    QString netName() const { return image ? TConfigImage::netName(image->data()) : QString(); }
    quint16 radioDevType(int port) const;

public slots:
    void slWinOpen(int id);
    void slWinClose(int id);
    void slCreate();
    void slOpen();
    void slSave();
    void slSaveAs();
    void slOpenRecentFile();
    void slShut();
    void slConnectMode();
    void slServiceUser();
    void slService();
    void slShowPanels(int n);
    void slVisibilityPanels(int n);
    void slOpenItem(QTreeWidgetItem *item, int column);
    void slLog(const QString &text);
    void slDevMessage();
    void slDevConnect();
    void slRadDev(int id);
    // The system's device-change notice (udev monitor here, message 0x0219 on Windows).
    void slDeviceChange();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
#ifdef Q_OS_WIN
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;
#endif

private:
    // The start size and place (startSize) on the screen it opens on.
    void placeAtStart();
    // Once the window manager has framed the window, the whole frame is put
    // inside the area the window started in (frameInside).
    void fitFrameAtStart();
    void createActions();
    void createMenus();
    void createToolBars();
    void createDockWindows();
    QAction *newAction(const char *text, const QString &icon, const char *tip, bool amp = true);
    void mapPage(QAction *action, int id);

    // Whether a closed task window succeeded.
    static bool taskSucceeded(WWinSub *page);
    // Takes over the configuration of a closed read window and deletes it.
    void takeReadConfig(WWinSub *task);
    // A short message in the status bar for its 2000 ms; a status tip that
    // goes meanwhile (the pointer leaving a tool button, a question taking
    // it) does not take the message with it.
    void showStatus(const QString &text);

    // The controller tree.
    QTreeWidgetItem *addTreeGroup(CDevTree *devTree, const QString &text, const QString &icon);
    QTreeWidgetItem *addTreeSubgroup(QTreeWidgetItem *parent, const QString &text,
                                     const QString &icon);
    void addTreeItem(CDevTree *devTree, const QString &text, const QString &icon, int kind,
                     int index = 0);
    void addTreeChild(QTreeWidgetItem *parent, const QString &text, const QString &icon, int kind,
                      int index = 0);
    void initDevPanel(bool visible);
    void buildTaskTree();
    void clearDevTree(CDevTree *devTree);
    void buildDevTree(bool show);
    void addConfigGroups();
    // The items and subgroups of a group, from the page rows' tree places;
    // item is the group's tree item, null for the top level.
    void addGroupItems(TTreeGroup group, QTreeWidgetItem *item);
    bool placeShown(const TPageRow &row, const TTreePlace &place) const;
    void closePages(const QList<int> &ids);

    void setPanelVisible(int n, bool visible);
    bool panelVisible(int n) const;

    bool readFirmwareFile(const char *filter, const TImageArea &area, QByteArray &bytes);
    // "Файл <name> <what>." in a warning box.
    void warnFile(const QString &name, const char *what);

    // The settings file: the connection record and the window geometry.
    void loadSettings();
    void saveSettings();

    // Closes the configuration and deletes the link, closed pages first.
    void shutDown();

    QDockWidget *logDock = nullptr;
    QDockWidget *devDock = nullptr;
    QMdiArea *mdiArea = nullptr;
    CLogEdit *logText = nullptr;
    bool logTurnQueued = false; // slDevMessage goes on in a later turn of the loop
    CDevTree *tree = nullptr;

    QMenu *fileMenu = nullptr;
    QMenu *taskMenu = nullptr;
    QMenu *panelMenu = nullptr;
    QMenu *optionMenu = nullptr;
    QMenu *windowMenu = nullptr;
    QMenu *helpMenu = nullptr;
    QToolBar *fileToolBar = nullptr;
    QToolBar *taskToolBar = nullptr;

    QAction *newAct = nullptr;
    QAction *openAct = nullptr;
    QAction *saveAct = nullptr;
    QAction *saveAsAct = nullptr;
    QAction *shutAct = nullptr;
    QAction *exitAct = nullptr;
    QAction *connectAct = nullptr;
    QAction *readAct = nullptr;
    QAction *writeAct = nullptr;
    QAction *resetAct = nullptr;
    QAction *devPanelAct = nullptr;
    QAction *logPanelAct = nullptr;
    QAction *userAct = nullptr;
    QAction *serviceAct = nullptr;
    QAction *cascadeAct = nullptr;
    QAction *tileAct = nullptr;
    QAction *closeAct = nullptr;
    QAction *closeAllAct = nullptr;
    QAction *aboutAct = nullptr;
    QAction *recentSeparator = nullptr;
    enum { MaxRecentFiles = 5 };
    QAction *recentFileActs[MaxRecentFiles] = {};

    int level = 1;
    QString curFile;
    std::unique_ptr<TPrompter> ask = std::make_unique<TPrompter>();
    TCrc32 crc;
    TDevLink *link = nullptr;
    TUsbMonitor *usbMonitor = nullptr;
    std::unique_ptr<TConfigImage> image;
    QString statusText;
    QDeadlineTimer statusUntil;
    // The connected state the last sgConnect found; only a change counts.
    bool linkConnected = false;

    QMap<QTreeWidgetItem *, int> itemMap;
    QMap<int, WWinSub *> openPages;
    // Closed pages waiting for their deletion; shutdown deletes them before the link.
    QList<QPointer<WWinSub>> closedPages;
    // A read that closed while the takeover question about an older one was
    // open waits here for that question to be answered.
    QPointer<WWinSub> waitingRead;
    bool askingRead = false;
    // The screen area of the start size and the size, until the frame is
    // fitted in it; a geometry from the settings file, or any size given
    // since, is kept as it is.
    QRect startArea;
    QSize startGiven;
    TPageRegistry pages;

    QSignalMapper *pageMapper = nullptr;
    QSignalMapper *panelMapper = nullptr;
    QSignalMapper *visibilityMapper = nullptr;
};

#endif // PX920_H
