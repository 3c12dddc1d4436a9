#include "tfitwindow.h"

#include "tfitmeasure.h"
#include "tfitpass.h"
#include "wrowsarea.h"

#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

namespace textfit {

QWidget *roomAround(const QWidget *root)
{
    const auto *window = qobject_cast<const QMdiSubWindow *>(root);
    const QMdiArea *area = window ? window->mdiArea() : nullptr;
    return area ? area->viewport() : nullptr;
}

// The room a window has: the visible part of the main window's area it
// stands in. A window of its own (a dialog) has no bound.
QSize roomOf(const QWidget *root)
{
    const QWidget *room = roomAround(root);
    return room ? room->size() : QSize();
}

namespace {

// A least size set below is counted from there up to root at once.
void relayoutUp(QWidget *widget, const QWidget *root)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (QLayout *layout = w->layout())
            invalidate(layout);
        w->updateGeometry();
        if (w == root)
            break;
    }
}

// The least size a window gave itself (its prescribed size), which the fit
// raises but never lowers; a least size set since the last fit is the
// window's own again.
QSize ownMinimum(const QWidget *root)
{
    const FitState *kept = keptFitState(root);
    if (kept && kept->fitMinimum.isValid() && kept->fitMinimum == root->minimumSize())
        return kept->ownMinimum;
    return root->minimumSize();
}

// Rows that scroll take what they need, as far as the area lets the window
// grow. Where even the window's own least size lies beyond the area, the
// area scrolls to the window all the same: that way the rows take all they
// need rather than scroll inside it too, by what that size lacks. Where they
// are cut, the scroll bar is counted too. The window's least size, with the
// rows' area as it stands, tells what the rows may take: each pass comes
// nearer, and one where nothing changes settles it.
void fitRows(Fitting &fitting, const QWidget *root, WRowsArea *rows, const QSize &areaRoom)
{
    QSize room = areaRoom;
    if (room.isValid()) {
        const QSize own = ownMinimum(root);
        if (own.width() > room.width())
            room.setWidth(QWIDGETSIZE_MAX);
        if (own.height() > room.height())
            room.setHeight(QWIDGETSIZE_MAX);
    }
    const QSize need = rows->rowsNeed();
    QSize wanted = need;
    if (room.isValid()) {
        // What the area takes in the window's layout now.
        const QSize set = rows->minimumSize();
        const QSize hint = rows->minimumSizeHint();
        const QSize now(set.width() > 0 ? set.width() : hint.width(),
                        set.height() > 0 ? set.height() : hint.height());
        const QSize spare = room - root->minimumSizeHint();
        const int barWidth = rows->verticalScrollBar()->sizeHint().width();
        const int barHeight = rows->horizontalScrollBar()->sizeHint().height();
        bool across = false;
        bool down = false;
        for (int pass = 0; pass < 3; ++pass) {
            const QSize whole(need.width() + (down ? barWidth : 0),
                              need.height() + (across ? barHeight : 0));
            wanted = whole.boundedTo(now + spare);
            across = wanted.width() - (down ? barWidth : 0) < need.width();
            down = wanted.height() - (across ? barHeight : 0) < need.height();
        }
        // Never narrower than a scroll area can be, unless the rows are.
        const QSize least = rows->QScrollArea::minimumSizeHint().boundedTo(need);
        wanted = wanted.expandedTo(least);
    }
    if (wanted == rows->minimumSize() || !fitting.recordLack())
        return;
    rows->setMinimumSize(wanted);
    relayoutUp(rows, root);
}

// A window as narrow as its least size shows its title whole: what the title
// lacks there widens the window's contents (the window's own least size may
// be fixed to them, as a task window's is).
void fitTitle(Fitting &fitting, QWidget *root)
{
    auto *window = qobject_cast<QMdiSubWindow *>(root);
    QWidget *base = window ? window->widget() : nullptr;
    if (!base)
        return;
    const int least = ownMinimum(root).expandedTo(root->minimumSizeHint()).width();
    const int lack = titleLack(root, least);
    if (lack == 0 || !fitting.recordLack())
        return;
    // The window's frame around its contents is its layout's margins.
    const QMargins frame = root->layout() ? root->layout()->contentsMargins() : QMargins();
    base->setMinimumWidth(qMax(least + lack - frame.left() - frame.right(),
                               base->minimumSizeHint().width()));
    relayoutUp(base, root);
}

} // namespace

// A grown window moves only as far as it must to stay inside its room.
void keepInRoom(QWidget *root, const QSize &room)
{
    if (!room.isValid())
        return;
    const QPoint at = root->pos();
    const QPoint inside(qMax(0, qMin(at.x(), room.width() - root->width())),
                        qMax(0, qMin(at.y(), room.height() - root->height())));
    if (inside != at)
        root->move(inside);
}

// The window's part: the rows that scroll fitted to its room, then the
// window's least size is what its rows need (not less than its own, and
// never the size a user gave it: it can be made smaller again down to the
// rows), and a window smaller than that grows, within its room where the
// rows let it.
void fitWindow(Fitting &fitting, QWidget *root, const QList<QWidget *> &widgets)
{
    const QSize room = roomOf(root);
    for (QWidget *widget : widgets) {
        if (auto *rows = qobject_cast<WRowsArea *>(widget))
            fitRows(fitting, root, rows, room);
        if (fitting.done())
            return;
    }
    fitTitle(fitting, root);
    if (fitting.done())
        return;
    const QSize least = ownMinimum(root).expandedTo(root->minimumSizeHint());
    QSize size = root->size().expandedTo(least);
    if (size != root->size() && room.isValid())
        size = size.boundedTo(room).expandedTo(least);
    if ((least == root->minimumSize() && size == root->size()) || !fitting.recordLack())
        return;
    const QSize before = root->size();
    const QSize own = ownMinimum(root);
    FitState &state = fitState(root);
    state.ownMinimum = own;
    // A larger least size resizes the window by itself.
    root->setMinimumSize(least);
    state.fitMinimum = least;
    root->resize(size);
    if (root->size() != before)
        keepInRoom(root, room);
}

} // namespace textfit
