#include "tfitpass.h"

#include <QLayout>
#include <QStackedWidget>
#include <QTabWidget>

namespace textfit {

namespace {

// A widget's fit state, kept as one of its children so that it goes with it.
class FitStateHolder : public QObject
{
public:
    explicit FitStateHolder(QWidget *widget)
        : QObject(widget)
    {
    }

    FitState state;
};

FitStateHolder *holderOf(const QWidget *widget)
{
    for (QObject *child : widget->children()) {
        if (auto *holder = dynamic_cast<FitStateHolder *>(child))
            return holder;
    }
    return nullptr;
}

} // namespace

FitState &fitState(QWidget *widget)
{
    FitStateHolder *holder = holderOf(widget);
    return (holder ? holder : new FitStateHolder(widget))->state;
}

const FitState *keptFitState(const QWidget *widget)
{
    const FitStateHolder *holder = holderOf(widget);
    return holder ? &holder->state : nullptr;
}

bool fixedWidth(const QWidget *widget)
{
    return widget->minimumWidth() == widget->maximumWidth();
}

bool fixedHeight(const QWidget *widget)
{
    return widget->minimumHeight() == widget->maximumHeight();
}

// A widget the fit looks at: all but the pages of a tab widget that are no
// tab (they fit when they become one) and other windows (popups). Hidden
// rows are fitted with the rest, so that their columns keep in line with
// the rows shown when they are shown.
bool inPlay(const QWidget *widget)
{
    if (widget->isWindow())
        return false;
    const QWidget *parent = widget->parentWidget();
    if (const auto *stack = qobject_cast<const QStackedWidget *>(parent))
        return stack->indexOf(const_cast<QWidget *>(widget)) >= 0;
    return !(widget->isHidden() && qobject_cast<const QTabWidget *>(parent));
}

// The widgets below root the fit looks at, outermost first.
QList<QWidget *> inPlayBelow(QWidget *root)
{
    QList<QWidget *> widgets {root};
    for (int i = 0; i < widgets.size(); ++i) {
        for (QObject *child : widgets.at(i)->children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (widget && inPlay(widget))
                widgets << widget;
        }
    }
    widgets.removeFirst();
    return widgets;
}

// A layout measured anew, with the layouts nested in it (a row of buttons
// inside a column): a nested layout keeps what it measured until its widget
// is laid out again.
void invalidate(QLayout *layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout *inner = layout->itemAt(i)->layout())
            invalidate(inner);
    }
    layout->invalidate();
}

} // namespace textfit
