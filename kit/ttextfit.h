#ifndef TTEXTFIT_H
#define TTEXTFIT_H

class QStringList;
class QTabWidget;
class QWidget;

// No text is ever cut: where the desktop's font needs more room than a
// control's prescribed size gives, the control grows to fit its text, and the
// containers and the window around it grow with it. Where the texts fit, every
// prescribed size stays.
class TTextFit
{
public:
    // The pixels a control's text lacks at the given width, 0 when it fits,
    // measured as the control draws it: a label's text (unless it wraps) and
    // those of setWidestText, a button's or check box's text in its contents
    // (as a mnemonic), a check box's or radio button's indicator (at the
    // desktop's DPI), a group box's title with its indicator where the style
    // places them, the widest item of a combo box in its field (as written,
    // "&" included), a spin box's longest value, the widest of a line edit's
    // texts: the text it holds and shows, the widest its input mask lets in,
    // those of setWidestText. Other widgets lack nothing.
    static int lack(const QWidget *control, int width);
    static int lack(const QWidget *control);
    // The pixels a control's text lacks at the given height, 0 when it fits:
    // its glyphs, descenders and accents included, placed as the control
    // places them in the room it clips them to (a combo box's field, a line
    // edit's or spin box's contents, a button); an indicator too. A field
    // the user types into also has room for the letters that reach
    // furthest. A label that wraps needs the height of its lines at its
    // width, for its text and those of setWidestText; other labels take the
    // height of their line from their layouts and lack nothing here.
    static int heightLack(const QWidget *control, int height);
    static int heightLack(const QWidget *control);

    // A read-only field or a label that shows one of these texts at a time
    // (a level reading, a task's status) is measured by them as well as by
    // the text it shows.
    static void setWidestText(QWidget *control, const QStringList &texts);

    // A tab widget whose pages show records, their rows coming and going
    // with them: it holds every page as it was when it joined and what the
    // page it shows needs now, never less than its least height as set now
    // (its width holds every page). Rows a page gains out of sight then
    // neither make the window grow nor leave room that scrolls under a
    // shorter page; once that page is shown the window grows to them, and
    // back on another page its least size comes down again.
    static void sizeToShownPage(QTabWidget *tabs);

    // Below root: widens every control of fixed width whose text lacks room
    // (with the controls given the same width in the same column of alike
    // grids, which keep one width), makes every control of fixed height
    // whose glyphs lack room taller (with the controls of the same container
    // given the same height), then, innermost first, every container of
    // fixed width whose contents need more (grid columns get what their texts
    // need, taken from the room other columns do not need before anything
    // grows) and every container held at a prescribed size (a page, a tab
    // widget) whose rows need more height or width; then the window's part.
    // Nothing ever shrinks (but a tab widget sized to the page it shows).
    //
    // The window's part: rows in a WRowsArea take what they need as far as
    // the main window's area it stands in lets the window grow, and scroll
    // beyond (where even the window's own least size lies beyond the area,
    // they take all they need that way: the area scrolls to the window);
    // root's least size becomes what its rows and its title need, never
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
