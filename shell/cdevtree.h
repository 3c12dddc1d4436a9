#ifndef CDEVTREE_H
#define CDEVTREE_H

#include <QTreeWidget>

// The controller panel's tree: tasks and, while a configuration is held, its pages.
class CDevTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CDevTree(QWidget *parent = nullptr);

    QSize sizeHint() const override;
};

#endif // CDEVTREE_H
