/*
 * Builds the widgets that audio pages are assembled from, as static functions that keep no state.
 * A page typically takes a grid from newPageFrame or newGroup and fills it with cells from
 * newDialCell or rows from addBoxRow. Qt parents own everything that is created, so callers delete
 * nothing. Sizes start from fixed pixels and only ever grow, to fit larger fonts.
 */
#include "taudioform.h"

#include <QCheckBox>
#include <QDial>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const int DialSize = 60;
const int BoxSize = 20;
} // namespace

QDial *TAudioForm::newDial(QWidget *parent, int maximum, int pageStep, double notchTarget,
                           bool inverted)
{
    auto *dial = new QDial(parent);
    dial->setFixedSize(DialSize, DialSize);
    dial->setRange(0, maximum);
    dial->setSingleStep(1);
    dial->setPageStep(pageStep);
    dial->setNotchesVisible(true);
    dial->setNotchTarget(notchTarget);
    // The value changes while the dial is being dragged, not only on release.
    dial->setTracking(true);
    dial->setInvertedAppearance(inverted);
    return dial;
}

QFrame *TAudioForm::newPageFrame(QWidget *page, int columns, QGridLayout **cells)
{
    auto *frame = new QFrame(page);
    // Read once, so the page must already have its final width when this is called.
    const int width = page->contentsRect().width();
    // The columns make it as wide as the page, or wider (and the page with
    // it) where the desktop's font needs more.
    auto *grid = new QGridLayout(frame);
    const int spacing = 2;
    grid->setContentsMargins(spacing, spacing, spacing, spacing);
    grid->setSpacing(spacing);
    for (int column = 0; column < columns; ++column) {
        // Shares out what margins and gaps leave: at width 300 with 3 columns, (300 - 4 - 4) / 3
        // gives 97 each. The pixels lost in the division are spread by the equal stretch.
        grid->setColumnMinimumWidth(column, (width - 2 * spacing - spacing * (columns - 1)) / columns);
        grid->setColumnStretch(column, 1);
    }
    *cells = grid;
    return frame;
}

QFrame *TAudioForm::newGroup(QWidget *parent, const QString &title, QGridLayout **cells)
{
    auto *group = new QFrame(parent);
    group->setFrameStyle(QFrame::Box | QFrame::Raised);
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(1);
    // A column span of -1 reaches the last column, however many are added later.
    grid->addWidget(new QLabel(title, group), 0, 0, 1, -1, Qt::AlignHCenter);
    // May be null here when only the frame is wanted; newPageFrame needs a real pointer.
    if (cells)
        *cells = grid;
    return group;
}

QWidget *TAudioForm::newDialCell(QWidget *parent, const QString &caption, QWidget *value,
                                 const QString &unit, QDial *dial, const QString &left,
                                 const QString &right)
{
    auto *cell = new QWidget(parent);
    auto *stack = new QVBoxLayout(cell);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(1);
    if (!caption.isEmpty())
        stack->addWidget(new QLabel(caption, cell), 0, Qt::AlignHCenter);

    auto *reading = new QHBoxLayout;
    reading->setContentsMargins(0, 0, 0, 0);
    reading->setSpacing(2);
    reading->addStretch();
    // The cell takes over the value control and, below, the dial, whatever parent they were made
    // with.
    value->setParent(cell);
    reading->addWidget(value);
    reading->addWidget(new QLabel(unit, cell));
    reading->addStretch();
    stack->addLayout(reading);

    // The dial and its end texts in one column, so that the texts sit under
    // the dial's ends (the column grows when they need more).
    auto *column = new QWidget(cell);
    auto *dialStack = new QVBoxLayout(column);
    dialStack->setContentsMargins(0, 0, 0, 0);
    dialStack->setSpacing(0);
    dial->setParent(column);
    dialStack->addWidget(dial, 0, Qt::AlignHCenter);
    auto *ends = new QHBoxLayout;
    ends->setContentsMargins(0, 0, 0, 0);
    ends->setSpacing(4);
    auto *leftEnd = new QLabel(left, column);
    auto *rightEnd = new QLabel(right, column);
    ends->addWidget(leftEnd, 0, Qt::AlignLeft);
    ends->addStretch();
    ends->addWidget(rightEnd, 0, Qt::AlignRight);
    dialStack->addLayout(ends);
    // The dial grows with a larger font, as its texts do, and is never so
    // narrow that its end texts meet under it: they stay at its two ends.
    const QFontMetrics metrics(cell->fontMetrics());
    // Scales from a 12-pixel font and never shrinks: 18 pixels give 90, while 9 pixels still give
    // 60.
    const int grown = qRound(DialSize * qMax(1.0, QFontInfo(cell->font()).pixelSize() / 12.0));
    // The width of both end texts plus three spaces, so that a gap always remains between them.
    const int apart = leftEnd->sizeHint().width() + rightEnd->sizeHint().width()
        + 3 * metrics.horizontalAdvance(QLatin1Char(' '));
    const int size = qMax(grown, apart);
    if (size > dial->width())
        dial->setFixedSize(size, size);
    stack->addWidget(column, 0, Qt::AlignHCenter);
    return cell;
}

QCheckBox *TAudioForm::addBoxRow(QGridLayout *grid, const QString &label)
{
    // Qt reports one row even for an empty grid, so rowCount alone would leave row 0 blank. Under
    // a newGroup title the first box goes into row 1.
    const int row = grid->count() == 0 ? 0 : grid->rowCount();
    // The grid must already be installed on a widget, which becomes the parent of the label and
    // the box.
    QWidget *owner = grid->parentWidget();
    grid->addWidget(new QLabel(label, owner), row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    auto *box = new QCheckBox(owner);
    box->setFixedSize(BoxSize, BoxSize);
    grid->addWidget(box, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
    grid->setRowMinimumHeight(row, BoxSize);
    return box;
}

// Negative zero compares equal to 0 and is replaced. Large values turn to exponent form: 1234567
// gives 1.23457e+06.
QString TAudioForm::number(double value)
{
    // No "-0".
    return QString::number(value == 0 ? 0.0 : value, 'g', 6);
}
