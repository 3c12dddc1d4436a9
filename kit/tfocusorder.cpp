#include "tfocusorder.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include <algorithm>

namespace {

void visit(QWidget *widget, QList<QWidget *> &order);

// A layout's widgets as they are read: a grid's by row, then column; a box's
// from its start; nested layouts where they stand.
void layoutOrder(QLayout *layout, QList<QWidget *> &widgets)
{
    struct Placed
    {
        int row;
        int column;
        QLayoutItem *item;
    };
    QList<Placed> items;
    const auto *grid = qobject_cast<QGridLayout *>(layout);
    const auto *form = qobject_cast<QFormLayout *>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        int row = i;
        int column = 0;
        if (grid) {
            int rowSpan, columnSpan;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        } else if (form) {
            QFormLayout::ItemRole role;
            form->getItemPosition(i, &row, &role);
            column = int(role);
        }
        items << Placed {row, column, layout->itemAt(i)};
    }
    std::stable_sort(items.begin(), items.end(), [](const Placed &a, const Placed &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    const auto *box = qobject_cast<QBoxLayout *>(layout);
    if (box
        && (box->direction() == QBoxLayout::RightToLeft
            || box->direction() == QBoxLayout::BottomToTop))
        std::reverse(items.begin(), items.end());
    for (const Placed &placed : qAsConst(items)) {
        if (QWidget *widget = placed.item->widget())
            widgets << widget;
        else if (QLayout *inner = placed.item->layout())
            layoutOrder(inner, widgets);
    }
}

// A widget's children as they are read: those of its layout in its order (a
// tab widget's tabs, then its pages), then the others as they were made.
QList<QWidget *> childrenInOrder(QWidget *widget)
{
    QList<QWidget *> ordered;
    if (auto *tabs = qobject_cast<QTabWidget *>(widget))
        ordered << tabs->tabBar();
    if (QLayout *layout = widget->layout())
        layoutOrder(layout, ordered);
    for (QObject *child : widget->children()) {
        auto *inner = qobject_cast<QWidget *>(child);
        if (inner && !ordered.contains(inner))
            ordered << inner;
    }
    return ordered;
}

void visit(QWidget *widget, QList<QWidget *> &order)
{
    for (QWidget *child : childrenInOrder(widget)) {
        if (child->isWindow() || child->parentWidget() != widget)
            continue;
        // A part that hands its focus on (a spin box's field) is its
        // control's.
        if ((child->focusPolicy() & Qt::TabFocus) && !child->focusProxy())
            order << child;
        visit(child, order);
    }
}

// What the focus starts on: a control the user sets, not the tab bar, a plot
// or a display of text.
bool isField(const QWidget *widget)
{
    return !qobject_cast<const QTabBar *>(widget)
        && !qobject_cast<const QAbstractScrollArea *>(widget);
}

} // namespace

QList<QWidget *> TFocusOrder::of(QWidget *root)
{
    QList<QWidget *> order;
    visit(root, order);
    return order;
}

void TFocusOrder::apply(QWidget *root)
{
    // A text of the window takes no Tab as a character: Tab goes on.
    for (QPlainTextEdit *text : root->findChildren<QPlainTextEdit *>())
        text->setTabChangesFocus(true);
    for (QTextEdit *text : root->findChildren<QTextEdit *>())
        text->setTabChangesFocus(true);
    const QList<QWidget *> order = of(root);
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
    for (QWidget *widget : order) {
        if (isField(widget) && widget->isVisible() && widget->isEnabled()) {
            widget->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}
