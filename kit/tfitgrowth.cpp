#include "tfitgrowth.h"

#include "tfitmeasure.h"
#include "tfitpass.h"
#include "ttextfit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>

namespace textfit {

namespace {

QVector<int> columnsOf(const QGridLayout *grid)
{
    QVector<int> widths(grid->columnCount());
    for (int c = 0; c < widths.size(); ++c)
        widths[c] = grid->columnMinimumWidth(c);
    return widths;
}

int spacingOf(const QGridLayout *grid, const QWidget *container)
{
    const int spacing = grid->horizontalSpacing();
    return spacing >= 0 ? spacing
                        : container->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
}

// What each column of a grid needs for its widgets, spanning ones included,
// raised into need.
void addNeeds(const QGridLayout *grid, int spacing, QVector<int> &need)
{
    struct Span
    {
        int first;
        int last;
        int width;
    };
    QList<Span> spans;
    const int columns = need.size();
    for (int i = 0; i < grid->count(); ++i) {
        QLayoutItem *item = grid->itemAt(i);
        if (item->isEmpty())
            continue;
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        const int width = item->minimumSize().width();
        if (columnSpan == 1)
            need[column] = qMax(need[column], width);
        else
            spans << Span {column, qMin(column + columnSpan, columns) - 1, width};
    }
    for (const Span &span : spans) {
        int room = spacing * (span.last - span.first);
        for (int c = span.first; c <= span.last; ++c)
            room += need[c];
        if (span.width > room)
            need[span.last] += span.width - room;
    }
}

// Grids in containers of fixed width that were prescribed alike (the parts
// of one page), fitted as one so that their columns keep in line: each column
// gets what its widgets need, first from the room that other columns were
// given beyond their needs, then by widening the containers.
void fitGrids(Fitting &fitting, const QList<QWidget *> &containers)
{
    auto *first = static_cast<QGridLayout *>(containers.first()->layout());
    const int columns = first->columnCount();
    const int spacing = spacingOf(first, containers.first());
    QVector<int> need(columns, 0);
    int width = 0;
    for (QWidget *container : containers) {
        addNeeds(static_cast<QGridLayout *>(container->layout()), spacing, need);
        width = qMax(width, container->minimumWidth());
    }

    const QMargins margins = first->contentsMargins();
    const int overhead = margins.left() + margins.right() + spacing * (columns - 1);
    int room = width - overhead;
    QVector<int> given = columnsOf(first);
    int prescribed = 0;
    for (int c = 0; c < columns; ++c)
        prescribed += given[c];
    // The prescribed columns may ask a few pixels more than there is; the
    // layout then takes them from the widest. Only a column that cannot spare
    // them counts.
    const int squeeze = qMax(0, prescribed - room);
    bool fits = true;
    for (int c = 0; c < columns; ++c)
        fits = fits && need[c] <= given[c] - squeeze;
    if (fits || !fitting.recordLack())
        return;

    int needed = 0;
    for (int c = 0; c < columns; ++c)
        needed += need[c];
    if (needed > room) {
        width += needed - room;
        room = needed;
    }
    int total = 0;
    for (int c = 0; c < columns; ++c) {
        given[c] = qMax(given[c], need[c]);
        total += given[c];
    }
    // Taken from the columns with the most to spare, evenly: a column is
    // brought down only to the spare of the next, so that columns prescribed
    // alike (a table's) stay alike rather than the first few being packed.
    for (int excess = total - room; excess > 0;) {
        int widest = 0;
        for (int c = 1; c < columns; ++c) {
            if (given[c] - need[c] > given[widest] - need[widest])
                widest = c;
        }
        const int spare = given[widest] - need[widest];
        if (spare <= 0)
            break;
        int next = 0;
        for (int c = 0; c < columns; ++c) {
            if (c != widest)
                next = qMax(next, qMin(spare, given[c] - need[c]));
        }
        const int take = qMin(excess, qMax(1, spare - next));
        given[widest] -= take;
        excess -= take;
    }
    for (QWidget *container : containers) {
        auto *grid = static_cast<QGridLayout *>(container->layout());
        for (int c = 0; c < columns; ++c)
            grid->setColumnMinimumWidth(c, given[c]);
        container->setFixedWidth(width);
        container->updateGeometry();
    }
}

// The grid containers of fixed width among a widget's children (or the
// widget itself), by how they were prescribed.
void fitChildGrids(Fitting &fitting, QWidget *parent,
                   const QMap<QWidget *, QVector<int>> &prescribed)
{
    QMap<QVector<int>, QList<QWidget *>> alike;
    for (QObject *child : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && fixedWidth(widget) && prescribed.contains(widget))
            alike[prescribed.value(widget)] << widget;
    }
    for (const QList<QWidget *> &grids : qAsConst(alike))
        fitGrids(fitting, grids);
}

// The controls whose text (or indicator) the fit measures in height. The
// field of a spin box is its control's business; labels take the height of
// their lines from their layouts, but for one that wraps.
bool heightMeasured(const QWidget *widget)
{
    if (qobject_cast<const QCheckBox *>(widget) || qobject_cast<const QRadioButton *>(widget))
        return true;
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->wordWrap();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return !button->text().isEmpty();
    return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget);
}

// The height a container needs for its rows. A tab widget needs what the
// rows of its pages need, not their prescribed height: a page is made as
// tall as the whole tab widget, tabs included. One sized to the page it
// shows (sizeToShownPage) holds every page as it was when it joined, and
// what the page shown needs now: rows a page gains later count while it is
// shown.
int neededHeight(QWidget *widget, bool shownPage)
{
    const auto *tabs = qobject_cast<const QTabWidget *>(widget);
    const auto *stack = tabs
        ? tabs->findChild<const QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly)
        : nullptr;
    if (!stack)
        return widget->minimumSizeHint().height();
    int rows = 0;
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget *page = tabs->widget(i);
        const int need = page->minimumSizeHint().height();
        if (shownPage) {
            FitState &state = fitState(page);
            if (state.joinedHeight < 0)
                state.joinedHeight = need;
            rows = qMax(rows, i == tabs->currentIndex() ? need : state.joinedHeight);
        } else {
            rows = qMax(rows, need);
        }
    }
    return tabs->minimumSizeHint().height() - stack->minimumSizeHint().height() + rows;
}

} // namespace

// Controls given one width in one column of alike grids (the choices of a
// page, the function boxes of a pin table) keep one width when one of them
// grows: they are one group. Other controls of fixed width are groups of
// their own.
QList<QList<QWidget *>> columnGroups(const QList<QWidget *> &widgets)
{
    QMap<QVector<qint64>, QList<QWidget *>> keyed;
    QList<QList<QWidget *>> groups;
    for (QWidget *widget : widgets) {
        if (!fixedWidth(widget))
            continue;
        QWidget *container = widget->parentWidget();
        auto *grid = container ? qobject_cast<QGridLayout *>(container->layout()) : nullptr;
        const int at = grid ? grid->indexOf(widget) : -1;
        if (at < 0) {
            groups << QList<QWidget *> {widget};
            continue;
        }
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
        QVector<qint64> key {qint64(quintptr(container->parentWidget())), column, columnSpan,
                             widget->minimumWidth()};
        for (int width : columnsOf(grid))
            key << width;
        keyed[key] << widget;
    }
    for (const QList<QWidget *> &group : qAsConst(keyed))
        groups << group;
    return groups;
}

// Controls of fixed height given one height in one container keep one
// height when one of them grows, so that its rows stay alike.
QList<QList<QWidget *>> heightGroups(const QList<QWidget *> &widgets)
{
    QMap<QPair<QWidget *, int>, QList<QWidget *>> keyed;
    for (QWidget *widget : widgets) {
        if (fixedHeight(widget) && heightMeasured(widget))
            keyed[qMakePair(widget->parentWidget(), widget->minimumHeight())] << widget;
    }
    return keyed.values();
}

// Each group grows as one, in width or in height, to what its neediest
// control's text lacks.
void growGroups(Fitting &fitting, const QList<QList<QWidget *>> &groups, Qt::Orientation along)
{
    const bool wide = along == Qt::Horizontal;
    const auto given = [wide](const QWidget *widget) {
        return wide ? widget->minimumWidth() : widget->minimumHeight();
    };
    for (const QList<QWidget *> &group : groups) {
        int size = 0;
        bool lacking = false;
        for (QWidget *widget : group) {
            const int missing = wide ? TTextFit::lack(widget, given(widget))
                                     : TTextFit::heightLack(widget, given(widget));
            lacking = lacking || missing > 0;
            size = qMax(size, given(widget) + missing);
        }
        if (!lacking || !fitting.recordLack())
            continue;
        for (QWidget *widget : group) {
            if (given(widget) >= size)
                continue;
            if (wide)
                widget->setFixedWidth(size);
            else
                widget->setFixedHeight(size);
        }
    }
}

// A combo box's list grows where an item lacks room in it; the box keeps
// its width.
void fitLists(Fitting &fitting, const QList<QWidget *> &widgets)
{
    for (QWidget *widget : widgets) {
        auto *combo = qobject_cast<QComboBox *>(widget);
        if (!combo)
            continue;
        const int need = listNeed(combo);
        if (need > listGiven(combo) && fitting.recordLack())
            combo->view()->setMinimumWidth(need);
        if (fitting.done())
            return;
    }
}

Prescribed prescribedColumns(const QList<QWidget *> &widgets)
{
    Prescribed prescribed;
    for (QWidget *widget : widgets) {
        if (auto *grid = qobject_cast<QGridLayout *>(widget->layout()))
            prescribed.insert(widget, columnsOf(grid));
    }
    return prescribed;
}

void growContainer(Fitting &fitting, QWidget *widget, const QWidget *root,
                   const Prescribed &prescribed)
{
    // A widget's grids are fitted at its turn, together where alike; then
    // a container of fixed width takes what its contents need.
    fitChildGrids(fitting, widget, prescribed);
    QLayout *layout = widget->layout();
    if (layout && fitting.apply)
        invalidate(layout);
    if (layout && widget == root && fixedWidth(root) && prescribed.contains(widget)) {
        fitGrids(fitting, {widget});
    } else if (layout && fixedWidth(widget) && !prescribed.contains(widget)) {
        const int needed = layout->totalMinimumSize().width();
        if (needed > widget->minimumWidth() && fitting.recordLack())
            widget->setFixedWidth(needed);
    } else if (!fixedWidth(widget) && widget->minimumWidth() > 0 && widget != root) {
        // A container held at a prescribed minimum (a tab widget) takes
        // what its contents need: its minimum would keep the window narrow.
        // The window's own least size is the window part's (fitWindow),
        // which keeps it apart from what its rows need now.
        const int needed = widget->minimumSizeHint().width();
        if (needed > widget->minimumWidth() && fitting.recordLack())
            widget->setMinimumWidth(needed);
    }
    // The same for heights: a part of fixed height, a page or a tab
    // widget held at its prescribed height, that shows more rows.
    if (layout && fixedHeight(widget)) {
        const int needed = layout->totalMinimumSize().height();
        if (needed > widget->minimumHeight() && fitting.recordLack())
            widget->setFixedHeight(needed);
    } else if (!fixedHeight(widget) && widget->minimumHeight() > 0 && widget != root) {
        // A tab widget sized to the page it shows comes down again, as far
        // as its own least height, when a shorter page is shown.
        const FitState *kept = keptFitState(widget);
        const bool shownPage = kept && kept->sizedToShownPage;
        const int needed = shownPage
            ? qMax(neededHeight(widget, true), kept->ownMinimum.height())
            : neededHeight(widget, false);
        const bool lacks = shownPage ? needed != widget->minimumHeight()
                                     : needed > widget->minimumHeight();
        if (lacks && fitting.recordLack())
            widget->setMinimumHeight(needed);
    }
}

} // namespace textfit
