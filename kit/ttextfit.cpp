#include "ttextfit.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

int textWidth(const QWidget *widget, const QString &text)
{
    return widget->fontMetrics().size(Qt::TextShowMnemonic, text).width();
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
    return textWidth(button, button->text()) - room.width();
}

int comboLack(const QComboBox *combo, int width)
{
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = qMax(widest, textWidth(combo, combo->itemText(i)));
    if (widest == 0)
        return 0;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.rect.setWidth(width);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    // The label is drawn one pixel inside the field on either side.
    return widest - (field.width() - 2);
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

const char *const WidestTextProperty = "px920WidestText";

int lineEditLack(const QLineEdit *edit, int width)
{
    const QString given = edit->property(WidestTextProperty).toString();
    const QString text = given.isEmpty() ? widestMasked(edit) : given;
    if (text.isEmpty())
        return 0;
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect.setWidth(width);
    option.lineWidth = edit->hasFrame()
        ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
        : 0;
    const QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    // QLineEdit keeps 2 pixels on either side of its text, and one for the cursor.
    const int inner = room.width() - margins.left() - margins.right() - 2 * 2 - 1;
    return edit->fontMetrics().horizontalAdvance(text) - inner;
}

int depth(const QWidget *widget)
{
    int n = 0;
    for (; widget; widget = widget->parentWidget())
        ++n;
    return n;
}

bool fixedWidth(const QWidget *widget)
{
    return widget->minimumWidth() == widget->maximumWidth();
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

// Grids in containers of fixed width that were prescribed alike (the parts
// of one page), fitted as one so that their columns keep in line: each column
// gets what its widgets need, first from the room that other columns were
// given beyond their needs, then by widening the containers.
void fitGrids(const QList<QWidget *> &containers)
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
    if (fits)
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
void fitChildGrids(QWidget *parent, const QMap<QWidget *, QVector<int>> &prescribed)
{
    QMap<QVector<int>, QList<QWidget *>> alike;
    for (QObject *child : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && fixedWidth(widget) && prescribed.contains(widget))
            alike[prescribed.value(widget)] << widget;
    }
    for (const QList<QWidget *> &grids : qAsConst(alike))
        fitGrids(grids);
}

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

void TTextFit::setWidestText(QLineEdit *edit, const QStringList &texts)
{
    const QFontMetrics metrics = edit->fontMetrics();
    QString widest;
    for (const QString &text : texts) {
        if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widest))
            widest = text;
    }
    edit->setProperty(WidestTextProperty, widest);
}

int TTextFit::lack(const QWidget *control)
{
    return lack(control, control->width());
}

void TTextFit::fit(QWidget *root)
{
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : qAsConst(widgets)) {
        if (!fixedWidth(widget))
            continue;
        const int missing = lack(widget, widget->minimumWidth());
        if (missing > 0)
            widget->setFixedWidth(widget->minimumWidth() + missing);
    }

    // The grids as they were prescribed, before any is fitted.
    widgets << root;
    QMap<QWidget *, QVector<int>> prescribed;
    for (QWidget *widget : qAsConst(widgets)) {
        if (auto *grid = qobject_cast<QGridLayout *>(widget->layout()))
            prescribed.insert(widget, columnsOf(grid));
    }

    std::stable_sort(widgets.begin(), widgets.end(),
                     [](const QWidget *a, const QWidget *b) { return depth(a) > depth(b); });
    for (QWidget *widget : qAsConst(widgets)) {
        // A widget's grids are fitted at its turn, together where alike; then
        // a container of fixed width takes what its contents need.
        fitChildGrids(widget, prescribed);
        QLayout *layout = widget->layout();
        if (layout)
            layout->invalidate();
        if (layout && widget == root && fixedWidth(root) && prescribed.contains(root)) {
            fitGrids({root});
        } else if (layout && fixedWidth(widget) && !prescribed.contains(widget)) {
            const int needed = layout->totalMinimumSize().width();
            if (needed > widget->minimumWidth())
                widget->setFixedWidth(needed);
        } else if (!fixedWidth(widget) && widget->minimumWidth() > 0) {
            // A container held at a prescribed minimum (a tab widget) takes
            // what its contents need: its minimum would keep the window narrow.
            const int needed = widget->minimumSizeHint().width();
            if (needed > widget->minimumWidth())
                widget->setMinimumWidth(needed);
        }
        widget->updateGeometry();
    }

    const QSize least = root->minimumSizeHint();
    root->setMinimumSize(root->minimumSize().expandedTo(least));
    root->resize(root->size().expandedTo(least));
    // Laid out again now, outermost first, not only when the event loop gets
    // to it: the window may be shown (and read) before.
    for (auto it = widgets.crbegin(); it != widgets.crend(); ++it) {
        if (QLayout *layout = (*it)->layout())
            layout->activate();
    }
}
