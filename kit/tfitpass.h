#ifndef TFITPASS_H
#define TFITPASS_H

// What the pieces of the text fit (ttextfit.h) share: a pass over a window,
// and the widgets it looks at.

#include <QList>

class QLayout;
class QWidget;

namespace textfit {

// One pass of the fit over a window. A check changes nothing and only finds
// whether anything lacks room; the fit itself grows what does.
class Fitting
{
public:
    explicit Fitting(bool apply)
        : apply(apply)
    {
    }

    // Whether to grow: a check notes that it would.
    bool grow()
    {
        grew = true;
        return apply;
    }
    // A check has its answer.
    bool done() const { return grew && !apply; }

    const bool apply;
    bool grew = false;
};

bool fixedWidth(const QWidget *widget);
bool fixedHeight(const QWidget *widget);

// A widget the fit looks at, and those below root, outermost first.
bool inPlay(const QWidget *widget);
QList<QWidget *> inPlayBelow(QWidget *root);

// A layout measured anew, with the layouts nested in it.
void invalidate(QLayout *layout);

} // namespace textfit

#endif // TFITPASS_H
