// The text fit's driver: one pass over a window (its measures in
// tfitmeasure, its growth in tfitgrowth, its window part in tfitwindow), the
// passes until it settles, and the keeper that fits a window again as it
// changes.

#include "ttextfit.h"

#include "tfitgrowth.h"
#include "tfitmeasure.h"
#include "tfitpass.h"
#include "tfitwindow.h"
#include "wrowsarea.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>

namespace textfit {

namespace {

// One pass of the fit below root; true when something lacked room.
bool fitBelow(QWidget *root, bool apply)
{
    Fitting fitting(apply);
    QList<QWidget *> widgets = inPlayBelow(root);
    growGroups(fitting, columnGroups(widgets), Qt::Horizontal);
    growGroups(fitting, heightGroups(widgets), Qt::Vertical);
    fitLists(fitting, widgets);
    if (fitting.done())
        return true;

    // The grids as they were prescribed, before any is fitted.
    widgets.prepend(root);
    const Prescribed prescribed = prescribedColumns(widgets);

    // Innermost first.
    for (auto it = widgets.crbegin(); it != widgets.crend(); ++it) {
        growContainer(fitting, *it, root, prescribed);
        if (fitting.done())
            return true;
        if (apply)
            (*it)->updateGeometry();
    }

    fitWindow(fitting, root, widgets);
    if (fitting.done())
        return true;
    if (apply) {
        // Laid out again now, outermost first, not only when the event loop
        // gets to it: the window may be shown (and read) before.
        for (QWidget *widget : qAsConst(widgets)) {
            if (auto *rows = qobject_cast<WRowsArea *>(widget))
                rows->layOutRows();
            if (QLayout *layout = widget->layout())
                layout->activate();
        }
    }
    return fitting.grew;
}

// Fits root until a check finds nothing lacking: rows that scroll come
// nearer their room with each pass. Bounded, for a state that cannot fit.
void fitSettled(QWidget *root)
{
    const int passes = 4;
    for (int pass = 0; pass < passes && fitBelow(root, false); ++pass)
        fitBelow(root, true);
}

const char *const KeeperName = "px920FitKeeper";

// Fits a window again whenever a layout below it asks to be redone: rows,
// tabs or pages shown or taken away, a text changed; and when the main
// window's area grows, so that rows that scroll for want of room get it (a
// window opened before the main window was enlarged). A check comes first,
// so that a state that fits is left as it is and asks for nothing again.
class FitKeeper : public QObject
{
public:
    explicit FitKeeper(QWidget *root)
        : QObject(root)
        , root(root)
        , area(roomAround(root))
    {
        setObjectName(QLatin1String(KeeperName));
        watch(root);
        for (QWidget *widget : root->findChildren<QWidget *>())
            watch(widget);
        watchTexts(root);
        if (area) {
            area->installEventFilter(this);
            room = area->size();
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == area) {
            // An area that shrinks scrolls, as an area does: nothing shrinks.
            if (event->type() == QEvent::Resize) {
                const QSize now = area->size();
                if (now.width() > room.width() || now.height() > room.height())
                    schedule();
                room = now;
            }
        } else if (event->type() == QEvent::LayoutRequest) {
            // What is out of play fits when it is shown; a combo box's list
            // is a window of its own, and its layouts change nothing here.
            const auto *widget = static_cast<QWidget *>(watched);
            if (watched == root || (inPlay(widget) && widget->window() == root->window()))
                schedule();
        } else if (event->type() == QEvent::ChildAdded) {
            // A widget made later (a row built on demand) is watched too.
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType()) {
                auto *widget = static_cast<QWidget *>(child);
                watch(widget);
                // Only once it is built is it known to be a line edit.
                QPointer<QWidget> built(widget);
                QMetaObject::invokeMethod(
                    this, [this, built] { watchTexts(built); }, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watch(QWidget *widget) { widget->installEventFilter(this); }

    // A text the program puts into a line edit (on a load, on a choice) asks
    // for no layout, and may need more room: the line edits of widget, and
    // widget itself, are watched for it. The field of a spin or combo box is
    // its control's.
    void watchTexts(QWidget *widget)
    {
        if (!widget)
            return;
        QList<QLineEdit *> edits = widget->findChildren<QLineEdit *>();
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            edits << edit;
        for (QLineEdit *edit : qAsConst(edits)) {
            QWidget *owner = edit->parentWidget();
            if (!qobject_cast<QAbstractSpinBox *>(owner) && !qobject_cast<QComboBox *>(owner))
                connect(edit, &QLineEdit::textChanged, this, &FitKeeper::textPut,
                        Qt::UniqueConnection);
        }
    }

    // What the user types scrolls, as in any line edit.
    void textPut()
    {
        auto *edit = static_cast<QLineEdit *>(sender());
        if (!edit->isModified() && inPlay(edit))
            schedule();
    }

    void schedule()
    {
        if (pending)
            return;
        pending = true;
        QMetaObject::invokeMethod(this, [this] { refit(); }, Qt::QueuedConnection);
    }

    void refit()
    {
        pending = false;
        if (!fitBelow(root, false))
            return;
        // A state that cannot be fitted further (a window held at a maximum
        // size) is left as it is until it changes, not fitted on every turn.
        const uint before = constraints();
        if (stuck && before == stuckAt)
            return;
        fitSettled(root);
        stuck = constraints() == before;
        stuckAt = before;
    }

    // What a fit may change: the sizes allowed to the widgets in play, and
    // the window's size; and what it is bounded by, the area's.
    uint constraints() const
    {
        uint seed = qHash(root->width()) ^ qHash(root->height());
        seed = seed * 31 + uint(room.width());
        seed = seed * 31 + uint(room.height());
        for (const QWidget *widget : inPlayBelow(root)) {
            for (int value : {widget->minimumWidth(), widget->minimumHeight(),
                              widget->maximumWidth(), widget->maximumHeight()})
                seed = seed * 31 + uint(value);
        }
        return seed;
    }

    QWidget *root;
    QPointer<QWidget> area;
    QSize room;
    bool pending = false;
    bool stuck = false;
    uint stuckAt = 0;
};

} // namespace

} // namespace textfit

int TTextFit::lack(const QWidget *control, int width)
{
    return textfit::controlLack(control, width);
}

int TTextFit::lack(const QWidget *control)
{
    return lack(control, control->width());
}

int TTextFit::heightLack(const QWidget *control, int height)
{
    return textfit::controlHeightLack(control, height);
}

int TTextFit::heightLack(const QWidget *control)
{
    return heightLack(control, control->height());
}

void TTextFit::setWidestText(QWidget *control, const QStringList &texts)
{
    textfit::fitState(control).widestTexts = texts;
}

void TTextFit::sizeToShownPage(QTabWidget *tabs)
{
    textfit::FitState &state = textfit::fitState(tabs);
    if (state.sizedToShownPage)
        return;
    state.sizedToShownPage = true;
    state.ownMinimum = tabs->minimumSize();
    // Another page shown asks for a layout, and the keeper fits again.
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [tabs] { tabs->updateGeometry(); });
}

void TTextFit::fit(QWidget *root)
{
    textfit::fitSettled(root);
}

void TTextFit::keepFitting(QWidget *root)
{
    textfit::fitSettled(root);
    if (root->findChild<QObject *>(QLatin1String(textfit::KeeperName), Qt::FindDirectChildrenOnly))
        return;
    // A window opens inside its room, where its rows let it: a size its own
    // code gave it to hold its contents is bounded there.
    const QSize room = textfit::roomOf(root);
    if (room.isValid()) {
        const QSize size = root->size().boundedTo(room).expandedTo(root->minimumSize());
        if (size != root->size()) {
            root->resize(size);
            textfit::fitSettled(root);
        }
        textfit::keepInRoom(root, room);
    }
    new textfit::FitKeeper(root);
}
