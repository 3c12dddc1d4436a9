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

#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QLabel>
#include <QList>
#include <QProgressBar>
#include <QTextDocumentFragment>
#include <QWidget>

#include <algorithm>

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

// The widgets right of the caption in its row (a widget across two columns
// once), in the section under `under` (any section when empty).
inline QList<QWidget *> valuesFor(QWidget *page, const QString &caption,
                                  const QString &under = QString())
{
    QList<QWidget *> out;
    bool inSection = under.isEmpty();
    for (QGridLayout *grid : grids(page)) {
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (!under.isEmpty() && cellText(grid, r, 0) == under) {
                inSection = true;
                continue;
            }
            for (int c = 0; inSection && c + 1 < grid->columnCount(); ++c) {
                if (cellText(grid, r, c) != caption)
                    continue;
                for (int v = c + 1; v < grid->columnCount(); ++v) {
                    QLayoutItem *item = grid->itemAtPosition(r, v);
                    if (item && item->widget() && !out.contains(item->widget()))
                        out << item->widget();
                }
                return out;
            }
        }
    }
    return out;
}

// The widget right of the caption.
inline QWidget *valueFor(QWidget *page, const QString &caption, const QString &under = QString())
{
    const QList<QWidget *> values = valuesFor(page, caption, under);
    return values.isEmpty() ? nullptr : values.first();
}

// The first value of the row of a type (the label beside an LED, say).
template<class T>
T *firstValue(QWidget *page, const QString &caption, const QString &under)
{
    for (QWidget *w : valuesFor(page, caption, under)) {
        if (auto *value = dynamic_cast<T *>(w))
            return value;
    }
    return nullptr;
}

// The text of a value label; a null string when there is no such row.
inline QString reportText(QWidget *page, const QString &caption, const QString &under = QString())
{
    auto *label = firstValue<QLabel>(page, caption, under);
    return label ? label->text() : QString();
}

// A bar's value; -1 when there is no such row.
inline int reportBar(QWidget *page, const QString &caption, const QString &under = QString())
{
    auto *bar = firstValue<QProgressBar>(page, caption, under);
    return bar ? bar->value() : -1;
}

// The LEDs of a row, first LED first; empty when there is no such row.
inline QList<bool> reportLeds(QWidget *page, const QString &caption,
                              const QString &under = QString())
{
    QList<bool> out;
    if (auto *leds = firstValue<WGraphicsLed>(page, caption, under)) {
        for (int i = 0; i < leds->count(); ++i)
            out << leds->isOn(uchar(i));
    }
    return out;
}

// The texts drawn over each LED of a row (numbers, pin labels), joined by a
// blank where there are several; empty when there is no such row.
inline QStringList reportLedLabels(QWidget *page, const QString &caption,
                                   const QString &under = QString())
{
    QStringList out;
    auto *leds = firstValue<WGraphicsLed>(page, caption, under);
    if (!leds)
        return out;
    QList<QRectF> circles;
    QList<QGraphicsSimpleTextItem *> texts;
    for (QGraphicsItem *item : leds->scene()->items(Qt::AscendingOrder)) {
        if (auto *circle = dynamic_cast<QGraphicsEllipseItem *>(item))
            circles << circle->mapRectToScene(circle->rect());
        else if (auto *text = dynamic_cast<QGraphicsSimpleTextItem *>(item))
            texts << text;
    }
    std::sort(circles.begin(), circles.end(),
              [](const QRectF &a, const QRectF &b) { return a.left() < b.left(); });
    for (const QRectF &circle : circles) {
        QStringList over;
        for (QGraphicsSimpleTextItem *text : texts) {
            if (circle.contains(text->sceneBoundingRect().center().x(), circle.center().y()))
                over << text->text();
        }
        out << over.join(QLatin1Char(' '));
    }
    return out;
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

// The rows of the table whose header row holds `header`, top to bottom, each
// the texts of its cells left to right; a cell whose label is hidden reads
// "<hidden>", a grid row without cells is an empty row (trailing ones left
// out). Empty when no table has the header.
inline QList<QStringList> reportTable(QWidget *page, const QString &header)
{
    QList<QStringList> out;
    for (QGridLayout *grid : grids(page)) {
        bool found = false;
        for (int c = 0; c < grid->columnCount(); ++c)
            found = found || cellText(grid, 0, c) == header;
        if (!found)
            continue;
        for (int r = 1; r < grid->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->columnCount(); ++c) {
                QLayoutItem *item = grid->itemAtPosition(r, c);
                auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
                if (label)
                    cells << (label->isVisibleTo(page) ? shown(label) : QStringLiteral("<hidden>"));
            }
            out << cells;
        }
        while (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }
    return out;
}

} // namespace ReportProbe

#endif // REPORTPROBE_H
