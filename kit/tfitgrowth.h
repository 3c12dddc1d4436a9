#ifndef TFITGROWTH_H
#define TFITGROWTH_H

// How the text fit grows what lacks room: controls (in the groups that keep
// one size), combo boxes' lists, grid columns and the containers around them.
// Nothing ever shrinks.

#include <QList>
#include <QMap>
#include <QVector>
#include <Qt>

class QWidget;

namespace textfit {

class Fitting;

// Controls of fixed width that keep one width, and controls of fixed height
// that keep one height; each group grows as one to what its neediest
// control's text lacks.
QList<QList<QWidget *>> columnGroups(const QList<QWidget *> &widgets);
QList<QList<QWidget *>> heightGroups(const QList<QWidget *> &widgets);
void growGroups(Fitting &fitting, const QList<QList<QWidget *>> &groups, Qt::Orientation along);

// A combo box's list grows where an item lacks room in it.
void fitLists(Fitting &fitting, const QList<QWidget *> &widgets);

// The column widths each grid container was prescribed, before any is fitted.
using Prescribed = QMap<QWidget *, QVector<int>>;
Prescribed prescribedColumns(const QList<QWidget *> &widgets);

// A widget's grids, then the widget itself as a container: its fixed or
// least width and height raised to what its contents need.
void growContainer(Fitting &fitting, QWidget *widget, const QWidget *root,
                   const Prescribed &prescribed);

} // namespace textfit

#endif // TFITGROWTH_H
