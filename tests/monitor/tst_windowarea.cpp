// The windows that grow with what they show, in the main window of a
// 1366 x 768 screen at the desktop's fonts and DPI (QT_FONT_DPI; every font
// resolved at it, as in the program), against the emulated controller:
// each stays inside the main window's area with its button row in view, and
// the oscilloscope shows its whole plot without scroll bars and its controls
// in view with it, also zoomed in upright, its least size following its
// plot and groups; the statistics pages' values stand apart from their
// captions. A window the user placed keeps its place as its first
// records arrive (it moves only as far as it must to stay inside), and can be
// made smaller again. At first start the main window takes the size its
// desktop's font asks for, and every window of the tree opens inside its area,
// whole, its group titles inside their groups, its rows scrolling only where
// the window can grow no further.

#include "captiongap.h"
#include "desktopfont.h"
#include "drawnwhole.h"
#include "emuconnect.h"
#include "reportprobe.h"
#include "reportwinprobe.h"

#include "kit/tconfigimage.h"
#include "kit/tpagekind.h"
#include "kit/ttexts.h"
#include "kit/wrowsarea.h"
#include "kit/wwinsub.h"
#include "monitor/report/wdevreportwin.h"
#include "monitor/scope/wdevgraphicsview.h"
#include "monitor/scope/wdevoscilloscope.h"
#include "shell/px920.h"
#include "temumodel.h"

#include <QDial>
#include <QGroupBox>
#include <QMdiArea>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTreeWidgetItemIterator>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

using namespace ReportProbe;
using namespace ReportWinProbe;

namespace {

const QSize Screen(1366, 768);

// The main window on the whole screen, connected to the emulated
// controller at service level 12 (every page a window can show), holding a
// configuration so that the tree takes its side as after a read. One serves
// every row at its font.
struct MainWindow
{
    explicit MainWindow(int points)
        : points(points)
        , font(points)
    {
        EmuUsb::reset();
        window.resize(Screen);
        window.installConfig(std::make_unique<TConfigImage>());
        window.show();
    }

    bool start()
    {
        if (!QTest::qWaitForWindowExposed(&window) || !connectToEmulator(&window))
            return false;
        window.setServiceLevel(12);
        settleLayouts();
        return true;
    }

    WWinSub *open(int kind)
    {
        const int id = makePageId(kind);
        window.slWinOpen(id);
        settleLayouts();
        return window.openPage(id);
    }

    void closePages()
    {
        for (int id : window.openPageIds())
            window.slWinClose(id);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settleLayouts();
    }

    QWidget *area() const { return window.findChild<QMdiArea *>()->viewport(); }

    const int points;
    DesktopFont font;
    PX920 window;
};

QString described(const QRect &r)
{
    return QStringLiteral("%1,%2 %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What of a window lies outside the area, and which of its buttons are out
// of view: beyond the area, or cut by a part of the window (rows that
// scroll over them).
QStringList outOfView(WWinSub *w, QWidget *area)
{
    QStringList out;
    if (!area->rect().contains(w->geometry()))
        out << QStringLiteral("window %1 beyond the area %2 x %3")
                   .arg(described(w->geometry()))
                   .arg(area->width())
                   .arg(area->height());
    for (QPushButton *key : {startButton(w), button(w, tr8("Сброс")), button(w, tr8("Закрыть"))}) {
        if (!key) {
            out << QStringLiteral("a button is missing");
            continue;
        }
        QRect rect = key->rect();
        for (QWidget *part = key; part != area; part = part->parentWidget()) {
            rect.translate(part->pos());
            if (!part->parentWidget()->rect().contains(rect)) {
                out << key->text() + QStringLiteral(" cut by ")
                        + part->parentWidget()->metaObject()->className();
                break;
            }
        }
    }
    // Rows that scroll do so upright only, where the area is wide enough for
    // them (and for the scroll bar beside them): only the oscilloscope's plot
    // zoomed in at the largest fonts is wider.
    for (WRowsArea *rows : w->findChildren<WRowsArea *>()) {
        const QScrollBar *down = rows->verticalScrollBar();
        const int across = w->width() - rows->width() + rows->rowsNeed().width()
            + (down->isVisible() ? down->width() : 0);
        if (rows->horizontalScrollBar()->isVisible() && across <= area->width())
            out << QStringLiteral("the rows scroll sideways, %1 px would hold them").arg(across);
    }
    return out;
}

QStringList plotScrolls(WWinSub *w)
{
    QStringList out;
    auto *view = w->findChild<WDevGraphicsView *>();
    if (view->horizontalScrollBar()->isVisible() || view->verticalScrollBar()->isVisible())
        out << QStringLiteral("the plot of %1 x %2 scrolls").arg(view->width()).arg(view->height());
    // The scene's scrollable part, 0.99 of 320 samples by 2, is all in view.
    const QRectF shown = static_cast<WDevOscilloscope *>(w)->visibleRect();
    if (!shown.contains(QRectF(0, 0, 0.99 * 320, 0.99 * 2)))
        out << QStringLiteral("the plot shows %1 to %2 of 320 and %3 to %4 of 2")
                   .arg(shown.left())
                   .arg(shown.right())
                   .arg(shown.top())
                   .arg(shown.bottom());
    return out;
}

// The plot and the groups of its controls, each whole in view together: no
// scrolling hides one to show another.
QStringList controlsHidden(WWinSub *w)
{
    QStringList out;
    auto *rows = w->findChild<QScrollArea *>();
    QList<QWidget *> parts {w->findChild<WDevGraphicsView *>()};
    for (QGroupBox *group : w->findChildren<QGroupBox *>())
        parts << group;
    for (QWidget *part : parts) {
        const QRect shown(part->mapTo(rows->viewport(), QPoint()), part->size());
        if (!rows->viewport()->rect().contains(shown))
            out << QStringLiteral("%1 at %2 out of view in %3 x %4")
                       .arg(part->objectName().isEmpty() ? part->metaObject()->className()
                                                         : part->objectName())
                       .arg(described(shown))
                       .arg(rows->viewport()->width())
                       .arg(rows->viewport()->height());
    }
    return out;
}

// Whether a statistics window shows a whole poll: its widest state so far,
// the network window's with its ARP table at its longest, 24 entries.
bool recordsShown(int kind, QWidget *w)
{
    switch (kind) {
    case PageReportGeneral: {
        QWidget *eth = tab(w, "Ethernet");
        return tab(w, tr8("Ошибки")) && eth
            && reportText(eth, tr8("Скорость передачи:")) == "100BASE-TX";
    }
    case PageReportNet: {
        QWidget *arp = tab(w, "ARP");
        return arp && reportTable(arp, "IP").size() == 24;
    }
    case PageReportPort: {
        QWidget *tcp = tab(w, "TCP");
        QWidget *xcmp = tab(w, "XCMP");
        return tcp && xcmp && reportText(tcp, tr8("Состояние соединения:")) != "-"
            && reportText(xcmp, tr8("Версия протокола:")) == "1.0.0.12";
    }
    }
    return false;
}

// Start, and polls until the window shows what recordsShown waits for; the
// network window is polled at once, poll after poll, until its ARP table is
// at its longest (the emulator's cycle gives it two reads in 24).
bool runToRecords(int kind, WWinSub *w)
{
    startButton(w)->click();
    auto *report = qobject_cast<WDevReportWin *>(w);
    const auto shown = [kind, w] { return recordsShown(kind, w); };
    for (int poll = 0; kind == PageReportNet && poll < 30 && !shown(); ++poll) {
        const int asked = EmuUsb::model().count(3, 5);
        report->slTmr();
        if (!QTest::qWaitFor([asked] { return EmuUsb::model().count(3, 5) > asked; }, 3000))
            return false;
        if (QTest::qWaitFor(shown, 50)) // the reply follows its request
            break;
    }
    if (!QTest::qWaitFor(shown, 5000))
        return false;
    settleLayouts();
    return true;
}

// Rows that scroll while their window could give them more: room left in
// the window below them (beyond its spacing), or room left in the area for
// the window to grow.
QStringList scrollsWithRoom(WWinSub *w, QWidget *area)
{
    QStringList out;
    for (WRowsArea *rows : w->findChildren<WRowsArea *>()) {
        if (!rows->isVisible())
            continue;
        const QSize lack = rows->rowsNeed() - rows->size();
        if (lack.height() > 0 && w->height() + lack.height() <= area->height())
            out << QStringLiteral("the rows scroll by %1 px, the window could grow into the area")
                       .arg(lack.height());
        if (lack.width() > 0 && w->width() + lack.width() <= area->width())
            out << QStringLiteral("the rows scroll sideways by %1 px, the window could grow")
                       .arg(lack.width());
        // What lies below the rows in their window: the next widget, or the
        // end of the contents.
        QWidget *content = rows->parentWidget();
        const QLayout *layout = content->layout();
        int below = content->contentsRect().bottom()
            - (layout ? layout->contentsMargins().bottom() : 0);
        for (QWidget *sibling : content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (sibling->isVisible() && sibling->y() > rows->geometry().bottom())
                below = qMin(below, sibling->y() - 1);
        }
        const int spacing = layout ? qMax(0, layout->spacing()) : 0;
        const int gap = below - rows->geometry().bottom();
        if (lack.height() > 0 && gap > spacing + 2)
            out << QStringLiteral("the rows scroll by %1 px, %2 px empty below them")
                       .arg(lack.height())
                       .arg(gap);
    }
    return out;
}

// The group boxes whose title reaches beyond the box: the style gives it a
// place as wide as its advance in whole pixels, but draws the glyphs at their
// fractional advance, centred there, and the desktop's rasteriser may give
// that fraction a column of its own (seen under X at 144 dpi). Offscreen the
// glyphs land a pixel sooner, so this is judged from where they are placed.
QStringList titlesBeyondTheirGroups(QWidget *w)
{
    struct OpenGroupBox : QGroupBox
    {
        using QGroupBox::initStyleOption;
    };
    QStringList out;
    for (QGroupBox *group : w->findChildren<QGroupBox *>()) {
        if (group->title().isEmpty() || !group->isVisibleTo(w))
            continue;
        QStyleOptionGroupBox option;
        (group->*(&OpenGroupBox::initStyleOption))(&option);
        const QRect place = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, group);
        const qreal advance = QFontMetricsF(group->font(), group)
                                  .size(Qt::TextShowMnemonic, group->title())
                                  .width();
        const qreal right = place.left() + (place.width() + advance) / 2;
        if (right > group->width())
            out << QStringLiteral("the title \"%1\" reaches %2 in a group %3 px wide")
                       .arg(group->title())
                       .arg(right)
                       .arg(group->width());
    }
    return out;
}

} // namespace

class TstWindowArea : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void cleanupTestCase();
    void growingWindowsStayInTheArea_data();
    void growingWindowsStayInTheArea();
    void rowsOutOfSightLeaveTheWindow_data();
    void rowsOutOfSightLeaveTheWindow();
    void placedWindowKeepsItsPlace_data();
    void placedWindowKeepsItsPlace();
    void firstStartOpensEveryWindowInside_data();
    void firstStartOpensEveryWindowInside();
    void zoomedScopeStaysInTheArea_data();
    void zoomedScopeStaysInTheArea();

private:
    // The main window at a font, connected; null when it did not connect.
    MainWindow *mainAt(int points);

    std::unique_ptr<MainWindow> main;
};

MainWindow *TstWindowArea::mainAt(int points)
{
    if (main && main->points == points)
        return main.get();
    main.reset();
    main = std::make_unique<MainWindow>(points);
    if (!main->start())
        main.reset();
    return main.get();
}

void TstWindowArea::cleanup()
{
    if (main)
        main->closePages();
}

void TstWindowArea::cleanupTestCase()
{
    main.reset();
}

void TstWindowArea::growingWindowsStayInTheArea_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("points");
    const struct
    {
        const char *name;
        int kind;
    } windows[] = {
        {"oscilloscope", PageOscilloscope},
        {"general statistics", PageReportGeneral},
        {"network statistics", PageReportNet},
        {"radio port statistics", PageReportPort},
    };
    for (int points : DesktopPoints) {
        for (const auto &window : windows)
            QTest::addRow("%s, %d pt", window.name, points) << window.kind << points;
    }
}

void TstWindowArea::growingWindowsStayInTheArea()
{
    QFETCH(int, kind);
    QFETCH(int, points);
    MainWindow *main = mainAt(points);
    QVERIFY(main);
    WWinSub *w = main->open(kind);
    QVERIFY(w);
    QStringList faults = outOfView(w, main->area());
    if (kind == PageOscilloscope) {
        faults << plotScrolls(w) << controlsHidden(w);
        // Resized, wider and back to its least size: the plot stays whole.
        w->resize(w->width() + 120, w->height());
        settleLayouts();
        faults << plotScrolls(w) << controlsHidden(w);
        w->resize(w->minimumSize());
        settleLayouts();
        faults << plotScrolls(w) << controlsHidden(w);
    } else {
        // Before its records the window is as high as it was prescribed
        // (or as its title bar asks on a denser desktop): the tabs take what
        // its button row leaves.
        const int frame = w->height() - w->widget()->height();
        QCOMPARE(w->height(), qMax(385, frame + int(WWinSub::PageContentHeight)));
        QVERIFY(runToRecords(kind, w));
        faults << outOfView(w, main->area());
        // On every page a value stands a space apart from its caption.
        auto *tabs = w->findChild<QTabWidget *>();
        for (int t = 0; t < tabs->count(); ++t) {
            tabs->setCurrentIndex(t);
            for (const QString &fault : captionsRunTogether(tabs->widget(t)))
                faults << tabs->tabText(t) + QStringLiteral(": ") + fault;
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void TstWindowArea::rowsOutOfSightLeaveTheWindow_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<QSize>("mainSize");
    for (int points : DesktopPoints)
        QTest::addRow("%d pt, 1366 x 768", points) << points << Screen;
    // The first size at 96 dpi: its area is lower than the full table (a
    // denser desktop's is narrower than the window too).
    if (desktopDpi() <= 96)
        QTest::addRow("9 pt, 900 x 600") << 9 << QSize(900, 600);
}

// The network window's ARP table fills while the first page is shown: the
// window keeps its size and nothing scrolls. Shown, the table gets the room
// the area lets the window take, and scrolls only beyond it; back on the
// first page nothing scrolls, the window keeps the size it grew to, and its
// least size is that page's again.
void TstWindowArea::rowsOutOfSightLeaveTheWindow()
{
    QFETCH(int, points);
    QFETCH(QSize, mainSize);
    MainWindow *main = mainAt(points);
    QVERIFY(main);
    main->window.resize(mainSize);
    settleLayouts();
    const auto restore = qScopeGuard([main] {
        main->window.resize(Screen);
        settleLayouts();
    });
    QWidget *area = main->area();
    WWinSub *w = main->open(PageReportNet);
    QVERIFY(w);
    auto *tabs = w->findChild<QTabWidget *>();
    auto *rows = w->findChild<WRowsArea *>();
    QVERIFY(tabs && rows);
    const auto scrolls = [rows] {
        return rows->verticalScrollBar()->isVisible()
            || rows->horizontalScrollBar()->isVisible();
    };
    const auto described = [w, rows] {
        return QStringLiteral("window %1 x %2, rows %3 x %4 needing %5 x %6")
            .arg(w->width())
            .arg(w->height())
            .arg(rows->width())
            .arg(rows->height())
            .arg(rows->rowsNeed().width())
            .arg(rows->rowsNeed().height());
    };

    // The first records: every page joins, the first one shown.
    startButton(w)->click();
    QVERIFY(QTest::qWaitFor([tabs] { return tabs->count() == 8; }, 5000));
    startButton(w)->click();
    settleLayouts();
    QCOMPARE(tabs->currentIndex(), 0);
    const QSize opened = w->size();
    QVERIFY(runToRecords(PageReportNet, w));
    startButton(w)->click(); // stopped: no later poll changes the table
    settleLayouts();
    QVERIFY2(w->size() == opened, qPrintable(described()));
    QVERIFY2(!scrolls(), qPrintable(described()));

    tabs->setCurrentWidget(tab(w, "ARP"));
    settleLayouts();
    QStringList faults = outOfView(w, area) + scrollsWithRoom(w, area);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    QVERIFY2(w->height() > opened.height(), qPrintable(described()));
    const QSize grown = w->size();

    tabs->setCurrentIndex(0);
    settleLayouts();
    QVERIFY2(!scrolls(), qPrintable(described()));
    QCOMPARE(w->size(), grown);
    QCOMPARE(w->minimumSize(), QSize(410, 385).expandedTo(w->minimumSizeHint()));
    QVERIFY2(w->minimumHeight() <= opened.height(), qPrintable(described()));
}

void TstWindowArea::placedWindowKeepsItsPlace_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("enlarged");
    for (int points : DesktopPoints) {
        QTest::addRow("enlarged in the middle, %d pt", points)
            << int(PageReportGeneral) << points << true;
        QTest::addRow("in the lower right corner, %d pt", points)
            << int(PageReportNet) << points << false;
    }
}

// A window the user placed (and made larger) before its first records: the
// records move it only as far as it must go to stay inside the area, make
// it no smaller, and leave its least size at what its rows need, never at
// the size the user gave it.
void TstWindowArea::placedWindowKeepsItsPlace()
{
    QFETCH(int, kind);
    QFETCH(int, points);
    QFETCH(bool, enlarged);
    MainWindow *main = mainAt(points);
    QVERIFY(main);
    WWinSub *w = main->open(kind);
    QVERIFY(w);
    const QSize room = main->area()->size();
    const QSize opened = w->size();
    // Enlarged beyond what its rows will need, inside the area.
    const QSize given = enlarged ? QSize(700, 500).expandedTo(opened + QSize(100, 60)) : opened;
    const QPoint placed = enlarged
        ? QPoint(qMax(0, qMin(300, room.width() - given.width())),
                 qMax(0, qMin(40, room.height() - given.height())))
        : QPoint(room.width() - given.width(), room.height() - given.height());
    w->move(placed);
    w->resize(given);
    settleLayouts();
    QCOMPARE(w->geometry(), QRect(placed, given));

    QVERIFY(runToRecords(kind, w));
    const QStringList faults = outOfView(w, main->area());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    QVERIFY2(w->width() >= given.width() && w->height() >= given.height(),
             qPrintable(described(w->geometry())));
    // Moved no further than its growth asks.
    QCOMPARE(w->pos(),
             QPoint(qMin(placed.x(), room.width() - w->width()),
                    qMin(placed.y(), room.height() - w->height())));
    if (enlarged)
        QCOMPARE(w->size(), given);

    // Made smaller again: down to what its rows need, never below its own
    // least size, whatever size the user gave it. Stopped first, so that no
    // later poll (the next second's, on a busy machine) changes what it shows.
    startButton(w)->click();
    settleLayouts();
    const QSize least = QSize(410, 385).expandedTo(w->minimumSizeHint());
    QCOMPARE(w->minimumSize(), least);
    w->resize(least);
    settleLayouts();
    QCOMPARE(w->size(), least);
    if (enlarged)
        QVERIFY2(least.width() < given.width() && least.height() < given.height(),
                 qPrintable(described(QRect(QPoint(), least))));
}

void TstWindowArea::firstStartOpensEveryWindowInside_data()
{
    addDesktopFontRows();
}

// The main window at first start on a 1366 x 768 screen, no settings file:
// its size is the one for its desktop's font, and every window its tree
// opens (a configuration held, at the user level and at level 12) opens
// inside its area with its title whole, and scrolls its rows only where it
// can grow no further.
void TstWindowArea::firstStartOpensEveryWindowInside()
{
    QFETCH(int, points);
    main.reset();
    const DesktopFont font(points);
    QVERIFY(!QFile::exists(QStringLiteral("px920.ini")));
    PX920::setStartScreen(QRect(QPoint(0, 0), Screen));
    PX920 window;
    PX920::setStartScreen(QRect());
    window.installConfig(std::make_unique<TConfigImage>());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Inside the screen, frame and all, and grown with a denser desktop's font.
    QVERIFY(QRect(QPoint(0, 0), Screen).contains(window.frameGeometry()));
    if (desktopDpi() >= 120 || points >= 12)
        QVERIFY2(window.width() > 900 && window.height() > 600, "a denser desktop grows the window");
    settleLayouts();
    QWidget *area = window.findChild<QMdiArea *>()->viewport();

    // At the user level, and at the level that shows every page and the
    // most rows (the codec's registers among them).
    QStringList faults;
    for (int level : {1, 12}) {
        window.setServiceLevel(level);
        settleLayouts();
        QList<int> ids;
        for (QTreeWidgetItemIterator it(window.devTree()); *it; ++it) {
            const int id = window.itemPageId(*it);
            // Not the firmware tasks and the reset, which ask first.
            const bool asks = pageKind(id) >= PageTaskDsp && pageKind(id) <= PageReset;
            if (id >= 0 && !asks && !ids.contains(id))
                ids << id;
        }
        QVERIFY(ids.size() > 40);
        for (int id : qAsConst(ids)) {
            window.slWinOpen(id);
            settleLayouts();
            WWinSub *w = window.openPage(id);
            if (!w)
                continue;
            QStringList found = scrollsWithRoom(w, area);
            if (!area->rect().contains(w->geometry()))
                found << QStringLiteral("beyond the area %1 x %2")
                             .arg(area->width())
                             .arg(area->height());
            if (!drawnWhole().title(w))
                found << QStringLiteral("its title cut");
            found << titlesBeyondTheirGroups(w);
            for (const QString &fault : qAsConst(found))
                faults << QStringLiteral("level %1, %2 (%3): %4")
                              .arg(level)
                              .arg(w->windowTitle(), described(w->geometry()), fault);
            window.slWinClose(id);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void TstWindowArea::zoomedScopeStaysInTheArea_data()
{
    addDesktopFontRows();
}

// The oscilloscope zoomed in upright, each Y scale through its gains, so
// that its labels take every number of decimals (Y=1x1 to 1x10000) and come
// back to fewer: the plot widens with them, and where the groups no longer
// fit beside it in the area they go under it. Every state stays inside the
// area with its button row in view and whole, its rows scrolling upright
// only where the window can grow no further, and sideways only where the
// plot alone is wider than the area (zoomed in far, at the largest fonts);
// the window's least size is what its rows need in that state (never one it
// once needed), and the fits a zoom starts come to an end.
void TstWindowArea::zoomedScopeStaysInTheArea()
{
    QFETCH(int, points);
    MainWindow *main = mainAt(points);
    QVERIFY(main);
    WWinSub *w = main->open(PageOscilloscope);
    QVERIFY(w);
    auto *gain = w->findChild<QDial *>(QStringLiteral("gainY"));
    QVERIFY(gain);
    QStringList faults;
    for (int scale : {1, 10, 100}) {
        auto *radio = w->findChild<QRadioButton *>(QStringLiteral("scaleY%1").arg(scale));
        QVERIFY(radio);
        radio->click();
        for (int g : {1, 10, 100}) {
            gain->setValue(g);
            // The fits the zoom starts come to an end.
            QVERIFY2(QTest::qWaitFor([w] { return layoutRequestsWhileIdle(w) == 0; }, 3000),
                     qPrintable(QStringLiteral("Y=1x%1: fitted again and again").arg(g * scale)));
            QStringList found = outOfView(w, main->area());
            found << scrollsWithRoom(w, main->area());
            const QSize least = QSize(410, 385).expandedTo(w->minimumSizeHint());
            if (w->minimumSize() != least)
                found << QStringLiteral("least size %1 x %2, its rows need %3 x %4")
                             .arg(w->minimumWidth())
                             .arg(w->minimumHeight())
                             .arg(least.width())
                             .arg(least.height());
            for (const QString &fault : qAsConst(found))
                faults << QStringLiteral("Y=1x%1: %2").arg(g * scale).arg(fault);
        }
    }
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

PX920_DESKTOP_MAIN(TstWindowArea)
#include "tst_windowarea.moc"
