#ifndef CAPTIONGAP_H
#define CAPTIONGAP_H

// Captions that run into the values beside them: in a grid, a caption (a
// plain label, not centred in its cell as a column's heading is) followed in
// the next column of its row by a value shown as bare text, which starts less
// than a space (in the caption's font) after the caption's text ends, as the
// two are drawn: the two would read as one. (A control beside a caption has a
// frame of its own between them.)

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

namespace captiongap {

// Where a label's text starts and ends as it draws it on one line.
inline QPair<int, int> textSpan(const QLabel *label)
{
    const QRect room = label->contentsRect();
    const int advance = label->fontMetrics().horizontalAdvance(label->text());
    const Qt::Alignment along = label->alignment() & Qt::AlignHorizontal_Mask;
    int start = room.left();
    if (along & Qt::AlignRight)
        start = room.right() + 1 - advance;
    else if (along & Qt::AlignHCenter)
        start = room.left() + (room.width() - advance) / 2;
    return {label->x() + start, label->x() + start + advance};
}

inline bool plainCaption(const QLabel *label)
{
    return !label->text().isEmpty() && !label->wordWrap() && label->pixmap() == nullptr
        && label->textFormat() != Qt::RichText
        && !(label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

} // namespace captiongap

inline QStringList captionsRunTogether(QWidget *root)
{
    using namespace captiongap;
    QStringList out;
    for (QGridLayout *grid : root->findChildren<QGridLayout *>()) {
        const QWidget *owner = grid->parentWidget();
        if (!owner || !owner->isVisible())
            continue;
        for (int i = 0; i < grid->count(); ++i) {
            auto *caption = qobject_cast<QLabel *>(grid->itemAt(i)->widget());
            if (!caption || !caption->isVisible() || !plainCaption(caption)
                || (grid->itemAt(i)->alignment() & Qt::AlignHCenter))
                continue;
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            QLayoutItem *next = grid->itemAtPosition(row, column + columnSpan);
            auto *value = qobject_cast<QLabel *>(next ? next->widget() : nullptr);
            if (!value || !value->isVisible() || !plainCaption(value))
                continue;
            const int start = textSpan(value).first;
            const int end = textSpan(caption).second;
            const int space = caption->fontMetrics().horizontalAdvance(QLatin1Char(' '));
            if (start - end < space)
                out << QStringLiteral("\"%1\" runs into what follows it (%2 px, a space is %3)")
                           .arg(caption->text())
                           .arg(start - end)
                           .arg(space);
        }
    }
    return out;
}

#endif // CAPTIONGAP_H
