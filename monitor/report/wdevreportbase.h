#ifndef WDEVREPORTBASE_H
#define WDEVREPORTBASE_H

#include "monitor/report/treportrow.h"

#include <QHash>
#include <QList>
#include <QVector>
#include <QWidget>

class QGridLayout;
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

    // What the page's texts need: its groups' widest row, its rows' height.
    QSize neededSize() const;
    // Where the desktop's font needs more room than the page was given, the
    // page and its groups grow to that size, so no text is cut. Never
    // shrinks. The windows call it after each record; buildForm at its end.
    void fitContents();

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

private:
    // What the texts of a group need: each column's widest text, the
    // margins and spacing, and the whole row's width.
    struct TGridNeed
    {
        QVector<int> texts;
        int extra = 0;
        int width = 0;
    };
    static TGridNeed gridNeed(QGridLayout *grid);
    QList<QGridLayout *> grids() const;

    QWidget *makeValue(const TRepRow &row, QWidget *group, const QList<double> &fractions);
    void showRow(const TRepRow &row, QWidget *widget, const uchar *record);

    int level;
    QVector<TRepRow> rows;
    QVector<QWidget *> values; // one per row, null for layout rows
    QHash<int, QWidget *> keyed;
    QHash<QWidget *, QVector<int>> designed; // each group's column widths as the form made them
};

#endif // WDEVREPORTBASE_H
