#ifndef WDEVREPORTTABLEPAGE_H
#define WDEVREPORTTABLEPAGE_H

#include "monitor/report/wdevreportpage.h"

#include <QMap>
#include <QVector>

class QGridLayout;
class QLabel;

// A report page with a table whose rows come and go with the record (the ARP
// table, the DNS cache): a header, then one row of labels per entry in use,
// entry n in grid row n + 1, and the table exactly as tall as its rows. The
// columns are rows of the kit: a column's text is its header and its field is
// read from the entry; a column without a field shows the row's number, 1 up.
class WDevReportTablePage : public WDevReportPage
{
    Q_OBJECT

public:
    typedef QVector<QLabel *> TRowLabels; // by column

    // Places the row of entry index when it is not placed yet and returns its
    // labels; none for an index past the table.
    TRowLabels showRow(int index);
    // Takes a placed row out of the table; its labels keep their texts.
    void hideRow(int index);

    QWidget *table() const { return group; }
    int shownRows() const { return placed.size(); }
    TRowLabels rowLabels(int index) const { return rows.value(index); }

protected:
    WDevReportTablePage(QWidget *parent, int level);

    // Builds the table, header alone, below what the page holds so far.
    void buildTable(const QList<double> &fractions, const TRepRow *columns, int count,
                    int rowCount);
    template<int N>
    void buildTable(const double (&fractions)[N], const TRepRow (&columns)[N], int rowCount)
    {
        QList<double> list;
        for (double f : fractions)
            list << f;
        buildTable(list, columns, N, rowCount);
    }

    // Rows 0 to used - 1 show the entries, `stride` bytes apart from
    // `entries`; the later rows are taken out. A count past the table shows
    // every row and reads no entry beyond the last.
    void showEntries(const uchar *entries, int used, int stride);

private:
    void fitTable();

    QWidget *group = nullptr;
    QGridLayout *grid = nullptr;
    QVector<TRepRow> columns;
    QVector<TRowLabels> rows;
    QMap<int, TRowLabels> placed; // the rows in the grid, by entry
};

#endif // WDEVREPORTTABLEPAGE_H
