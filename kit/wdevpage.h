#ifndef WDEVPAGE_H
#define WDEVPAGE_H

#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;

// The base of the sub-pages that a settings window shows as tabs. A page edits
// one fixed-size sub-record of the configuration image through the pointer its
// window hands to load() and store().
//
// The form helpers are static so that every page base uses the same ones
// (the PHY tabs' base calls initPage, createGrid, addRow, addTitle, addPart and
// the combo helpers on itself).
class WDevPage : public QWidget
{
    Q_OBJECT

public:
    WDevPage(QWidget *parent, int level);

    // Fill the controls from the sub-record.
    virtual void load(const uchar *record);
    // Write the controls into the sub-record; false means invalid input, and
    // then nothing is written.
    virtual bool store(uchar *record);
    // Put the default values into the controls.
    virtual void setDefaults();

    int serviceLevel() const { return level; }

    // The constructor's set-up of a page: a top-aligned vertical layout without
    // margins or spacing, the room the parent was given for it (its least
    // size less its margins, else its contents size) as minimum size, the
    // width fixed to it.
    static void initPage(QWidget *page, QWidget *parent);

    // A container as wide as the page with a grid layout whose column i is at
    // least that width x fractions[i].
    static QWidget *createGrid(QWidget *page, const QList<double> &fractions);
    // A caption for a value shown beside it as bare text: a space follows
    // the caption's text, so that a column no wider than the text (a denser
    // desktop's font) never runs the two together into one.
    static QLabel *newCaption(const QString &text, QWidget *parent);
    // A new grid row: the label (when the text is not empty; a caption where
    // the control is a label) in column 0, the
    // control (when given) in column 1, at least 20 pixels high. Returns the
    // label (null without one), for a page whose label text changes.
    static QLabel *addRow(QWidget *grid, const QString &text, QWidget *control);
    // A new row with the text centred across all columns.
    static void addTitle(QWidget *grid, const QString &text);
    // Column 0 opens a new row; another column goes into the last row; a column
    // beyond the grid is ignored.
    static void addGridWidget(QWidget *grid, int column, QWidget *widget, Qt::Alignment alignment);

    // Appends a part to the page with its height fixed to its size hint.
    static void addPart(QWidget *page, QWidget *widget);
    // Places a part before the first part with a greater key (equal keys keep
    // their order); removePart takes it out again and hides it. A page that
    // uses these does not use addPart or addSeparator.
    static void insertPart(WDevPage *page, int key, QWidget *widget);
    static void removePart(WDevPage *page, QWidget *widget);
    // Appends a sunken horizontal line as wide as the page less 10 pixels.
    static void addSeparator(QWidget *page);

    // Combo boxes carry their stored values as user-role item data.
    static uint comboValue(const QComboBox *combo);
    // Selects the item carrying the value (taken as 16 bits), else the first.
    static void setComboValue(QComboBox *combo, uint value);

    // Latin-1 text fields of the image: zero-filled, no NUL when full; other
    // characters are stored as "?".
    static QString fieldToText(const void *field, int size);
    static void textToField(const QString &text, void *field, int size);
    // UTF-16 text fields, units little-endian and at any alignment: one zero
    // unit after a shorter text, the units behind it are left as they were.
    // At most 255 units are written.
    static QString wideFieldToText(const void *field, int count);
    static void textToWideField(const QString &text, void *field, int count);

private:
    int level;
    QList<int> keys; // one per part placed by insertPart, in layout order
};

#endif // WDEVPAGE_H
