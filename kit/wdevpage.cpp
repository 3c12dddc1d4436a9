/*
 * Builds settings pages as a vertical stack of parts, typically grids of labels and controls, and
 * converts between controls or strings and the bytes of a record. A page is set up by initPage
 * first, because createGrid takes its width from the page. A grid gets its rows before it is added
 * as a part, because adding freezes its height at the size hint of that moment. insertPart and
 * removePart share the page's key list, which runs parallel to its layout.
 */
#include "wdevpage.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QtEndian>

#include <cstring>

namespace {

// Null for a missing widget or one whose layout is not a grid; the callers then return without
// placing anything.
QGridLayout *gridOf(QWidget *grid)
{
    return grid ? qobject_cast<QGridLayout *>(grid->layout()) : nullptr;
}

QBoxLayout *partsOf(QWidget *page)
{
    return page ? qobject_cast<QBoxLayout *>(page->layout()) : nullptr;
}

// The row below the existing ones (an empty grid still reports one row).
int nextRow(QGridLayout *layout)
{
    return layout->count() == 0 ? 0 : layout->rowCount();
}

// The hint is read once: contents added to the widget afterwards do not raise the fixed height.
void fixHeight(QWidget *widget)
{
    widget->setFixedHeight(widget->sizeHint().height());
}

} // namespace

// The widget starts without a parent; initPage attaches it once its size is set.
WDevPage::WDevPage(QWidget *parent, int serviceLevel)
    : QWidget(nullptr)
    , level(serviceLevel)
{
    initPage(this, parent);
}

void WDevPage::load(const uchar *) { }

bool WDevPage::store(uchar *)
{
    return true;
}

void WDevPage::setDefaults() { }

void WDevPage::initPage(QWidget *page, QWidget *parent)
{
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);
    // The room the parent was given for its pages (its least size), not the
    // size a user has since made the window: a page made later (a
    // statistics record's) takes the prescribed width, and the user can make
    // the window smaller again.
    QSize area(0, 0);
    // Each axis is decided by itself. With a least size of 600 x 0 and margins of 10 all round,
    // given is 580 x -20: the width is 580, the height comes from the contents shown now.
    if (parent) {
        const QSize given = parent->minimumSize().shrunkBy(parent->contentsMargins());
        const QSize shown = parent->contentsRect().size();
        area = QSize(given.width() > 0 ? given.width() : shown.width(),
                     given.height() > 0 ? given.height() : shown.height());
    }
    page->setMinimumSize(area.width(), area.height());
    // Fixing the width sets its minimum and maximum only; the least height set above stays, and
    // the page may still grow taller.
    page->setFixedWidth(area.width());
    page->setContentsMargins(0, 0, 0, 0);
    page->setCursor(Qt::ArrowCursor);
    page->setParent(parent);
    page->setLayout(layout);
}

QWidget *WDevPage::createGrid(QWidget *page, const QList<double> &fractions)
{
    const int width = page->contentsRect().width();
    auto *grid = new QWidget(page);
    grid->setFixedWidth(width);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setCursor(Qt::ArrowCursor);
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setHorizontalSpacing(2);
    layout->setVerticalSpacing(1);
    // Fractions are of the whole width and round down: 0.25 of 410 gives 102. Margins and spacing
    // come on top. Setting the widths also creates the columns, whose count addTitle and
    // addGridWidget rely on.
    for (int i = 0; i < fractions.size(); ++i)
        layout->setColumnMinimumWidth(i, int(width * fractions.at(i)));
    return grid;
}

QLabel *WDevPage::newCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setContentsMargins(0, 0, label->fontMetrics().horizontalAdvance(QLatin1Char(' ')), 0);
    return label;
}

QLabel *WDevPage::addRow(QWidget *grid, const QString &text, QWidget *control)
{
    QGridLayout *layout = gridOf(grid);
    if (!layout)
        return nullptr;
    // Taken before anything is added, so that label and control land in the same row.
    const int row = nextRow(layout);
    QLabel *label = nullptr;
    if (!text.isEmpty()) {
        label = qobject_cast<QLabel *>(control) ? newCaption(text, grid) : new QLabel(text, grid);
        layout->addWidget(label, row, 0, Qt::AlignLeft);
    }
    if (control)
        layout->addWidget(control, row, 1, Qt::AlignLeft);
    layout->setRowMinimumHeight(row, 20);
    return label;
}

void WDevPage::addTitle(QWidget *grid, const QString &text)
{
    QGridLayout *layout = gridOf(grid);
    if (!layout || text.isEmpty())
        return;
    layout->addWidget(new QLabel(text, grid), nextRow(layout), 0, 1, layout->columnCount(),
                      Qt::AlignHCenter);
}

void WDevPage::addGridWidget(QWidget *grid, int column, QWidget *widget, Qt::Alignment alignment)
{
    QGridLayout *layout = gridOf(grid);
    if (!layout || !widget || column < 0 || column >= layout->columnCount())
        return;
    // With rows 0 to 2 filled, column 0 opens row 3, and column 1 then finds four rows and goes
    // into row 3 as well. In an empty grid the lower bound of 0 keeps the row from becoming -1.
    const int row = column == 0 ? nextRow(layout) : qMax(nextRow(layout) - 1, 0);
    layout->addWidget(widget, row, column, alignment);
}

void WDevPage::addPart(QWidget *page, QWidget *widget)
{
    QBoxLayout *layout = partsOf(page);
    if (!layout || !widget)
        return;
    fixHeight(widget);
    layout->addWidget(widget, 4);
    // A child added to a page that is already visible stays hidden until it is shown.
    widget->show();
    layout->update();
}

void WDevPage::insertPart(WDevPage *page, int key, QWidget *widget)
{
    QBoxLayout *layout = partsOf(page);
    if (!layout || !widget)
        return;
    // A part already placed moves: its old key goes with it.
    if (layout->indexOf(widget) >= 0)
        removePart(page, widget);
    // The search runs after the removal, so that a moved part's old key does not shift the index.
    fixHeight(widget);
    int index = 0;
    // Passing equal keys too puts a new part behind its equals: with keys 10, 20, 20, 30, another
    // 20 gets index 3, before the 30. The same index serves layout and key list, which is why the
    // two must stay in step.
    while (index < page->keys.size() && page->keys.at(index) <= key)
        ++index;
    if (index == page->keys.size())
        index = layout->count();
    layout->insertWidget(index, widget, 4);
    page->keys.insert(qMin(index, page->keys.size()), key);
    widget->show();
    layout->update();
}

void WDevPage::removePart(WDevPage *page, QWidget *widget)
{
    if (!widget)
        return;
    QBoxLayout *layout = partsOf(page);
    // Looked up before the widget leaves the layout, since the position is also that of its key.
    // The widget is not deleted and stays a child of the page, so insertPart can place it again.
    const int index = layout ? layout->indexOf(widget) : -1;
    if (index >= 0) {
        if (index < page->keys.size())
            page->keys.removeAt(index);
        layout->removeWidget(widget);
    }
    widget->hide();
    if (layout)
        layout->update();
}

void WDevPage::addSeparator(QWidget *page)
{
    auto *line = new QFrame(page);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, 0, page->contentsRect().width() - 10, 2);
    addPart(page, line);
}

// Without a combo box, a selection or numeric data the result is 0, the same as for an item that
// carries 0.
uint WDevPage::comboValue(const QComboBox *combo)
{
    return combo ? combo->currentData(Qt::UserRole).toUInt() : 0u;
}

void WDevPage::setComboValue(QComboBox *combo, uint value)
{
    if (!combo)
        return;
    // Only the low 16 bits count: 0x10005 looks for 5.
    const qlonglong wanted = quint16(value);
    for (int i = 0; i < combo->count(); ++i) {
        bool ok = false;
        const qlonglong data = combo->itemData(i, Qt::UserRole).toLongLong(&ok);
        // Without the check of ok, an item that has no numeric data would read as 0 and be taken
        // for a stored 0.
        if (ok && data == wanted) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    combo->setCurrentIndex(0);
}

QString WDevPage::fieldToText(const void *field, int size)
{
    if (!field || size <= 0)
        return QString();
    const char *bytes = static_cast<const char *>(field);
    // The length is bounded by the field, as a full field has no NUL to stop at.
    const int length = int(qstrnlen(bytes, uint(size)));
    return QString::fromLatin1(bytes, length);
}

void WDevPage::textToField(const QString &text, void *field, int size)
{
    if (!field || size <= 0)
        return;
    const QByteArray bytes = text.toLatin1();
    // A longer text is cut. In a field of 8, "abc" leaves five bytes to clear, while ten
    // characters fill all 8 and leave none.
    const int length = qMin(size, bytes.size());
    uchar *out = static_cast<uchar *>(field);
    std::memcpy(out, bytes.constData(), size_t(length));
    std::memset(out + length, 0, size_t(size - length));
}

QString WDevPage::wideFieldToText(const void *field, int count)
{
    QString text;
    if (!field)
        return text;
    const uchar *bytes = static_cast<const uchar *>(field);
    for (int i = 0; i < count; ++i) {
        // Read from bytes, so neither the field's alignment nor the host's byte order matters.
        const quint16 unit = qFromLittleEndian<quint16>(bytes + 2 * i);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

void WDevPage::textToWideField(const QString &text, void *field, int count)
{
    if (!field || count <= 0)
        return;
    count = qMin(count, 255);
    uchar *bytes = static_cast<uchar *>(field);
    const int length = qMin(count, text.size());
    for (int i = 0; i < length; ++i)
        qToLittleEndian<quint16>(text.at(i).unicode(), bytes + 2 * i);
    // With a count of 16, "abc" takes units 0 to 2 and the zero goes into unit 3. A text of 16
    // units or more fills the field without a zero, and wideFieldToText then stops at its count.
    if (length < count)
        qToLittleEndian<quint16>(0, bytes + 2 * length);
}
