/*
 * Builds a report page from a table of rows and later writes record fields into the widgets it
 * made. buildForm copies the table into rows and keeps values in step with it, one entry per row,
 * so showRows can pair a row with its widget by index; keyed gives a page's own code access to the
 * same widgets. makeValue and showRows share showRow, the first to measure a label and the second
 * to show real data. The form has to be built before a record arrives, since showRows finds
 * nothing to fill until then.
 */
#include "wdevreportbase.h"

#include "wreportbar.h"

#include "monitor/report/treporttext.h"
#include "monitor/report/wgraphicsled.h"
#include "kit/ttextfit.h"
#include "kit/ttexts.h"
#include "kit/wdevpage.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

namespace {
const int LedHeight = 20;
const int BarHeight = 20;
const QString FirstText = QStringLiteral("-");

// The width of the value columns (all but the captions') less 2 pixels.
double valueWidth(const QList<double> &fractions, int pageWidth)
{
    // Column 0 holds the captions, so the sum starts at 1: fractions 0.7 and 0.3 on a page 400
    // wide give 0.3 x 400 - 2 = 118.
    double sum = 0;
    for (int i = 1; i < fractions.size(); ++i)
        sum += fractions.at(i);
    return pageWidth * sum - 2;
}

// The bytes of a field: the kind's own size, else the row's width.
int fieldWidth(const TRepRow &row)
{
    // These kinds have a fixed size whatever the row says, because in HexTag and IpPort the row's
    // width describes the second field.
    switch (row.kind) {
    case TRepKind::Volt:
        return 2;
    case TRepKind::Mac:
        return 6;
    case TRepKind::Hex:
    case TRepKind::HexTag: // the identifier; the tag has the row's width
    case TRepKind::Ip:
    case TRepKind::IpPort: // the address; the port has the row's width
    case TRepKind::Fixed16:
    case TRepKind::Fixed16Ms:
    case TRepKind::Temperature:
    case TRepKind::TimerMs:
    case TRepKind::TimerSec:
        return 4;
    default:
        return row.width;
    }
}

// The offset just past the last byte the row uses, needed both for the extent of a record and for
// the size of the measuring record in makeValue. An address at 0 with a two-byte port at 8 ends at
// max(4, 10) = 10.
int fieldEnd(const TRepRow &row)
{
    // The entries may name their bytes in any order, so the largest offset is searched for instead
    // of taking the last entry.
    if (row.kind == TRepKind::BitLeds) {
        int last = 0;
        for (int i = 0; i < row.count; ++i)
            last = qMax(last, int(row.bits[i].at));
        return last + 1;
    }
    const int end = row.at + fieldWidth(row);
    // The second field: the port of an address, the tag, the size of a bar, a pair.
    if (row.kind == TRepKind::IpPort || row.kind == TRepKind::HexTag || row.kind == TRepKind::Bar
        || row.kind == TRepKind::Pair)
        return qMax(end, row.arg + row.width);
    return end;
}
} // namespace

WDevReportBase::WDevReportBase(QWidget *parent, int serviceLevel)
    : QWidget(nullptr)
    , level(serviceLevel)
{
    // The base class is constructed without a parent; the parent is handed to the page setup here
    // instead.
    WDevPage::initPage(this, parent);
}

QWidget *WDevReportBase::addGroup(const QList<double> &fractions)
{
    return WDevPage::createGrid(this, fractions);
}

void WDevReportBase::addRow(QWidget *group, const QString &text, QWidget *widget)
{
    WDevPage::addRow(group, text, widget);
}

void WDevReportBase::addCell(QWidget *group, int column, QWidget *widget, Qt::Alignment alignment)
{
    WDevPage::addGridWidget(group, column, widget, alignment);
    // A cell that opens a row gives it the row height.
    auto *grid = qobject_cast<QGridLayout *>(group ? group->layout() : nullptr);
    // The height goes to the grid's last row, and just when the widget really landed in this grid.
    // A null group gives a null grid and skips this.
    if (grid && column == 0 && grid->indexOf(widget) >= 0)
        grid->setRowMinimumHeight(grid->rowCount() - 1, 20);
}

void WDevReportBase::addPairRow(QWidget *group, const QString &text, QWidget *first,
                                QWidget *second)
{
    auto *grid = qobject_cast<QGridLayout *>(group ? group->layout() : nullptr);
    if (!grid)
        return;
    // An empty QGridLayout already reports one row, so the item count decides whether this is row
    // 0 or a new row after the last.
    const int row = grid->count() == 0 ? 0 : grid->rowCount();
    // The first value given decides the caption's style: beside a label it comes from newCaption,
    // beside a bar or LEDs it is a plain QLabel.
    const bool bare = qobject_cast<QLabel *>(first ? first : second);
    grid->addWidget(bare ? WDevPage::newCaption(text, group) : new QLabel(text, group), row, 0,
                    Qt::AlignLeft);
    if (first && second) {
        grid->addWidget(first, row, 1, Qt::AlignLeft);
        grid->addWidget(second, row, 2, Qt::AlignLeft);
    } else if (first || second) {
        // One value takes every value column.
        grid->addWidget(first ? first : second, row, 1, 1, qMax(1, grid->columnCount() - 1),
                        Qt::AlignLeft);
    }
    grid->setRowMinimumHeight(row, 20);
}

void WDevReportBase::addTitle(QWidget *group, const QString &text)
{
    WDevPage::addTitle(group, text);
}

void WDevReportBase::initBar(QProgressBar *bar, double width)
{
    // The range matches the percentages that setBar accepts, so a value can be set without
    // scaling.
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setAlignment(Qt::AlignCenter);
    bar->setFixedSize(int(width), BarHeight);
}

void WDevReportBase::addHeader(const QString &text)
{
    auto *header = new QLabel(text, this);
    header->setAlignment(Qt::AlignHCenter);
    addWidget(header);
}

void WDevReportBase::addLine()
{
    WDevPage::addSeparator(this);
}

void WDevReportBase::addWidget(QWidget *widget)
{
    WDevPage::addPart(this, widget);
}

void WDevReportBase::removeWidget(QWidget *widget)
{
    auto *box = qobject_cast<QBoxLayout *>(layout());
    if (!widget || !box)
        return;
    // Taking a widget out of the layout does not change its parent. It stays a child of the page
    // and would remain visible at its old place without the hide().
    box->removeWidget(widget);
    widget->hide();
    box->update();
}

QLabel *WDevReportBase::label(int key) const
{
    // The cast also gives null when the key belongs to a row with another kind of widget, such as
    // a bar.
    return qobject_cast<QLabel *>(keyed.value(key, nullptr));
}

QProgressBar *WDevReportBase::bar(int key) const
{
    return qobject_cast<QProgressBar *>(keyed.value(key, nullptr));
}

WGraphicsLed *WDevReportBase::leds(int key) const
{
    // The LED row is no meta-object class.
    return dynamic_cast<WGraphicsLed *>(keyed.value(key, nullptr));
}

void WDevReportBase::setBar(QProgressBar *bar, qint64 value)
{
    // Out-of-range values are ignored, not clamped: 250 used of 200 is 125 percent and leaves the
    // previous value on the bar.
    if (bar && value >= 0 && value <= 100)
        bar->setValue(int(value));
}

int WDevReportBase::fieldExtent(int source) const
{
    // Stays 0 for a source with no fields. Rows hidden by the service level count too, since
    // showRows reads them as well.
    int end = 0;
    for (const TRepRow &row : rows) {
        if (row.hasField() && row.source == source)
            end = qMax(end, fieldEnd(row));
    }
    return end;
}

QList<QWidget *> WDevReportBase::groups() const
{
    QList<QWidget *> out;
    QLayout *box = layout();
    // A group is recognised by its grid layout, which leaves out headers. Layout items that hold
    // no widget, such as spacers, are passed over.
    for (int i = 0; box && i < box->count(); ++i) {
        QWidget *part = box->itemAt(i)->widget();
        if (part && qobject_cast<QGridLayout *>(part->layout()))
            out << part;
    }
    return out;
}

void WDevReportBase::fitToContents()
{
    // Has to come first: it can widen the page, and the loop below compares the groups with the
    // resulting width.
    TTextFit::fit(this);
    // The groups fill the page as the form made them, also where one of them
    // grew.
    for (QWidget *group : groups()) {
        if (group->minimumWidth() != width())
            group->setFixedWidth(width());
    }
    // A page of a fixed size keeps its height only where its rows fit.
    if (maximumHeight() < minimumHeight())
        setMaximumHeight(minimumHeight());
}

void WDevReportBase::buildForm(const TRepRow *table, int count)
{
    QWidget *group = nullptr;
    QList<double> fractions;
    const bool level12 = level == 12;
    // A group goes onto the page when what follows it in the table does.
    const auto closeGroup = [this, &group] {
        // Without an open group this does nothing, so a header followed by a line or a new group
        // adds no group twice.
        if (group)
            addWidget(group);
        group = nullptr;
    };
    for (int i = 0; i < count; ++i) {
        const TRepRow &row = table[i];
        // Both lists grow before any branch can leave the iteration. Otherwise the indexes of rows
        // and values would drift apart and fields would be written to the wrong widgets.
        rows.append(row);
        values.append(nullptr);
        const QString text = row.text ? tr8(row.text) : QString();
        switch (row.kind) {
        case TRepKind::Group:
            // The open group is placed before the new part is made, which keeps the page in table
            // order.
            closeGroup();
            fractions.clear();
            for (int c = 0; c < row.count; ++c)
                fractions << row.fractions[c];
            group = addGroup(fractions);
            continue;
        case TRepKind::Header:
            closeGroup();
            addHeader(text);
            continue;
        case TRepKind::Line:
            closeGroup();
            addLine();
            continue;
        default:
            break;
        }
        // Rows ahead of the first group, or after a header or line with no new group, have nowhere
        // to go and get no widget.
        if (!group)
            continue;
        if (row.kind == TRepKind::Title) {
            if (level12 || !(row.flags & RepLevel12))
                addTitle(group, text);
            continue;
        }
        QWidget *value = row.kind == TRepKind::Heading ? nullptr : makeValue(row, group, fractions);
        values.last() = value;
        // Key 0 means no key and is not stored. If two rows share a key, the later one replaces
        // the earlier in the hash.
        if (value && row.key)
            keyed.insert(row.key, value);
        // Below level 12 the widget still exists, is found by its key and is filled by showRows.
        // It is hidden and left out of the grid, so it takes up no row.
        if (!level12 && (row.flags & RepLevel12)) {
            if (value)
                value->hide();
            continue;
        }
        const bool centred = row.flags & RepCentred;
        // A centred row skips this branch even in column 0, because it needs its alignment passed
        // cell by cell.
        if (row.column == 0 && !centred) {
            if (row.flags & RepSpan)
                addPairRow(group, text, value, nullptr);
            else
                addRow(group, text, value);
            continue;
        }
        // Cells of their own: a caption in column 0 opens the row.
        const Qt::Alignment alignment = centred ? Qt::AlignCenter : Qt::AlignLeft;
        // In column 0 the caption is added even when empty, since it opens the grid row that the
        // value then joins. In a later column an empty caption is left out. With column 2 the
        // caption goes to 2 and the value to 3.
        if (!text.isEmpty() || row.column == 0)
            addCell(group, row.column,
                    qobject_cast<QLabel *>(value) ? WDevPage::newCaption(text, group)
                                                  : new QLabel(text, group),
                    alignment);
        if (value)
            addCell(group, row.column + 1, value, alignment);
    }
    // Nothing follows the last group in the table, so it is placed here, before the fit measures
    // the whole page.
    closeGroup();
    fitToContents();
}

QWidget *WDevReportBase::makeValue(const TRepRow &row, QWidget *group,
                                   const QList<double> &fractions)
{
    const double width = valueWidth(fractions, contentsRect().width());
    switch (row.kind) {
    case TRepKind::Bar: {
        auto *bar = new WReportBar(group);
        initBar(bar, width);
        return bar;
    }
    case TRepKind::Leds:
    case TRepKind::BitLeds: {
        // Without a width of its own a cell takes an eighth of the value columns: a width of 118
        // gives 14.75.
        const double cell = row.cell > 0 ? row.cell : width / 8;
        auto *leds = new WGraphicsLed(group, cell, LedHeight, row.count, row.flags & RepNumbered);
        return leds;
    }
    default: {
        auto *label = new QLabel(group);
        // As wide as the widest text the field can show (or the page's code
        // puts into it), so that a value arriving later never squeezes the
        // captions.
        if (row.widestText) {
            label->setText(tr8(row.widestText));
            label->setMinimumWidth(label->sizeHint().width());
        } else if (row.hasField()) {
            int widest = 0;
            if (row.kind == TRepKind::State) {
                // Runs one step past the list so that the text for unlisted values is measured
                // too; a null text counts as "-".
                for (int s = 0; row.states && s <= row.states->count; ++s) {
                    const char *text
                        = s < row.states->count ? row.states->items[s].text : row.states->other;
                    label->setText(text ? tr8(text) : FirstText);
                    widest = qMax(widest, label->sizeHint().width());
                }
            } else {
                // A record of all one bits, long enough for both fields of the row, stands in for
                // real data. An unsigned 32-bit number then shows as 4294967295, its ten-digit
                // maximum. The widget is passed to showRow directly because buildForm has not
                // stored it in values yet.
                const QByteArray ones(fieldEnd(row), '\xff');
                showRow(row, label, reinterpret_cast<const uchar *>(ones.constData()));
                widest = label->sizeHint().width();
            }
            label->setMinimumWidth(widest);
        }
        // Replaces the measuring text, which would otherwise stay visible until the first record.
        label->setText(FirstText);
        return label;
    }
    }
}

void WDevReportBase::showRows(const uchar *record, int source)
{
    // A null record leaves the values on screen as they are.
    if (!record)
        return;
    for (int i = 0; i < rows.size(); ++i) {
        const TRepRow &row = rows.at(i);
        // Rows of other sources keep their text, so a page can feed its records one at a time. No
        // length is passed in: the record must hold at least fieldExtent(source) bytes.
        if (row.hasField() && row.source == source && values.at(i))
            showRow(row, values.at(i), record);
    }
}

void WDevReportBase::showRow(const TRepRow &row, QWidget *widget, const uchar *record)
{
    // Handled before the common read because each LED has its own byte and bit. The casts in this
    // method rely on makeValue having chosen the widget by the same kind.
    if (row.kind == TRepKind::BitLeds) {
        auto *leds = static_cast<WGraphicsLed *>(widget);
        for (int n = 0; n < row.count; ++n)
            leds->setLed(uchar(n), (record[row.bits[n].at] >> row.bits[n].bit) & 1u);
        return;
    }
    const bool be = row.flags & RepBigEndian;
    const quint32 value = TReportText::word(record, row.at, fieldWidth(row), be);
    if (row.kind == TRepKind::Bar) {
        const quint32 size = TReportText::word(record, row.arg, row.width, be);
        // A size of 0 is turned into 0 here, which empties the bar; the -1 from percent() would
        // leave the old value standing.
        setBar(static_cast<QProgressBar *>(widget), size == 0 ? 0 : TReportText::percent(value, size));
        return;
    }
    if (row.kind == TRepKind::Leds) {
        auto *leds = static_cast<WGraphicsLed *>(widget);
        for (int n = 0; n < leds->count(); ++n) {
            const int bit = row.arg + n;
            // LED 3 of a row whose first bit is 8 shows bit 11. Positions from 32 up stay dark, as
            // shifting a 32-bit value that far is undefined.
            leds->setLed(uchar(n), bit < 32 && ((value >> bit) & 1u));
        }
        return;
    }
    QString text;
    switch (row.kind) {
    case TRepKind::Number:
        text = TReportText::number(value);
        break;
    case TRepKind::Hundreds:
        // In 64 bits: the product of a 32-bit field does not fit 32.
        text = QString::number(quint64(value) * 100u);
        break;
    case TRepKind::Hex:
        text = TReportText::hex(value);
        break;
    case TRepKind::HexTag:
        text = TReportText::hexTag(value, TReportText::word(record, row.arg, row.width, be));
        break;
    case TRepKind::Ip:
        text = TReportText::ipv4(value);
        break;
    case TRepKind::IpPort:
        text = TReportText::ipv4Port(value, TReportText::word(record, row.arg, row.width, be));
        break;
    case TRepKind::Pair:
        text = TReportText::number(value) + QLatin1Char('/')
            + TReportText::number(TReportText::word(record, row.arg, row.width, be));
        break;
    case TRepKind::Mac:
        // Mac and Latin1 take their bytes from the record again, since the value read above holds
        // at most four of them.
        text = TReportText::mac(record + row.at);
        break;
    case TRepKind::Latin1:
        text = TReportText::latin1(record + row.at, row.width);
        break;
    case TRepKind::Fixed16:
        text = TReportText::fixed16(value);
        break;
    case TRepKind::Fixed16Ms:
        text = TReportText::fixed16Ms(value);
        break;
    case TRepKind::Percent256:
        text = TReportText::percent256(value);
        break;
    case TRepKind::Volt:
        text = TReportText::volt(quint16(value));
        break;
    case TRepKind::Temperature:
        // The cast restores the sign: 0xFFFFFF80 becomes -128 and shows as -0.50.
        text = TReportText::temperature(qint32(value));
        break;
    case TRepKind::TimerMs:
        text = TReportText::timerMs(value);
        break;
    case TRepKind::TimerSec:
        text = TReportText::timerSec(value);
        break;
    case TRepKind::State: {
        // Starts with the text for unlisted values and is overwritten by a match. The search runs
        // to the end, so the last of two equal entries wins.
        const char *state = row.states ? row.states->other : nullptr;
        for (int s = 0; row.states && s < row.states->count; ++s) {
            if (row.states->items[s].value == value)
                state = row.states->items[s].text;
        }
        text = state ? tr8(state) : FirstText;
        break;
    }
    default: // a label of the page's own
        // Returns before setText, so a label the page fills itself keeps its text when a record
        // arrives.
        return;
    }
    static_cast<QLabel *>(widget)->setText(text);
}
