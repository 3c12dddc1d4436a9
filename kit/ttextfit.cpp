#include "ttextfit.h"

#include "wrowsarea.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionSpinBox>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QtMath>

#include <algorithm>

namespace {

// What a text takes in a font: its advance, and how far its glyphs reach
// above and below the baseline (descenders, accents and commas included).
struct Measure
{
    int advance = 0;
    int above = 0;
    int below = 0;

    void add(const Measure &other)
    {
        advance = qMax(advance, other.advance);
        above = qMax(above, other.above);
        below = qMax(below, other.below);
    }
};

// The fit measures the same texts on every check of a window: each is
// shaped once per font. Only so many are kept.
Measure measureOf(const QFont &font, const QString &text)
{
    static QHash<QFont, QHash<QString, Measure>> kept;
    static int count = 0;
    const int MostKept = 50000;
    QHash<QString, Measure> &ofFont = kept[font];
    auto it = ofFont.constFind(text);
    if (it != ofFont.constEnd())
        return it.value();
    if (++count > MostKept) {
        kept.clear();
        count = 1;
    }
    const QFontMetrics metrics(font);
    const QRect ink = metrics.tightBoundingRect(text);
    const Measure measure {metrics.horizontalAdvance(text), -ink.top(), ink.top() + ink.height()};
    kept[font].insert(text, measure);
    return measure;
}

Measure measureOf(const QWidget *widget, const QStringList &texts)
{
    Measure all;
    for (const QString &text : texts)
        all.add(measureOf(widget->font(), text));
    return all;
}

// A button draws its text as a mnemonic: "&" marks the shortcut and is not drawn.
int mnemonicWidth(const QWidget *widget, const QString &text)
{
    return widget->fontMetrics().size(Qt::TextShowMnemonic, text).width();
}

// Guards the searches below against a font that reports nonsense.
const int MostGrowth = 256;

// The height a room needs, from the given one up, for one line of text
// placed as QPainter centres it (a label, a combo box's item, a button): the
// line of ascent and descent in the middle, the baseline on the pixel above
// or below where it falls between two.
int heightCentred(const QWidget *widget, const Measure &reach, int room)
{
    const QFontMetricsF metrics(widget->font(), widget);
    for (const int last = room + MostGrowth; room < last; ++room) {
        const qreal baseline = (room - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
        if (qFloor(baseline) >= reach.above && qCeil(baseline) + reach.below <= room)
            break;
    }
    return room;
}

// The same for the line of a line edit, which it places on whole pixels.
int heightInLineEdit(const QWidget *widget, const Measure &reach, int room)
{
    const QFontMetrics metrics = widget->fontMetrics();
    for (const int last = room + MostGrowth; room < last; ++room) {
        const int baseline = (room - metrics.height() + 1) / 2 + metrics.ascent();
        if (baseline >= reach.above && baseline + reach.below <= room)
            break;
    }
    return room;
}

int buttonLack(const QAbstractButton *button, int width)
{
    if (button->text().isEmpty())
        return 0;
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect.setWidth(width);
    option.text = button->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (const auto *push = qobject_cast<const QPushButton *>(button)) {
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
    } else if (qobject_cast<const QCheckBox *>(button)) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton *>(button)) {
        contents = QStyle::SE_RadioButtonContents;
    }
    const QRect room = button->style()->subElementRect(contents, &option, button);
    return mnemonicWidth(button, button->text()) - room.width();
}

// A button's text is centred in its contents and drawn over its frame where
// it needs to: only the button's own height clips it.
int buttonHeightLack(const QAbstractButton *button, int height)
{
    if (button->text().isEmpty())
        return 0;
    QString shown = button->text();
    shown.remove(QLatin1Char('&'));
    return heightCentred(button, measureOf(button, {shown}), height) - height;
}

// The rectangle a combo box of this size draws its item in, and clips it to.
QRect comboField(const QComboBox *combo, const QSize &size)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.rect.setSize(size);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                          QStyle::SC_ComboBoxEditField, combo);
}

// An item is drawn as it is written, "&" included.
QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

int comboLack(const QComboBox *combo, int width)
{
    const int widest = measureOf(combo, itemsOf(combo)).advance;
    if (widest == 0)
        return 0;
    bool icons = false;
    for (int i = 0; i < combo->count() && !icons; ++i)
        icons = !combo->itemIcon(i).isNull();
    const QRect field = comboField(combo, QSize(width, combo->height()));
    // An item's icon comes first, with 4 pixels before the text; the text is
    // drawn one pixel inside what is left on either side.
    const int icon = icons ? combo->iconSize().width() + 4 : 0;
    return widest - (field.width() - icon - 2);
}

int comboHeightLack(const QComboBox *combo, int height)
{
    if (combo->count() == 0)
        return 0;
    const int room = comboField(combo, QSize(combo->width(), height)).height();
    return heightCentred(combo, measureOf(combo, itemsOf(combo)), room) - room;
}

// The room a combo box's list leaves an item is the list's width less its
// frame and an item's margins (drawnListItem says why a list may need more
// than its box). The margins are found once per style, font and icon size,
// by drawing a plain text in narrowing rooms.
struct ListRoom
{
    int frame = 0;
    int margins = 0;
};

// What a list hands its delegate for an item in a room of this size.
QStyleOptionViewItem listItemOption(const QAbstractItemView *view, const QSize &room)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    option.decorationSize = view->iconSize();
    option.rect = QRect(QPoint(0, 0), room);
    return option;
}

ListRoom listRoomOf(const QComboBox *combo)
{
    static QHash<QString, ListRoom> kept;
    const QString key = QStringLiteral("%1|%2|%3x%4")
                            .arg(quintptr(combo->style()))
                            .arg(combo->font().key())
                            .arg(combo->iconSize().width())
                            .arg(combo->iconSize().height());
    const auto it = kept.constFind(key);
    if (it != kept.constEnd())
        return it.value();

    QComboBox scratch;
    if (combo->style() != QApplication::style())
        scratch.setStyle(combo->style());
    scratch.setFont(combo->font());
    scratch.setIconSize(combo->iconSize());
    const QString probe = QStringLiteral("MMMMMMMM");
    scratch.addItem(probe);
    QAbstractItemView *view = scratch.view();
    ListRoom room;
    if (const auto *frame = qobject_cast<const QFrame *>(view->parentWidget()))
        room.frame = frame->frameWidth();
    const int height
        = qMax(1,
               view->itemDelegate()
                   ->sizeHint(listItemOption(view, view->size()), scratch.model()->index(0, 0))
                   .height());
    const int advance = measureOf(scratch.font(), probe).advance;
    const int wide = advance + MostGrowth;
    const QImage whole = TTextFit::drawnListItem(&scratch, 0, QSize(wide, height));
    int low = 1;
    int high = wide;
    while (low < high) {
        const int width = (low + high) / 2;
        if (TTextFit::drawnListItem(&scratch, 0, QSize(width, height))
            == whole.copy(0, 0, width, height))
            high = width;
        else
            low = width + 1;
    }
    room.margins = qMax(0, low - advance);
    kept.insert(key, room);
    return room;
}

// The width a combo box's list needs for its widest item, as the list draws
// it; 0 when it has none. A pixel more than measured, for the fractions of a
// pixel that advances are rounded by.
int listNeed(const QComboBox *combo)
{
    if (combo->count() == 0)
        return 0;
    QStringList handed;
    for (QString text : itemsOf(combo))
        handed << text.replace(QLatin1Char('&'), QLatin1String("&&"));
    return listRoomOf(combo).margins + measureOf(combo, handed).advance + 1;
}

// The width a combo box's list gets at the least: the box's least width
// less the list's frame, or what the list was given before.
int listGiven(const QComboBox *combo)
{
    const int least = combo->minimumWidth() == combo->maximumWidth()
        ? combo->minimumWidth()
        : qMax(combo->minimumWidth(), combo->minimumSizeHint().width());
    int given = least - 2 * listRoomOf(combo).frame;
    // Made when the list is first asked for: not made by asking here.
    if (const auto *view = combo->findChild<QAbstractItemView *>())
        given = qMax(given, view->minimumWidth());
    return given;
}

// The widest text an input mask lets in: each place holds the widest
// character of its kind. Empty without a mask.
QString widestMasked(const QLineEdit *edit)
{
    QString mask = edit->inputMask();
    const int blank = mask.lastIndexOf(QLatin1Char(';')); // the blank character follows
    if (blank >= 0)
        mask.truncate(blank);
    const QFontMetrics metrics = edit->fontMetrics();
    const auto widest = [&metrics](const char *set) {
        QChar best;
        for (const char *c = set; *c; ++c) {
            if (best.isNull() || metrics.horizontalAdvance(QLatin1Char(*c))
                                     > metrics.horizontalAdvance(best))
                best = QLatin1Char(*c);
        }
        return best;
    };
    QString text;
    for (int i = 0; i < mask.size(); ++i) {
        const char c = mask.at(i).toLatin1();
        if (c == '\\' && i + 1 < mask.size())
            text += mask.at(++i);
        else if (c == 'H' || c == 'h')
            text += widest("0123456789ABCDEFabcdef");
        else if (c == '9' || c == '0' || c == 'D' || c == 'd' || c == '#')
            text += widest("0123456789");
        else if (c == 'B' || c == 'b')
            text += widest("01");
        else if (c == 'A' || c == 'a' || c == 'N' || c == 'n' || c == 'X' || c == 'x')
            text += widest("MWmw");
        else if (!QByteArray("<>![]{}").contains(c))
            text += mask.at(i);
    }
    return text;
}

const char *const FieldTextsProperty = "px920FieldTexts";

// The texts a line edit is measured by: what it holds and shows (a password
// also as it shows when shown), the texts it is said to show one at a time,
// the widest its mask lets in and its placeholder.
QStringList fieldTexts(const QLineEdit *edit)
{
    QStringList texts = edit->property(FieldTextsProperty).toStringList();
    texts << edit->text() << edit->displayText() << widestMasked(edit) << edit->placeholderText();
    return texts;
}

// Where a line edit of this size draws its text, and clips it to.
QRect lineEditRoom(const QLineEdit *edit, const QSize &size)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect.setSize(size);
    option.lineWidth = edit->hasFrame()
        ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
        : 0;
    const QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    return room.marginsRemoved(edit->textMargins());
}

int lineEditLack(const QLineEdit *edit, int width)
{
    const int widest = measureOf(edit, fieldTexts(edit)).advance;
    if (widest == 0)
        return 0;
    // QLineEdit keeps 2 pixels on either side of its text, and one for the
    // cursor; a text that needs more is scrolled, its start out of view.
    const int inner = lineEditRoom(edit, QSize(width, edit->height())).width() - 2 * 2 - 1;
    return widest - inner;
}

// Letters with descenders and accents, for a field the user types into.
QString typedLetters()
{
    return QString::fromUtf8("ЙЁрудф,gjpqy");
}

int lineEditHeightLack(const QLineEdit *edit, int height)
{
    QStringList texts = fieldTexts(edit);
    if (!edit->isReadOnly() && edit->inputMask().isEmpty() && !edit->validator())
        texts << typedLetters();
    const int room = lineEditRoom(edit, QSize(edit->width(), height)).height();
    return heightInLineEdit(edit, measureOf(edit, texts), room) - room;
}

// A spin box shows its text in a line edit without a frame, laid into its
// field.
int spinHeightLack(const QAbstractSpinBox *spin, int height)
{
    if (spin->text().isEmpty())
        return 0;
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.rect.setSize(QSize(spin->width(), height));
    option.frame = spin->hasFrame();
    option.buttonSymbols = spin->buttonSymbols();
    option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
    if (spin->buttonSymbols() != QAbstractSpinBox::NoButtons)
        option.subControls |= QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    const int room
        = spin->style()
              ->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, spin)
              .height();
    return heightInLineEdit(spin, measureOf(spin, {spin->text()}), room) - room;
}

bool fixedWidth(const QWidget *widget)
{
    return widget->minimumWidth() == widget->maximumWidth();
}

bool fixedHeight(const QWidget *widget)
{
    return widget->minimumHeight() == widget->maximumHeight();
}

QVector<int> columnsOf(const QGridLayout *grid)
{
    QVector<int> widths(grid->columnCount());
    for (int c = 0; c < widths.size(); ++c)
        widths[c] = grid->columnMinimumWidth(c);
    return widths;
}

int spacingOf(const QGridLayout *grid, const QWidget *container)
{
    const int spacing = grid->horizontalSpacing();
    return spacing >= 0 ? spacing
                        : container->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
}

// What each column of a grid needs for its widgets, spanning ones included,
// raised into need.
void addNeeds(const QGridLayout *grid, int spacing, QVector<int> &need)
{
    struct Span
    {
        int first;
        int last;
        int width;
    };
    QList<Span> spans;
    const int columns = need.size();
    for (int i = 0; i < grid->count(); ++i) {
        QLayoutItem *item = grid->itemAt(i);
        if (item->isEmpty())
            continue;
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        const int width = item->minimumSize().width();
        if (columnSpan == 1)
            need[column] = qMax(need[column], width);
        else
            spans << Span {column, qMin(column + columnSpan, columns) - 1, width};
    }
    for (const Span &span : spans) {
        int room = spacing * (span.last - span.first);
        for (int c = span.first; c <= span.last; ++c)
            room += need[c];
        if (span.width > room)
            need[span.last] += span.width - room;
    }
}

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

// Grids in containers of fixed width that were prescribed alike (the parts
// of one page), fitted as one so that their columns keep in line: each column
// gets what its widgets need, first from the room that other columns were
// given beyond their needs, then by widening the containers.
void fitGrids(Fitting &fitting, const QList<QWidget *> &containers)
{
    auto *first = static_cast<QGridLayout *>(containers.first()->layout());
    const int columns = first->columnCount();
    const int spacing = spacingOf(first, containers.first());
    QVector<int> need(columns, 0);
    int width = 0;
    for (QWidget *container : containers) {
        addNeeds(static_cast<QGridLayout *>(container->layout()), spacing, need);
        width = qMax(width, container->minimumWidth());
    }

    const QMargins margins = first->contentsMargins();
    const int overhead = margins.left() + margins.right() + spacing * (columns - 1);
    int room = width - overhead;
    QVector<int> given = columnsOf(first);
    int prescribed = 0;
    for (int c = 0; c < columns; ++c)
        prescribed += given[c];
    // The prescribed columns may ask a few pixels more than there is; the
    // layout then takes them from the widest. Only a column that cannot spare
    // them counts.
    const int squeeze = qMax(0, prescribed - room);
    bool fits = true;
    for (int c = 0; c < columns; ++c)
        fits = fits && need[c] <= given[c] - squeeze;
    if (fits || !fitting.grow())
        return;

    int needed = 0;
    for (int c = 0; c < columns; ++c)
        needed += need[c];
    if (needed > room) {
        width += needed - room;
        room = needed;
    }
    int total = 0;
    for (int c = 0; c < columns; ++c) {
        given[c] = qMax(given[c], need[c]);
        total += given[c];
    }
    for (int excess = total - room; excess > 0;) {
        int widest = 0;
        for (int c = 1; c < columns; ++c) {
            if (given[c] - need[c] > given[widest] - need[widest])
                widest = c;
        }
        const int take = qMin(excess, given[widest] - need[widest]);
        if (take <= 0)
            break;
        given[widest] -= take;
        excess -= take;
    }
    for (QWidget *container : containers) {
        auto *grid = static_cast<QGridLayout *>(container->layout());
        for (int c = 0; c < columns; ++c)
            grid->setColumnMinimumWidth(c, given[c]);
        container->setFixedWidth(width);
        container->updateGeometry();
    }
}

// The grid containers of fixed width among a widget's children (or the
// widget itself), by how they were prescribed.
void fitChildGrids(Fitting &fitting, QWidget *parent,
                   const QMap<QWidget *, QVector<int>> &prescribed)
{
    QMap<QVector<int>, QList<QWidget *>> alike;
    for (QObject *child : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && fixedWidth(widget) && prescribed.contains(widget))
            alike[prescribed.value(widget)] << widget;
    }
    for (const QList<QWidget *> &grids : qAsConst(alike))
        fitGrids(fitting, grids);
}

// Controls given one width in one column of alike grids (the choices of a
// page, the function boxes of a pin table) keep one width when one of them
// grows: they are one group. Other controls of fixed width are groups of
// their own.
QList<QList<QWidget *>> columnGroups(const QList<QWidget *> &widgets)
{
    QMap<QVector<qint64>, QList<QWidget *>> keyed;
    QList<QList<QWidget *>> groups;
    for (QWidget *widget : widgets) {
        if (!fixedWidth(widget))
            continue;
        QWidget *container = widget->parentWidget();
        auto *grid = container ? qobject_cast<QGridLayout *>(container->layout()) : nullptr;
        const int at = grid ? grid->indexOf(widget) : -1;
        if (at < 0) {
            groups << QList<QWidget *> {widget};
            continue;
        }
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
        QVector<qint64> key {qint64(quintptr(container->parentWidget())), column, columnSpan,
                             widget->minimumWidth()};
        for (int width : columnsOf(grid))
            key << width;
        keyed[key] << widget;
    }
    for (const QList<QWidget *> &group : qAsConst(keyed))
        groups << group;
    return groups;
}

// The controls whose text the fit measures in height. The field of a spin
// box is its control's business; labels take the height of their lines from
// their layouts.
bool heightMeasured(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return !button->text().isEmpty();
    return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget);
}

// Controls of fixed height given one height in one container keep one
// height when one of them grows, so that its rows stay alike.
QList<QList<QWidget *>> heightGroups(const QList<QWidget *> &widgets)
{
    QMap<QPair<QWidget *, int>, QList<QWidget *>> keyed;
    for (QWidget *widget : widgets) {
        if (fixedHeight(widget) && heightMeasured(widget))
            keyed[qMakePair(widget->parentWidget(), widget->minimumHeight())] << widget;
    }
    return keyed.values();
}

// Each group grows as one, in width or in height, to what its neediest
// control's text lacks.
void growGroups(Fitting &fitting, const QList<QList<QWidget *>> &groups, Qt::Orientation along)
{
    const bool wide = along == Qt::Horizontal;
    const auto given = [wide](const QWidget *widget) {
        return wide ? widget->minimumWidth() : widget->minimumHeight();
    };
    for (const QList<QWidget *> &group : groups) {
        int size = 0;
        bool lacking = false;
        for (QWidget *widget : group) {
            const int missing = wide ? TTextFit::lack(widget, given(widget))
                                     : TTextFit::heightLack(widget, given(widget));
            lacking = lacking || missing > 0;
            size = qMax(size, given(widget) + missing);
        }
        if (!lacking || !fitting.grow())
            continue;
        for (QWidget *widget : group) {
            if (given(widget) >= size)
                continue;
            if (wide)
                widget->setFixedWidth(size);
            else
                widget->setFixedHeight(size);
        }
    }
}

// A combo box's list grows where an item lacks room in it; the box keeps
// its width.
void fitLists(Fitting &fitting, const QList<QWidget *> &widgets)
{
    for (QWidget *widget : widgets) {
        auto *combo = qobject_cast<QComboBox *>(widget);
        if (!combo)
            continue;
        const int need = listNeed(combo);
        if (need > listGiven(combo) && fitting.grow())
            combo->view()->setMinimumWidth(need);
        if (fitting.done())
            return;
    }
}

// A widget the fit looks at: all but the pages of a tab widget that are no
// tab (they fit when they become one) and other windows (popups). Hidden
// rows are fitted with the rest, so that their columns keep in line with
// the rows shown when they are shown.
bool inPlay(const QWidget *widget)
{
    if (widget->isWindow())
        return false;
    const QWidget *parent = widget->parentWidget();
    if (const auto *stack = qobject_cast<const QStackedWidget *>(parent))
        return stack->indexOf(const_cast<QWidget *>(widget)) >= 0;
    return !(widget->isHidden() && qobject_cast<const QTabWidget *>(parent));
}

// The widgets below root the fit looks at, outermost first.
QList<QWidget *> inPlayBelow(QWidget *root)
{
    QList<QWidget *> widgets {root};
    for (int i = 0; i < widgets.size(); ++i) {
        for (QObject *child : widgets.at(i)->children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (widget && inPlay(widget))
                widgets << widget;
        }
    }
    widgets.removeFirst();
    return widgets;
}

// The height a container needs for its rows. A tab widget needs what the
// rows of its pages need, not their prescribed height: a page is made as
// tall as the whole tab widget, tabs included.
int neededHeight(const QWidget *widget)
{
    const auto *tabs = qobject_cast<const QTabWidget *>(widget);
    const auto *stack = tabs
        ? tabs->findChild<const QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly)
        : nullptr;
    if (!stack)
        return widget->minimumSizeHint().height();
    int rows = 0;
    for (int i = 0; i < tabs->count(); ++i)
        rows = qMax(rows, tabs->widget(i)->minimumSizeHint().height());
    return tabs->minimumSizeHint().height() - stack->minimumSizeHint().height() + rows;
}

// A layout measured anew, with the layouts nested in it (a row of buttons
// inside a column): a nested layout keeps what it measured until its widget
// is laid out again.
void invalidate(QLayout *layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout *inner = layout->itemAt(i)->layout())
            invalidate(inner);
    }
    layout->invalidate();
}

// The room a window has: the visible part of the main window's area it
// stands in. A window of its own (a dialog) has no bound.
QSize roomOf(const QWidget *root)
{
    const auto *window = qobject_cast<const QMdiSubWindow *>(root);
    const QMdiArea *area = window ? window->mdiArea() : nullptr;
    return area ? area->viewport()->size() : QSize();
}

// A least size set below is counted from there up to root at once.
void relayoutUp(QWidget *widget, const QWidget *root)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (QLayout *layout = w->layout())
            invalidate(layout);
        w->updateGeometry();
        if (w == root)
            break;
    }
}

// Rows that scroll take what they need, as far as the window's room lets
// them; where they are cut, the scroll bar is counted too. The window's
// least size, with the rows' area as it stands, tells what the rows may
// take: each pass comes nearer, and one where nothing changes settles it.
void fitRows(Fitting &fitting, const QWidget *root, WRowsArea *rows, const QSize &room)
{
    const QSize need = rows->rowsNeed();
    QSize wanted = need;
    if (room.isValid()) {
        // What the area takes in the window's layout now.
        const QSize set = rows->minimumSize();
        const QSize hint = rows->minimumSizeHint();
        const QSize now(set.width() > 0 ? set.width() : hint.width(),
                        set.height() > 0 ? set.height() : hint.height());
        const QSize spare = room - root->minimumSizeHint();
        const int barWidth = rows->verticalScrollBar()->sizeHint().width();
        const int barHeight = rows->horizontalScrollBar()->sizeHint().height();
        bool across = false;
        bool down = false;
        for (int pass = 0; pass < 3; ++pass) {
            const QSize whole(need.width() + (down ? barWidth : 0),
                              need.height() + (across ? barHeight : 0));
            wanted = whole.boundedTo(now + spare);
            across = wanted.width() - (down ? barWidth : 0) < need.width();
            down = wanted.height() - (across ? barHeight : 0) < need.height();
        }
        // Never narrower than a scroll area can be, unless the rows are.
        const QSize least = rows->QScrollArea::minimumSizeHint().boundedTo(need);
        wanted = wanted.expandedTo(least);
    }
    if (wanted == rows->minimumSize() || !fitting.grow())
        return;
    rows->setMinimumSize(wanted);
    relayoutUp(rows, root);
}

const char *const FitMinimumProperty = "px920FitMinimum";
const char *const OwnMinimumProperty = "px920OwnMinimum";

// The least size a window gave itself (its prescribed size), which the fit
// raises but never lowers; a least size set since the last fit is the
// window's own again.
QSize ownMinimum(const QWidget *root)
{
    const QVariant fitted = root->property(FitMinimumProperty);
    if (fitted.isValid() && fitted.toSize() == root->minimumSize())
        return root->property(OwnMinimumProperty).toSize();
    return root->minimumSize();
}

// A grown window moves only as far as it must to stay inside its room.
void keepInRoom(QWidget *root, const QSize &room)
{
    if (!room.isValid())
        return;
    const QPoint at = root->pos();
    const QPoint inside(qMax(0, qMin(at.x(), room.width() - root->width())),
                        qMax(0, qMin(at.y(), room.height() - root->height())));
    if (inside != at)
        root->move(inside);
}

// The window's part: the rows that scroll fitted to its room, then the
// window's least size is what its rows need (not less than its own, and
// never the size a user gave it: it can be made smaller again down to the
// rows), and a window smaller than that grows, within its room where the
// rows let it.
void fitWindow(Fitting &fitting, QWidget *root, const QList<QWidget *> &widgets)
{
    const QSize room = roomOf(root);
    for (QWidget *widget : widgets) {
        if (auto *rows = qobject_cast<WRowsArea *>(widget))
            fitRows(fitting, root, rows, room);
        if (fitting.done())
            return;
    }
    const QSize least = ownMinimum(root).expandedTo(root->minimumSizeHint());
    QSize size = root->size().expandedTo(least);
    if (size != root->size() && room.isValid())
        size = size.boundedTo(room).expandedTo(least);
    if ((least == root->minimumSize() && size == root->size()) || !fitting.grow())
        return;
    const QSize before = root->size();
    root->setProperty(OwnMinimumProperty, ownMinimum(root));
    // A larger least size resizes the window by itself.
    root->setMinimumSize(least);
    root->setProperty(FitMinimumProperty, least);
    root->resize(size);
    if (root->size() != before)
        keepInRoom(root, room);
}

// One pass of the fit below root; true when something lacked room.
bool fitBelow(QWidget *root, bool apply)
{
    Fitting fitting(apply);
    QList<QWidget *> widgets = inPlayBelow(root);
    growGroups(fitting, columnGroups(widgets), Qt::Horizontal);
    growGroups(fitting, heightGroups(widgets), Qt::Vertical);
    fitLists(fitting, widgets);
    if (fitting.done())
        return true;

    // The grids as they were prescribed, before any is fitted.
    widgets.prepend(root);
    QMap<QWidget *, QVector<int>> prescribed;
    for (QWidget *widget : qAsConst(widgets)) {
        if (auto *grid = qobject_cast<QGridLayout *>(widget->layout()))
            prescribed.insert(widget, columnsOf(grid));
    }

    // Innermost first.
    for (auto it = widgets.crbegin(); it != widgets.crend(); ++it) {
        QWidget *widget = *it;
        // A widget's grids are fitted at its turn, together where alike; then
        // a container of fixed width takes what its contents need.
        fitChildGrids(fitting, widget, prescribed);
        QLayout *layout = widget->layout();
        if (layout && apply)
            invalidate(layout);
        if (layout && widget == root && fixedWidth(root) && prescribed.contains(root)) {
            fitGrids(fitting, {root});
        } else if (layout && fixedWidth(widget) && !prescribed.contains(widget)) {
            const int needed = layout->totalMinimumSize().width();
            if (needed > widget->minimumWidth() && fitting.grow())
                widget->setFixedWidth(needed);
        } else if (!fixedWidth(widget) && widget->minimumWidth() > 0) {
            // A container held at a prescribed minimum (a tab widget) takes
            // what its contents need: its minimum would keep the window narrow.
            const int needed = widget->minimumSizeHint().width();
            if (needed > widget->minimumWidth() && fitting.grow())
                widget->setMinimumWidth(needed);
        }
        // The same for heights: a part of fixed height, a page or a tab
        // widget held at its prescribed height, that shows more rows.
        if (layout && fixedHeight(widget)) {
            const int needed = layout->totalMinimumSize().height();
            if (needed > widget->minimumHeight() && fitting.grow())
                widget->setFixedHeight(needed);
        } else if (!fixedHeight(widget) && widget->minimumHeight() > 0 && widget != root) {
            const int needed = neededHeight(widget);
            if (needed > widget->minimumHeight() && fitting.grow())
                widget->setMinimumHeight(needed);
        }
        if (fitting.done())
            return true;
        if (apply)
            widget->updateGeometry();
    }

    fitWindow(fitting, root, widgets);
    if (fitting.done())
        return true;
    if (apply) {
        // Laid out again now, outermost first, not only when the event loop
        // gets to it: the window may be shown (and read) before.
        for (QWidget *widget : qAsConst(widgets)) {
            if (auto *rows = qobject_cast<WRowsArea *>(widget))
                rows->layOutRows();
            if (QLayout *layout = widget->layout())
                layout->activate();
        }
    }
    return fitting.grew;
}

// Fits root until a check finds nothing lacking: rows that scroll come
// nearer their room with each pass. Bounded, for a state that cannot fit.
void fitSettled(QWidget *root)
{
    const int passes = 4;
    for (int pass = 0; pass < passes && fitBelow(root, false); ++pass)
        fitBelow(root, true);
}

const char *const KeeperName = "px920FitKeeper";

// Fits a window again whenever a layout below it asks to be redone: rows,
// tabs or pages shown or taken away, a text changed. A check comes first, so
// that a state that fits is left as it is and asks for nothing again.
class FitKeeper : public QObject
{
public:
    explicit FitKeeper(QWidget *root)
        : QObject(root)
        , root(root)
    {
        setObjectName(QLatin1String(KeeperName));
        watch(root);
        for (QWidget *widget : root->findChildren<QWidget *>())
            watch(widget);
        watchTexts(root);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest) {
            // What is out of play fits when it is shown; a combo box's list
            // is a window of its own, and its layouts change nothing here.
            const auto *widget = static_cast<QWidget *>(watched);
            if (watched == root || (inPlay(widget) && widget->window() == root->window()))
                schedule();
        } else if (event->type() == QEvent::ChildAdded) {
            // A widget made later (a row built on demand) is watched too.
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType()) {
                auto *widget = static_cast<QWidget *>(child);
                watch(widget);
                // Only once it is built is it known to be a line edit.
                QPointer<QWidget> built(widget);
                QMetaObject::invokeMethod(
                    this, [this, built] { watchTexts(built); }, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watch(QWidget *widget) { widget->installEventFilter(this); }

    // A text the program puts into a line edit (on a load, on a choice) asks
    // for no layout, and may need more room: the line edits of widget, and
    // widget itself, are watched for it. The field of a spin or combo box is
    // its control's.
    void watchTexts(QWidget *widget)
    {
        if (!widget)
            return;
        QList<QLineEdit *> edits = widget->findChildren<QLineEdit *>();
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            edits << edit;
        for (QLineEdit *edit : qAsConst(edits)) {
            QWidget *owner = edit->parentWidget();
            if (!qobject_cast<QAbstractSpinBox *>(owner) && !qobject_cast<QComboBox *>(owner))
                connect(edit, &QLineEdit::textChanged, this, &FitKeeper::textPut,
                        Qt::UniqueConnection);
        }
    }

    // What the user types scrolls, as in any line edit.
    void textPut()
    {
        auto *edit = static_cast<QLineEdit *>(sender());
        if (!edit->isModified() && inPlay(edit))
            schedule();
    }

    void schedule()
    {
        if (pending)
            return;
        pending = true;
        QMetaObject::invokeMethod(this, [this] { refit(); }, Qt::QueuedConnection);
    }

    void refit()
    {
        pending = false;
        if (!fitBelow(root, false))
            return;
        // A state that cannot be fitted further (a window held at a maximum
        // size) is left as it is until it changes, not fitted on every turn.
        const uint before = constraints();
        if (stuck && before == stuckAt)
            return;
        fitSettled(root);
        stuck = constraints() == before;
        stuckAt = before;
    }

    // What a fit may change: the sizes allowed to the widgets in play, and
    // the window's size.
    uint constraints() const
    {
        uint seed = qHash(root->width()) ^ qHash(root->height());
        for (const QWidget *widget : inPlayBelow(root)) {
            for (int value : {widget->minimumWidth(), widget->minimumHeight(),
                              widget->maximumWidth(), widget->maximumHeight()})
                seed = seed * 31 + uint(value);
        }
        return seed;
    }

    QWidget *root;
    bool pending = false;
    bool stuck = false;
    uint stuckAt = 0;
};

} // namespace

int TTextFit::lack(const QWidget *control, int width)
{
    int missing = 0;
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        if (!label->wordWrap() && !label->text().isEmpty())
            missing = label->sizeHint().width() - width;
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(control)) {
        missing = buttonLack(button, width);
    } else if (const auto *combo = qobject_cast<const QComboBox *>(control)) {
        missing = comboLack(combo, width);
    } else if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(control)) {
        missing = spin->sizeHint().width() - width;
    } else if (const auto *edit = qobject_cast<const QLineEdit *>(control)) {
        missing = lineEditLack(edit, width);
    }
    return qMax(0, missing);
}

QImage TTextFit::drawnListItem(const QComboBox *combo, int index, const QSize &room)
{
    QAbstractItemView *view = combo->view();
    QImage image(room, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view->itemDelegate()->paint(&painter, listItemOption(view, room),
                                combo->model()->index(index, combo->modelColumn()));
    return image;
}

void TTextFit::setWidestText(QLineEdit *edit, const QStringList &texts)
{
    edit->setProperty(FieldTextsProperty, texts);
}

int TTextFit::lack(const QWidget *control)
{
    return lack(control, control->width());
}

int TTextFit::heightLack(const QWidget *control, int height)
{
    int missing = 0;
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        missing = buttonHeightLack(button, height);
    else if (const auto *combo = qobject_cast<const QComboBox *>(control))
        missing = comboHeightLack(combo, height);
    else if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(control))
        missing = spinHeightLack(spin, height);
    else if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        missing = lineEditHeightLack(edit, height);
    return qMax(0, missing);
}

int TTextFit::heightLack(const QWidget *control)
{
    return heightLack(control, control->height());
}

void TTextFit::fit(QWidget *root)
{
    fitSettled(root);
}

void TTextFit::keepFitting(QWidget *root)
{
    fitSettled(root);
    if (root->findChild<QObject *>(QLatin1String(KeeperName), Qt::FindDirectChildrenOnly))
        return;
    // A window opens inside its room, where its rows let it: a size its own
    // code gave it to hold its contents is bounded there.
    const QSize room = roomOf(root);
    if (room.isValid()) {
        const QSize size = root->size().boundedTo(room).expandedTo(root->minimumSize());
        if (size != root->size()) {
            root->resize(size);
            fitSettled(root);
        }
        keepInRoom(root, room);
    }
    new FitKeeper(root);
}
