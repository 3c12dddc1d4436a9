#ifndef TNETFORM_H
#define TNETFORM_H

class QSpinBox;
class QWidget;

// What the network editor windows build their forms from: a form as wide as
// the editor window's content that stacks its parts from the top, groups of
// labelled rows (labels in 0.7 of the width, controls in 0.3) and the fixed
// 60 x 20 spin boxes.
class TNetForm
{
public:
    enum : int {
        Width = 410 - 20,
    };

    static QWidget *createForm();
    static QWidget *createGroup(QWidget *form);
    static QSpinBox *createSpin(QWidget *parent, int minimum, int maximum);
    // True at the levels that show the service settings (4 and 12).
    static bool serviceShown(int level) { return (level & ~8) == 4; }
};

#endif // TNETFORM_H
