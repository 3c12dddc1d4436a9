#include "cdevtree.h"

CDevTree::CDevTree(QWidget *parent)
    : QTreeWidget(parent)
{
}

QSize CDevTree::sizeHint() const
{
    const QWidget *parent = parentWidget();
    return QSize(190, parent ? parent->height() : QTreeWidget::sizeHint().height());
}
