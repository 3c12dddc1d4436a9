#ifndef TFITMEASURE_H
#define TFITMEASURE_H

// The text fit's measures: what a control's text lacks (TTextFit::lack and
// heightLack tell how each control is measured), what a combo box's list
// needs for its items, as the list draws them, and what a window's title
// needs in its title bar.

class QComboBox;
class QWidget;

namespace textfit {

// The pixels a control's text lacks at the given width or height, 0 when it
// fits.
int controlLack(const QWidget *control, int width);
int controlHeightLack(const QWidget *control, int height);

// The width a combo box's list needs for its widest item; 0 when it has none.
int listNeed(const QComboBox *combo);
// The width a combo box's list gets at the least.
int listGiven(const QComboBox *combo);

// The pixels a window in the main window's area (a QMdiSubWindow) of the
// given width lacks for its title, 0 when it is shown whole: the title bar
// elides a title that is wider than its label.
int titleLack(const QWidget *window, int width);

} // namespace textfit

#endif // TFITMEASURE_H
