#ifndef TFOCUSORDER_H
#define TFOCUSORDER_H

#include <QList>

class QWidget;

// The keyboard's way through a window, as its controls are read: top to
// bottom and a row left to right, as their layouts hold them, every part of
// a container before the next, a tab widget's tabs before its pages, the
// pages tab by tab; the button row below the rows comes last, and a text
// box passes Tab on. The window opens with the focus on its first field.
class TFocusOrder
{
public:
    // The widgets below root that Tab reaches, in that order (hidden and
    // disabled ones included, so that they stand in their place when shown).
    static QList<QWidget *> of(QWidget *root);
    // Sets that order, and gives the focus to the first field shown and
    // enabled (not a tab bar, a plot or a text display).
    static void apply(QWidget *root);
};

#endif // TFOCUSORDER_H
