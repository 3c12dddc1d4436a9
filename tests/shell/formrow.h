#ifndef FORMROW_H
#define FORMROW_H

#include <QGridLayout>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QWidget>

// Finds a form's control by its row label: the widget in column 1 of the grid
// row whose label in column 0 reads text. Null when there is no such row.
template<typename T>
T *controlFor(QWidget *root, const QString &text)
{
    const QList<QLabel *> labels = root->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->text() != text || !label->parentWidget())
            continue;
        auto *grid = qobject_cast<QGridLayout *>(label->parentWidget()->layout());
        const int index = grid ? grid->indexOf(label) : -1;
        if (index < 0)
            continue;
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        QLayoutItem *item = grid->itemAtPosition(row, 1);
        if (item && item->widget())
            return qobject_cast<T *>(item->widget());
    }
    return nullptr;
}

// Clicks the push button with the text.
inline void clickButton(QWidget *root, const char *text)
{
    const QList<QPushButton *> buttons = root->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->text() == QString::fromUtf8(text))
            button->click();
    }
}

#endif // FORMROW_H
