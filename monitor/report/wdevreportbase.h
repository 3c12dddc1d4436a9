#ifndef WDEVREPORTBASE_H
#define WDEVREPORTBASE_H

#include "monitor/report/treportrow.h"

#include <QHash>
#include <QList>
#include <QVector>
#include <QWidget>

class QLabel;
class QProgressBar;
class WGraphicsLed;

// What the two report page bases share: the page layout, the row operations
// and the form built from a table of rows (treportrow.h).
class WDevReportBase : public QWidget
{
    Q_OBJECT

public:
    int serviceLevel() const { return level; }

    // The row operations a page builds its form with.
    QWidget *addGroup(const QList<double> &fractions);
    void addRow(QWidget *group, const QString &text, QWidget *widget);
    void addCell(QWidget *group, int column, QWidget *widget, Qt::Alignment alignment);
    // A row of a three-column group: the caption in column 0, the two values
    // in columns 1 and 2, or one value across both.
    void addPairRow(QWidget *group, const QString &text, QWidget *first, QWidget *second);
    void addTitle(QWidget *group, const QString &text);
    static void initBar(QProgressBar *bar, double width);
    void addHeader(const QString &text);
    void addLine();
    void addWidget(QWidget *widget);
    void removeWidget(QWidget *widget);

    // The widgets of the table's rows, by key; null for a key no row has.
    QLabel *label(int key) const;
    QProgressBar *bar(int key) const;
    WGraphicsLed *leds(int key) const;

    // The first byte after the last field the table reads from a record.
    int fieldExtent(int source = 0) const;

    // A value outside 0-100 (or -1: none) leaves the bar as it was.
    static void setBar(QProgressBar *bar, qint64 value);

protected:
    WDevReportBase(QWidget *parent, int level);

    // Builds the form of the rows in table order: a group takes the rows
    // after it and goes onto the page when a header, a line or another group
    // follows it, or at the end.
    void buildForm(const TRepRow *rows, int count);
    template<int N>
    void buildForm(const TRepRow (&rows)[N])
    {
        buildForm(rows, N);
    }

    // Shows the fields of one record: every row of the source that names a
    // field.
    void showRows(const uchar *record, int source = 0);
    // Shows one row's field of a record in its widget.
    void showRow(const TRepRow &row, QWidget *widget, const uchar *record);

    // Where the desktop's font needs more room than the column fractions give,
    // the columns, the groups and the page grow by the kit's text rule
    // (TTextFit), height included, so no text is cut; the groups keep the
    // page's width. Every value label is already as wide as its widest text,
    // so the records that follow never need more: buildForm calls it once, at
    // its end, and a page calls it again where a record adds rows of its own.
    void fitToContents();

private:
    // The groups, in layout order.
    QList<QWidget *> groups() const;
    QWidget *makeValue(const TRepRow &row, QWidget *group, const QList<double> &fractions);

    int level;
    QVector<TRepRow> rows;
    QVector<QWidget *> values; // one per row, null for layout rows
    QHash<int, QWidget *> keyed;
};

#endif // WDEVREPORTBASE_H
