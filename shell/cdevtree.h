#ifndef CDEVTREE_H
#define CDEVTREE_H

#include <QTreeWidget>

// The controller panel's tree: tasks and, while a configuration is held, its pages.
class CDevTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CDevTree(QWidget *parent = nullptr);

    // 190 pixels wide, or as wide as its widest item needs in the tree's font
    // (items of collapsed groups included); its parent's height.
    QSize sizeHint() const override;

private:
    int itemsWidth() const;
};

#endif // CDEVTREE_H
