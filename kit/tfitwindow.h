#ifndef TFITWINDOW_H
#define TFITWINDOW_H

// The text fit's window part: a window inside the main window's area, its
// rows taking what they need as far as the area lets them.

#include <QList>
#include <QSize>

class QWidget;

namespace textfit {

class Fitting;

// What a window stands in: the main window's area (its viewport), or none
// for a window of its own.
QWidget *roomAround(const QWidget *root);
// The room a window has; invalid for a window of its own.
QSize roomOf(const QWidget *root);
// A grown window moves only as far as it must to stay inside its room.
void keepInRoom(QWidget *root, const QSize &room);
// The rows that scroll fitted to the room, then the window's least size and
// size.
void fitWindow(Fitting &fitting, QWidget *root, const QList<QWidget *> &widgets);

} // namespace textfit

#endif // TFITWINDOW_H
