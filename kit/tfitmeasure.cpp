// How much room a control's text needs, measured as the control draws it.

#include "tfitmeasure.h"

#include "tfitpass.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStyleOptionSpinBox>
#include <QStyleOptionTitleBar>
#include <QStyleOptionViewItem>
#include <QtMath>

namespace textfit {

namespace {

// The texts a control is said to show one at a time (setWidestText).
QStringList widestTexts(const QWidget *control)
{
    const FitState *kept = keptFitState(control);
    return kept ? kept->widestTexts : QStringList();
}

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
    // A push button's contents reach its frame: its text keeps half a space
    // from it on each side, as its prescribed size gives it.
    const int clear = qobject_cast<const QPushButton *>(button)
        ? button->fontMetrics().horizontalAdvance(QLatin1Char(' '))
        : 0;
    return mnemonicWidth(button, button->text()) + clear - room.width();
}

// A check box or radio button draws its indicator at the style's size in
// the room it has: a size prescribed for 96 dpi leaves a denser desktop's
// indicator cut. None for other buttons.
QSize indicatorOf(const QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const QStyle *style = button->style();
    const auto metric
        = [&](QStyle::PixelMetric which) { return style->pixelMetric(which, &option, button); };
    if (qobject_cast<const QCheckBox *>(button))
        return QSize(metric(QStyle::PM_IndicatorWidth), metric(QStyle::PM_IndicatorHeight));
    if (qobject_cast<const QRadioButton *>(button))
        return QSize(metric(QStyle::PM_ExclusiveIndicatorWidth),
                     metric(QStyle::PM_ExclusiveIndicatorHeight));
    return QSize(0, 0);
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
// frame, its scroll bar where it shows one, and an item's margins
// (drawnListItem says why a list may need more than its box). The fit makes
// a list as wide as its widest item needs; the box keeps its width. The
// margins are found once per style, font and icon size, by drawing a plain
// text in narrowing rooms, and the height of an item and the width of the
// scroll bar with them.
struct ListRoom
{
    int frame = 0;
    int margins = 0;
    int itemHeight = 0;
    int bar = 0;
};

// What a list hands its delegate for an item in a room of this size: the
// view's own options.
QStyleOptionViewItem listItemOption(const QAbstractItemView *view, const QSize &room)
{
    struct OpenView : QAbstractItemView
    {
        using QAbstractItemView::viewOptions;
    };
    QStyleOptionViewItem option = (view->*(&OpenView::viewOptions))();
    option.rect = QRect(QPoint(0, 0), room);
    return option;
}

// An item of a combo box's list, drawn as the list draws it into a room of
// the given size. A list draws each row through the box's delegate; where
// the style draws the rows as a menu's items (Fusion), an item is elided on
// the text the delegate hands it, every "&" doubled, so an item with an "&"
// needs more room in the list than in the box.
QImage drawnListItem(const QComboBox *combo, int index, const QSize &room)
{
    QAbstractItemView *view = combo->view();
    QImage image(room, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view->itemDelegate()->paint(&painter, listItemOption(view, room),
                                combo->model()->index(index, combo->modelColumn()));
    return image;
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
    const QImage whole = drawnListItem(&scratch, 0, QSize(wide, height));
    int low = 1;
    int high = wide;
    while (low < high) {
        const int width = (low + high) / 2;
        if (drawnListItem(&scratch, 0, QSize(width, height)) == whole.copy(0, 0, width, height))
            high = width;
        else
            low = width + 1;
    }
    room.margins = qMax(0, low - advance);
    room.itemHeight = height;
    room.bar = view->verticalScrollBar()->sizeHint().width();
    kept.insert(key, room);
    return room;
}

// Whether the opened list shows a scroll bar beside its items. A list shows
// at most maxVisibleItems; one the style draws as a menu shows every item,
// as far as the screen's height lets it. A bar that the style lays over the
// items takes no room.
bool listScrolls(const QComboBox *combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QStyle *style = combo->style();
    if (style->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, combo))
        return false;
    if (!style->styleHint(QStyle::SH_ComboBox_Popup, &option, combo))
        return combo->count() > combo->maxVisibleItems();
    const QScreen *screen = combo->screen();
    return screen
        && combo->count() * listRoomOf(combo).itemHeight > screen->availableGeometry().height();
}

} // namespace

// The width a combo box's list needs for its widest item, as the list draws
// it, and for its scroll bar where it shows one; 0 when it has none. A pixel
// more than measured, for the fractions of a pixel that advances are
// rounded by.
int listNeed(const QComboBox *combo)
{
    if (combo->count() == 0)
        return 0;
    QStringList handed;
    for (QString text : itemsOf(combo))
        handed << text.replace(QLatin1Char('&'), QLatin1String("&&"));
    const ListRoom room = listRoomOf(combo);
    return room.margins + measureOf(combo, handed).advance + 1
        + (listScrolls(combo) ? room.bar : 0);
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

// A window's title bar draws its title in the label the style gives it, and
// elides one that is wider; a style may keep a margin inside the label (Fusion
// elides again 14 pixels short of it). The room the label takes is measured
// as QMdiSubWindow lays out its title bar.
int titleLack(const QWidget *widget, int width)
{
    const auto *window = qobject_cast<const QMdiSubWindow *>(widget);
    if (!window || window->windowTitle().isEmpty())
        return 0;
    const int StyleMargin = 16;
    QStyleOptionTitleBar option;
    option.initFrom(window);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = window->windowFlags();
    option.titleBarState = int(window->windowState());
    option.icon = window->windowIcon();
    option.text = window->windowTitle();
    const QFont font = QApplication::font("QMdiSubWindowTitleBar");
    option.fontMetrics = QFontMetrics(font);
    const QStyle *style = window->style();
    const int border = style->styleHint(QStyle::SH_TitleBar_NoBorder, &option, window) ? 0 : 4;
    const int height = style->pixelMetric(QStyle::PM_TitleBarHeight, &option, window);
    option.rect = QRect(border, border, width - 2 * border, height - border);
    const int label
        = style->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, window)
              .width();
    return qMax(0, measureOf(font, option.text).advance + StyleMargin - label);
}

namespace {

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
            if (best.isNull()
                || metrics.horizontalAdvance(QLatin1Char(*c)) > metrics.horizontalAdvance(best))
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

// The texts a line edit is measured by: what it holds and shows (a password
// also as it shows when shown), the texts it is said to show one at a time,
// the widest its mask lets in and its placeholder.
QStringList fieldTexts(const QLineEdit *edit)
{
    QStringList texts = widestTexts(edit);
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
// field; a date edit with a calendar to pop up lays it into the field of an
// editable combo box.
int spinHeightLack(const QAbstractSpinBox *spin, int height)
{
    if (spin->text().isEmpty())
        return 0;
    const QSize size(spin->width(), height);
    QRect field;
    const auto *date = qobject_cast<const QDateTimeEdit *>(spin);
    if (date && date->calendarPopup()) {
        QStyleOptionComboBox option;
        option.initFrom(spin);
        option.rect.setSize(size);
        option.editable = true;
        option.subControls = QStyle::SC_ComboBoxEditField;
        field = spin->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                              QStyle::SC_ComboBoxEditField, spin);
    } else {
        QStyleOptionSpinBox option;
        option.initFrom(spin);
        option.rect.setSize(size);
        option.frame = spin->hasFrame();
        option.buttonSymbols = spin->buttonSymbols();
        option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
        if (spin->buttonSymbols() != QAbstractSpinBox::NoButtons)
            option.subControls |= QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        field = spin->style()->subControlRect(QStyle::CC_SpinBox, &option,
                                              QStyle::SC_SpinBoxEditField, spin);
    }
    const int room = field.height();
    return heightInLineEdit(spin, measureOf(spin, {spin->text()}), room) - room;
}

// A group box draws its title, and the indicator of a checkable one, where
// the style places them for the box's width, clipped to the box: the pixels a
// box of this width lacks for both to lie inside it. The style sizes the
// title's place by the whole pixels of its advance, but the glyphs are drawn
// at their fractional advance, centred there: at a DPI that leaves a fraction
// the title reaches a pixel further. The search is bounded by the title's own
// width.
int groupLack(const QGroupBox *group, int width)
{
    if (group->title().isEmpty() && !group->isCheckable())
        return 0;
    struct OpenGroupBox : QGroupBox
    {
        using QGroupBox::initStyleOption;
    };
    QStyleOptionGroupBox option;
    (group->*(&OpenGroupBox::initStyleOption))(&option);
    const QStyle *style = group->style();
    const int height = qMax(group->height(), group->sizeHint().height());
    const int last = width + mnemonicWidth(group, group->title()) + MostGrowth;
    const qreal advance
        = QFontMetricsF(group->font(), group).size(Qt::TextShowMnemonic, group->title()).width();
    for (int room = qMax(1, width); room < last; ++room) {
        option.rect = QRect(0, 0, room, height);
        bool inside = true;
        for (QStyle::SubControl part : {QStyle::SC_GroupBoxLabel, QStyle::SC_GroupBoxCheckBox}) {
            if (!(option.subControls & part))
                continue;
            const QRect rect = style->subControlRect(QStyle::CC_GroupBox, &option, part, group);
            // Drawn centred in its place, a title wider than it spills half
            // the excess beyond each side.
            const qreal excess = part == QStyle::SC_GroupBoxLabel
                ? qMax<qreal>(0, advance - rect.width()) / 2
                : 0;
            inside = inside && rect.left() - excess >= 0
                && qCeil(rect.left() + rect.width() + excess) <= room;
        }
        if (inside)
            return room - width;
    }
    return last - width;
}

// The texts a label is measured by: the one it shows and those it is said to
// show one at a time.
QStringList labelTexts(const QLabel *label)
{
    QStringList texts = widestTexts(label);
    texts.prepend(label->text());
    texts.removeAll(QString());
    return texts;
}

// A label as this one draws a text: its font, style, frame, margins,
// alignment and wrapping.
class LabelLike
{
public:
    explicit LabelLike(const QLabel *label)
    {
        if (label->style() != QApplication::style())
            copy.setStyle(label->style());
        copy.setFont(label->font());
        copy.setFrameStyle(label->frameStyle());
        copy.setLineWidth(label->lineWidth());
        copy.setContentsMargins(label->contentsMargins());
        copy.setMargin(label->margin());
        copy.setIndent(label->indent());
        copy.setAlignment(label->alignment());
        copy.setTextFormat(label->textFormat());
        copy.setWordWrap(label->wordWrap());
    }
    QLabel *with(const QString &text)
    {
        copy.setText(text);
        return &copy;
    }

private:
    QLabel copy;
};

// What a label lacks in width (one that does not wrap) or in height (one that
// wraps, at the given width), for the widest or tallest of its texts.
int labelLack(const QLabel *label, int size, Qt::Orientation along)
{
    const QStringList texts = labelTexts(label);
    if (texts.isEmpty() || label->wordWrap() != (along == Qt::Vertical))
        return 0;
    // Wrapped at the width it is held to, or has.
    const int width = label->minimumWidth() == label->maximumWidth() ? label->minimumWidth()
                                                                       : label->width();
    const auto need = [along, width](const QLabel *shown) {
        return along == Qt::Horizontal ? shown->sizeHint().width() : shown->heightForWidth(width);
    };
    int most = need(label);
    if (texts.size() > 1) {
        LabelLike like(label);
        for (const QString &text : texts.mid(1))
            most = qMax(most, need(like.with(text)));
    }
    return most - size;
}

} // namespace

int controlLack(const QWidget *control, int width)
{
    int missing = 0;
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        missing = labelLack(label, width, Qt::Horizontal);
    } else if (const auto *group = qobject_cast<const QGroupBox *>(control)) {
        missing = groupLack(group, width);
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(control)) {
        missing = qMax(buttonLack(button, width), indicatorOf(button).width() - width);
    } else if (const auto *combo = qobject_cast<const QComboBox *>(control)) {
        missing = comboLack(combo, width);
    } else if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(control)) {
        missing = spin->sizeHint().width() - width;
    } else if (const auto *edit = qobject_cast<const QLineEdit *>(control)) {
        missing = lineEditLack(edit, width);
    }
    return qMax(0, missing);
}

int controlHeightLack(const QWidget *control, int height)
{
    int missing = 0;
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        missing = qMax(buttonHeightLack(button, height), indicatorOf(button).height() - height);
    else if (const auto *combo = qobject_cast<const QComboBox *>(control))
        missing = comboHeightLack(combo, height);
    else if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(control))
        missing = spinHeightLack(spin, height);
    else if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        missing = lineEditHeightLack(edit, height);
    else if (const auto *label = qobject_cast<const QLabel *>(control))
        missing = labelLack(label, height, Qt::Vertical);
    return qMax(0, missing);
}

} // namespace textfit
