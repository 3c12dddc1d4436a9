#include "wdevreporttablepage.h"

#include "kit/ttexts.h"

#include <QGridLayout>
#include <QLabel>

namespace {
const int RowHeight = 18;
}

WDevReportTablePage::WDevReportTablePage(QWidget *parent, int level)
    : WDevReportPage(parent, level)
{
}

void WDevReportTablePage::buildTable(const QList<double> &fractions, const TRepRow *table,
                                     int count, int rowCount)
{
    group = addGroup(fractions);
    grid = qobject_cast<QGridLayout *>(group->layout());
    // The fractions share the table's width as stretch factors rather than
    // as minimum widths: a column whose text needs more than its share in
    // the desktop's font takes it from the others' spare room, and no cell
    // is cut.
    for (int c = 0; c < fractions.size(); ++c) {
        grid->setColumnMinimumWidth(c, 0);
        grid->setColumnStretch(c, qRound(fractions.at(c) * 1000));
    }
    for (int c = 0; c < count; ++c) {
        columns.append(table[c]);
        auto *header = new QLabel(table[c].text ? tr8(table[c].text) : QString(), group);
        grid->addWidget(header, 0, c, Qt::AlignCenter);
    }
    grid->setRowMinimumHeight(0, RowHeight);
    grid->invalidate();
    group->setMinimumHeight(group->sizeHint().height());

    for (int n = 0; n < rowCount; ++n) {
        TRowLabels labels;
        for (const TRepRow &column : qAsConst(columns)) {
            auto *label = new QLabel(column.hasField() ? QStringLiteral("-") : QString::number(n + 1),
                                     group);
            label->hide();
            labels.append(label);
        }
        rows.append(labels);
    }
    addWidget(group);
}

WDevReportTablePage::TRowLabels WDevReportTablePage::showRow(int index)
{
    const auto it = placed.constFind(index);
    if (it != placed.constEnd())
        return it.value();
    if (!grid || index < 0 || index >= rows.size())
        return TRowLabels();
    // Rows are placed from entry 0 up, so entry n lands in grid row n + 1.
    const int at = qMin(index + 1, grid->rowCount());
    const TRowLabels &labels = rows.at(index);
    for (int c = 0; c < labels.size(); ++c) {
        grid->addWidget(labels.at(c), at, c, Qt::AlignCenter);
        labels.at(c)->show();
    }
    grid->setRowMinimumHeight(at, RowHeight);
    fitTable();
    placed.insert(index, labels);
    return labels;
}

void WDevReportTablePage::hideRow(int index)
{
    const auto it = placed.find(index);
    if (it == placed.end())
        return;
    for (QLabel *label : it.value()) {
        const int item = grid->indexOf(label);
        if (item < 0)
            continue;
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(item, &row, &column, &rowSpan, &columnSpan);
        delete grid->takeAt(item);
        label->hide();
        // An empty grid row keeps no height, so the table shrinks.
        grid->setRowMinimumHeight(row, 0);
    }
    placed.erase(it);
    fitTable();
}

void WDevReportTablePage::showEntries(const uchar *entries, int used, int stride)
{
    used = qBound(0, used, int(rows.size()));
    for (int n = 0; n < used; ++n) {
        const TRowLabels labels = showRow(n);
        for (int c = 0; c < labels.size(); ++c) {
            if (columns.at(c).hasField())
                WDevReportBase::showRow(columns.at(c), labels.at(c), entries + n * stride);
        }
    }
    for (int n = used; n < rows.size(); ++n)
        hideRow(n);
}

void WDevReportTablePage::fitTable()
{
    grid->invalidate();
    group->setFixedHeight(group->sizeHint().height());
}
