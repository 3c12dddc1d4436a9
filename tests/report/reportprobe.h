#ifndef REPORTPROBE_H
#define REPORTPROBE_H

// Reading a report page as its user does: a value is found by the caption of
// its row, and where a caption repeats, under the title or heading of its
// section. Rows that are not placed (level rules) are not found.
//
//   reportText(page, tr8("Время работы, сек.:"), tr8("Процессор MCU"))  -> "42"
//   reportBar(page, tr8("Загрузка RAM, %:"))                            -> 25
//   reportLeds(page, tr8("Статус памяти, RAM | CCM:"))                  -> {true, false}

#include "monitor/report/wgraphicsled.h"

#include <QGridLayout>
#include <QLabel>
#include <QList>
#include <QProgressBar>
#include <QTextDocumentFragment>
#include <QWidget>

namespace ReportProbe {

// What a label shows (rich text as plain text).
inline QString shown(const QLabel *label)
{
    return QTextDocumentFragment::fromHtml(label->text()).toPlainText();
}

inline QString cellText(QGridLayout *grid, int row, int column)
{
    QLayoutItem *item = grid->itemAtPosition(row, column);
    auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
    return label ? shown(label) : QString();
}

// The groups of a page in layout order.
inline QList<QGridLayout *> grids(QWidget *page)
{
    QList<QGridLayout *> out;
    QLayout *box = page->layout();
    for (int i = 0; box && i < box->count(); ++i) {
        QWidget *w = box->itemAt(i)->widget();
        if (auto *grid = w ? qobject_cast<QGridLayout *>(w->layout()) : nullptr)
            out << grid;
    }
    return out;
}

// The widget right of the caption, in the section under `under` (any
// section when empty). A section heading in column c holds the captions from
// column c on (side-by-side sections).
inline QWidget *valueFor(QWidget *page, const QString &caption, const QString &under = QString())
{
    int section = under.isEmpty() ? 0 : -1; // the first column of the section
    for (QGridLayout *grid : grids(page)) {
        for (int r = 0; r < grid->rowCount(); ++r) {
            bool heading = false;
            for (int c = 0; !under.isEmpty() && !heading && c < grid->columnCount(); ++c) {
                if (cellText(grid, r, c) == under) {
                    section = c;
                    heading = true;
                }
            }
            for (int c = qMax(section, 0); !heading && section >= 0 && c + 1 < grid->columnCount();
                 ++c) {
                if (cellText(grid, r, c) != caption)
                    continue;
                QLayoutItem *item = grid->itemAtPosition(r, c + 1);
                return item ? item->widget() : nullptr;
            }
        }
    }
    return nullptr;
}

// The text of a value label; a null string when there is no such row.
inline QString reportText(QWidget *page, const QString &caption, const QString &under = QString())
{
    auto *label = qobject_cast<QLabel *>(valueFor(page, caption, under));
    return label ? label->text() : QString();
}

// A bar's value; -1 when there is no such row.
inline int reportBar(QWidget *page, const QString &caption, const QString &under = QString())
{
    auto *bar = qobject_cast<QProgressBar *>(valueFor(page, caption, under));
    return bar ? bar->value() : -1;
}

// The LEDs of a row, first LED first; empty when there is no such row.
inline QList<bool> reportLeds(QWidget *page, const QString &caption,
                              const QString &under = QString())
{
    QList<bool> out;
    if (auto *leds = dynamic_cast<WGraphicsLed *>(valueFor(page, caption, under))) {
        for (int i = 0; i < leds->count(); ++i)
            out << leds->isOn(uchar(i));
    }
    return out;
}

// The second value of a pair: the label right of the first value; a null
// string when there is none.
inline QString reportSecond(QWidget *page, const QString &caption, const QString &under = QString())
{
    QWidget *first = valueFor(page, caption, under);
    auto *grid = first ? qobject_cast<QGridLayout *>(first->parentWidget()->layout()) : nullptr;
    if (!grid)
        return QString();
    int row, column, rows, columns;
    grid->getItemPosition(grid->indexOf(first), &row, &column, &rows, &columns);
    QLayoutItem *item = grid->itemAtPosition(row, column + 1);
    auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
    return label ? label->text() : QString();
}

// The captions (and titles) of the rows a user sees, top to bottom.
inline QStringList reportRows(QWidget *page)
{
    QStringList out;
    for (QGridLayout *grid : grids(page)) {
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QString text = cellText(grid, r, 0);
            if (!text.isEmpty())
                out << text;
        }
    }
    return out;
}

} // namespace ReportProbe

#endif // REPORTPROBE_H
