#ifndef TAUDIOFORM_H
#define TAUDIOFORM_H

#include <QString>

class QCheckBox;
class QDial;
class QFrame;
class QGridLayout;
class QWidget;

// The pieces the audio pages are made of: round dials with their value and
// end labels, raised group frames, rows of a label and a check box.
class TAudioForm
{
public:
    // A dial of range 0 .. maximum: 60 x 60, notches shown, single step 1;
    // inverted puts the maximum at the left.
    static QDial *newDial(QWidget *parent, int maximum, int pageStep, double notchTarget,
                          bool inverted = false);
    // The frame of a page, as wide as the page: a grid of equal columns
    // (margins and spacing 2) that grow with what they hold, and the frame
    // and the page with them.
    static QFrame *newPageFrame(QWidget *page, int columns, QGridLayout **grid);
    // A raised box with the title across its top; its cells go into the grid
    // below the title (row 1 on).
    static QFrame *newGroup(QWidget *parent, const QString &title, QGridLayout **cells);
    // A dial's cell, top to bottom: the caption (when not empty), the value
    // control with its unit beside it, the dial, and under the dial the texts
    // of its left and right ends. A larger font makes the dial larger in
    // proportion, and wide enough for its end texts to stay at its ends.
    static QWidget *newDialCell(QWidget *parent, const QString &caption, QWidget *value,
                                const QString &unit, QDial *dial, const QString &left,
                                const QString &right);
    // A new row of the grid: the label, then a 20 x 20 check box.
    static QCheckBox *addBoxRow(QGridLayout *grid, const QString &label);
    // The shortest decimal text with at most six significant digits
    // (0.5, -12, 59.5), negative with the ASCII hyphen-minus.
    static QString number(double value);
};

#endif // TAUDIOFORM_H
