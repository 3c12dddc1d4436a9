#ifndef TFITPASS_H
#define TFITPASS_H

// What the pieces of the text fit (ttextfit.h) share: a pass over a window,
// and the widgets it looks at.

#include <QList>
#include <QSize>
#include <QStringList>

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

    // Records that something lacks room; true where this pass mends it
    // (a check only records it).
    bool recordLack()
    {
        grew = true;
        return apply;
    }
    // A check has its answer.
    bool done() const { return grew && !apply; }

    const bool apply;
    bool grew = false;
};

// What the fit keeps with a widget from one pass to the next.
struct FitState
{
    // The texts a control is measured by beside its own (setWidestText).
    QStringList widestTexts;
    // The least size the fit last gave a window, and the window's own least
    // size before it; invalid until the fit gives one.
    QSize fitMinimum;
    QSize ownMinimum;
    // A tab widget as tall as the page it shows needs (sizeToShownPage);
    // ownMinimum is then its own least size, which it never goes below.
    bool sizedToShownPage = false;
    // What the rows of such a tab widget's page needed when it joined; -1
    // until the fit first sees it.
    int joinedHeight = -1;
};

// The state kept with a widget, made on first use.
FitState &fitState(QWidget *widget);
// The state kept with a widget; null where none was made.
const FitState *keptFitState(const QWidget *widget);

bool fixedWidth(const QWidget *widget);
bool fixedHeight(const QWidget *widget);

// A widget the fit looks at, and those below root, outermost first.
bool inPlay(const QWidget *widget);
QList<QWidget *> inPlayBelow(QWidget *root);

// A layout measured anew, with the layouts nested in it.
void invalidate(QLayout *layout);

} // namespace textfit

#endif // TFITPASS_H
