#include "cdevtree.h"

#include <QAbstractItemDelegate>
#include <QScrollBar>

#include <functional>

namespace {
const int PanelWidth = 190;
}

CDevTree::CDevTree(QWidget *parent)
    : QTreeWidget(parent)
{
}

QSize CDevTree::sizeHint() const
{
    const QWidget *parent = parentWidget();
    return QSize(qMax(PanelWidth, itemsWidth()),
                 parent ? parent->height() : QTreeWidget::sizeHint().height());
}

int CDevTree::itemsWidth() const
{
    // Every item, so that expanding a group never cuts what it shows; and
    // room for the frame and a vertical scroll bar, which a long tree needs.
    const QStyleOptionViewItem option = viewOptions();
    int widest = 0;
    const std::function<void(QTreeWidgetItem *, int)> measure = [&](QTreeWidgetItem *item,
                                                                     int depth) {
        const int width = itemDelegate()->sizeHint(option, indexFromItem(item)).width();
        widest = qMax(widest, depth * indentation() + width);
        for (int i = 0; i < item->childCount(); ++i)
            measure(item->child(i), depth + 1);
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        measure(topLevelItem(i), rootIsDecorated() ? 1 : 0);
    return widest + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
}
