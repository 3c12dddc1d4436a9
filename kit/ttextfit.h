#ifndef TTEXTFIT_H
#define TTEXTFIT_H

class QLineEdit;
class QStringList;
class QWidget;

// No text is ever cut: where the desktop's font needs more room than a
// control's prescribed size gives, the control grows to fit its text, and the
// containers and the window around it grow with it. Where the texts fit, every
// prescribed size stays.
class TTextFit
{
public:
    // The pixels a control's text lacks at the given width, 0 when it fits:
    // a label's text (unless it wraps), a button's or check box's text in its
    // contents, the widest item of a combo box in its field, a spin box's
    // longest value, the widest text a line edit's input mask lets in (or the
    // widest of setWidestText). Other widgets lack nothing.
    static int lack(const QWidget *control, int width);
    static int lack(const QWidget *control);

    // A read-only field that shows one of these texts at a time (a level
    // reading) is measured by the widest of them in place of its mask.
    static void setWidestText(QLineEdit *edit, const QStringList &texts);

    // Below root: widens every control of fixed width whose text lacks room
    // (with the controls given the same width in the same column of alike
    // grids, which keep one width), then, innermost first, every container of
    // fixed width whose contents need more (grid columns get what their texts
    // need, taken from the room other columns do not need before anything
    // grows) and every container held at a prescribed size (a page, a tab
    // widget) whose rows need more height or width; then the window's part.
    // Nothing ever shrinks.
    //
    // The window's part: rows in a WRowsArea take what they need as far as
    // the room of the window lets it (the main window's area it stands in),
    // and scroll beyond; root's least size becomes what its rows need, never
    // less than its own and never the size a user gave it, and a root
    // smaller than that grows, moving only as far as it must to stay inside
    // its room.
    static void fit(QWidget *root);
    // Fits root now, and again whenever a layout below it is to be redone
    // (rows, tabs or pages shown or taken away, a text changed), once the
    // event loop gets to it: every state a window can be brought to fits as
    // its opening state does. A state that fits is left as it is. A window
    // opens inside its room, where its rows let it. WWinSub does this when
    // it is first shown.
    static void keepFitting(QWidget *root);
};

#endif // TTEXTFIT_H
