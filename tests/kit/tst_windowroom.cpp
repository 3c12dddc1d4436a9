// The kit's window frames in a main window's area that gives them less room
// than their rows need: the window stays inside the area, its rows scroll
// inside it, upright only, and its button row stays in view; rows that come
// later, once it is shown, are held the same way. When the area grows, rows
// that scrolled for want of room get it. In an area too small even for the
// window's own size the rows do not scroll inside it.

#include "desktopfont.h"

#include "kit/wdevpage.h"
#include "kit/wrowsarea.h"
#include "kit/wwinedit.h"
#include "kit/wwintabs.h"

#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

// The area of a 1366 x 768 main window at a large desktop font.
const QSize Area(1065, 561);

const int ManyRows = 40;

// Rows of a caption and a spin box, below what the page holds.
QWidget *addRows(WDevPage *page, int count)
{
    QWidget *part = WDevPage::createGrid(page, {0.7, 0.3});
    for (int i = 0; i < count; ++i)
        WDevPage::addRow(part, QStringLiteral("row %1").arg(i + 1), new QSpinBox);
    WDevPage::addPart(page, part);
    return part;
}

class Tabs : public WWinTabs
{
public:
    explicit Tabs(QByteArray &bytes)
        : WWinTabs(nullptr, 1, TSection(bytes))
        , page(new WDevPage(tabs(), 1))
    {
        page->setObjectName(QStringLiteral("page"));
        addPage(page, 0, 1);
        showPage(page, true);
        start(1);
    }

    WDevPage *page;
};

class Form : public WWinEdit
{
public:
    explicit Form(int rows = ManyRows, int width = 380)
        : WWinEdit(nullptr, 2)
        , page(new WDevPage(nullptr, 1))
    {
        page->setObjectName(QStringLiteral("page"));
        page->setFixedWidth(width);
        addRows(page, rows);
        setForm(page);
        start(1);
    }

    WDevPage *page;
};

// An editor window of rows, shown in an area of the given size.
QPointer<Form> showForm(QMdiArea &area, const QSize &size, int rows, const QPoint &at = QPoint(),
                        int width = 380)
{
    area.resize(size);
    area.show();
    if (!QTest::qWaitForWindowExposed(&area))
        return nullptr;
    QPointer<Form> form = new Form(rows, width);
    area.addSubWindow(form);
    form->move(at);
    form->show();
    settleLayouts();
    return form;
}

} // namespace

class TstWindowRoom : public QObject
{
    Q_OBJECT

private slots:
    void rowsScrollInsideTheArea_data();
    void rowsScrollInsideTheArea();
    void rowsGetTheRoomOfAGrownArea();
    void rowsThatFitShowNoScrollBar();
    void rowsTakeTheGapBeforeTheyScroll();
    void rowsOfAWindowBeyondTheAreaTakeWhatTheyNeed_data();
    void rowsOfAWindowBeyondTheAreaTakeWhatTheyNeed();
    void leastSizeFollowsTheContents_data();
    void leastSizeFollowsTheContents();
};

void TstWindowRoom::rowsScrollInsideTheArea_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<bool>("later");
    QTest::newRow("tabs, rows as it opens") << "tabs" << false;
    QTest::newRow("tabs, rows once it is shown") << "tabs" << true;
    QTest::newRow("form") << "form" << false;
}

void TstWindowRoom::rowsScrollInsideTheArea()
{
    QFETCH(QString, frame);
    QFETCH(bool, later);
    QMdiArea area;
    area.resize(Area);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    const QSize room = area.viewport()->size();

    QByteArray bytes(1, '\0');
    WWinSub *window = nullptr;
    WDevPage *page = nullptr;
    if (frame == "tabs") {
        auto *tabs = new Tabs(bytes);
        page = tabs->page;
        if (!later)
            addRows(page, ManyRows);
        window = tabs;
    } else {
        auto *form = new Form;
        page = form->page;
        window = form;
    }
    QPointer<WWinSub> guard(window);
    area.addSubWindow(window);
    window->move(200, 100); // placed by its user
    window->show();
    settleLayouts();
    if (later) {
        addRows(page, ManyRows);
        settleLayouts();
    }

    QVERIFY2(QRect(QPoint(), room).contains(window->geometry()),
             qPrintable(QStringLiteral("%1,%2 %3 x %4 in %5 x %6")
                            .arg(window->x())
                            .arg(window->y())
                            .arg(window->width())
                            .arg(window->height())
                            .arg(room.width())
                            .arg(room.height())));
    // Moved only as far as it had to go.
    QCOMPARE(window->x(), 200);
    QCOMPARE(window->y(), qMin(100, room.height() - window->height()));
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        const QRect at(button->mapTo(area.viewport(), QPoint()), button->size());
        QVERIFY2(QRect(QPoint(), room).contains(at), qPrintable(button->text()));
    }
    // The area the page scrolls in.
    QScrollArea *rows = nullptr;
    for (QWidget *w = page; w && w != window && !rows; w = w->parentWidget())
        rows = qobject_cast<QScrollArea *>(w);
    QVERIFY(rows);
    QVERIFY(rows->verticalScrollBar()->isVisible());
    QVERIFY(!rows->horizontalScrollBar()->isVisible());
    // The last row can be brought into view.
    rows->verticalScrollBar()->setValue(rows->verticalScrollBar()->maximum());
    QList<QLabel *> captions;
    for (QLabel *label : page->findChildren<QLabel *>()) {
        if (label->text().startsWith(QLatin1String("row ")))
            captions << label;
    }
    QCOMPARE(captions.size(), ManyRows);
    QLabel *last = captions.last();
    QCOMPARE(last->text(), QStringLiteral("row %1").arg(ManyRows));
    const QRect shown(last->mapTo(rows->viewport(), QPoint()), last->size());
    QVERIFY(rows->viewport()->rect().contains(shown));

    // Held so, the window is laid out no more until something changes.
    settleLayouts();
    QCOMPARE(layoutRequestsWhileIdle(window), 0);
    delete guard.data();
}

// A window opened while the main window was small (yet room for the
// window's own size), its rows scrolling: the main window enlarged, the
// window grows to what its rows need, moving only as far as it must, and
// shows no scroll bar (the page is of fixed width, so the rows could not be
// stretched to the bars' room). Made small again, the area scrolls: nothing
// shrinks.
void TstWindowRoom::rowsGetTheRoomOfAGrownArea()
{
    QMdiArea area;
    QPointer<Form> form = showForm(area, QSize(700, 400), 16, QPoint(150, 10));
    QVERIFY(form);
    auto *rows = form->findChild<QScrollArea *>();
    QVERIFY(rows);
    QVERIFY(rows->verticalScrollBar()->isVisible());
    const QSize cramped = form->size();
    const QPoint placed = form->pos();

    area.resize(Area);
    settleLayouts();
    const QSize room = area.viewport()->size();
    QVERIFY(form->height() > cramped.height());
    QVERIFY(QRect(QPoint(), room).contains(form->geometry()));
    QCOMPARE(form->pos(), QPoint(placed.x(), qMin(placed.y(), room.height() - form->height())));
    QVERIFY(!rows->verticalScrollBar()->isVisible());
    QVERIFY(!rows->horizontalScrollBar()->isVisible());
    QVERIFY(rows->viewport()->rect().contains(QRect(QPoint(), rows->widget()->size())));

    const QSize grown = form->size();
    area.resize(700, 400);
    settleLayouts();
    QCOMPARE(form->size(), grown);
    delete form.data();
}

// Rows of fixed width given the room they need, and more, after less (a
// window that grew to its rows): no scroll bar stays behind to take their
// room.
void TstWindowRoom::rowsThatFitShowNoScrollBar()
{
    auto *page = new WDevPage(nullptr, 1);
    page->setFixedWidth(380);
    addRows(page, 8);
    WRowsArea rows(page);
    rows.resize(200, 100);
    rows.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rows));
    settleLayouts();
    QVERIFY(rows.verticalScrollBar()->isVisible());
    QVERIFY(rows.horizontalScrollBar()->isVisible());

    // Wider than the page, which cannot be stretched to it.
    rows.resize(rows.rowsNeed() + QSize(10, 0));
    settleLayouts();
    QVERIFY(!rows.verticalScrollBar()->isVisible());
    QVERIFY(!rows.horizontalScrollBar()->isVisible());
    QCOMPARE(rows.viewport()->size(), rows.size());
}

// An editor window whose rows were few when it was built keeps a gap above
// its buttons; rows that come later take the gap before they scroll, where
// the area lets the window grow no further.
void TstWindowRoom::rowsTakeTheGapBeforeTheyScroll()
{
    QMdiArea area;
    QPointer<Form> form = showForm(area, QSize(700, 420), 3);
    QVERIFY(form);
    addRows(form->page, 6);
    settleLayouts();
    auto *rows = form->findChild<QScrollArea *>();
    QVERIFY(rows);
    QVERIFY2(!rows->verticalScrollBar()->isVisible(),
             qPrintable(QStringLiteral("rows of %1 px in %2 px, a window of %3 in %4")
                            .arg(rows->widget()->height())
                            .arg(rows->height())
                            .arg(form->height())
                            .arg(area.viewport()->height())));
    QVERIFY(QRect(QPoint(), area.viewport()->size()).contains(form->geometry()));
    delete form.data();
}

// An area narrower or lower than an editor window's own least size: the
// window stands beyond it all the same and the area scrolls to it, so its
// rows scroll neither way inside it; they take what they need, and the
// window is no larger than that asks (its own height for a few rows).
void TstWindowRoom::rowsOfAWindowBeyondTheAreaTakeWhatTheyNeed_data()
{
    QTest::addColumn<QSize>("room");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("width");
    QTest::newRow("narrower and lower, wide rows") << QSize(400, 300) << 8 << 600;
    QTest::newRow("lower, many rows") << QSize(900, 300) << 24 << 380;
    QTest::newRow("narrower, rows a little wider than the window") << QSize(300, 700) << 8 << 400;
}

void TstWindowRoom::rowsOfAWindowBeyondTheAreaTakeWhatTheyNeed()
{
    QFETCH(QSize, room);
    QFETCH(int, rows);
    QFETCH(int, width);
    QMdiArea area;
    QPointer<Form> form = showForm(area, room, rows, QPoint(), width);
    QVERIFY(form);
    auto *scroll = form->findChild<QScrollArea *>();
    QVERIFY(scroll);
    const QString shown = QStringLiteral("rows of %1 x %2 in %3 x %4")
                              .arg(scroll->widget()->width())
                              .arg(scroll->widget()->height())
                              .arg(scroll->viewport()->width())
                              .arg(scroll->viewport()->height());
    QVERIFY2(!scroll->verticalScrollBar()->isVisible(), qPrintable(shown));
    QVERIFY2(!scroll->horizontalScrollBar()->isVisible(), qPrintable(shown));
    QVERIFY2(scroll->viewport()->rect().contains(QRect(QPoint(), scroll->widget()->size())),
             qPrintable(shown));
    QCOMPARE(form->minimumSize(), QSize(410, 385).expandedTo(form->minimumSizeHint()));
    QCOMPARE(form->size(), form->minimumSize());
    if (rows == 8)
        QCOMPARE(form->height(), 385);
    delete form.data();
}

// What a window holds widens, its rows or the button row below them (the
// oscilloscope's follows its groups), and narrows again: the window's least
// size follows, up and down, never below the window's own. The window keeps
// the size it grew to, and can be made that small again.
void TstWindowRoom::leastSizeFollowsTheContents_data()
{
    QTest::addColumn<QString>("part");
    QTest::newRow("rows") << "page";
    QTest::newRow("button row") << "editButtons";
}

void TstWindowRoom::leastSizeFollowsTheContents()
{
    QFETCH(QString, part);
    QMdiArea area;
    QPointer<Form> form = showForm(area, Area, 8);
    QVERIFY(form);
    auto *widened = form->findChild<QWidget *>(part);
    QVERIFY(widened);
    const QSize opened = form->minimumSize();
    QCOMPARE(opened, QSize(410, 385).expandedTo(form->minimumSizeHint()));
    const int width = widened->minimumWidth();
    // A part of fixed width (the page) stays so.
    const bool fixed = width == widened->maximumWidth();
    const auto widen = [widened, fixed](int to) {
        if (fixed)
            widened->setFixedWidth(to);
        else
            widened->setMinimumWidth(to);
    };

    widen(700);
    settleLayouts();
    QVERIFY2(form->minimumWidth() > 700, qPrintable(QString::number(form->minimumWidth())));
    const QSize grown = form->size();

    widen(width);
    settleLayouts();
    QCOMPARE(form->minimumSize(), opened);
    QCOMPARE(form->size(), grown);
    form->resize(opened);
    settleLayouts();
    QCOMPARE(form->size(), opened);
    delete form.data();
}

QTEST_MAIN(TstWindowRoom)
#include "tst_windowroom.moc"
