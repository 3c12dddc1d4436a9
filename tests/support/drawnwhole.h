#ifndef DRAWNWHOLE_H
#define DRAWNWHOLE_H

// How a widget test finds a cut text from the pixels the widget draws: a
// combo box's items, in the box and in its opened list, and a line edit's
// text.

#include <QAbstractItemView>
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QStringList>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QVector>

// A combo box's list as it is opened: what its view hands the delegate for
// an item (the view's own options) and each item's room in it: the
// viewport's width (what a scroll bar leaves), which the list paints a row
// in even where it reckons the row wider, and the row's height. The offscreen
// platform's notes on the popup it cannot raise or grab the keyboard for are
// no warnings of the page's.
struct OpenedList
{
    QStyleOptionViewItem option;
    QVector<QSize> rooms;
};

inline OpenedList openedList(QComboBox *combo)
{
    struct OpenView : QAbstractItemView
    {
        using QAbstractItemView::viewOptions;
    };
    static QtMessageHandler outer = nullptr;
    outer = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (!message.startsWith(QLatin1String("This plugin does not support")) && outer)
                outer(type, context, message);
        });
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    OpenedList list;
    list.option = (view->*(&OpenView::viewOptions))();
    const int width = view->viewport()->width();
    for (int i = 0; i < combo->count(); ++i)
        list.rooms << QSize(
            width, view->visualRect(combo->model()->index(i, combo->modelColumn())).height());
    combo->hidePopup();
    qInstallMessageHandler(outer);
    return list;
}

// Whether a text is drawn whole, from the pixels: drawn into the room the
// control gives it, it leaves as much ink as drawn with room to spare (wider
// by the text and 40 pixels taller, so that a centred line keeps its place),
// but for less than one pixel's worth that the edges of glyphs may differ by.
// The verdicts are kept per font, text and room: states repeat them.
class DrawnWhole
{
public:
    // An item of a combo box, drawn by the box's style as the current one.
    // A style may draw a disabled item etched: its text again in the light
    // colour a pixel lower and to the right, clipped to the field. That copy
    // is no part of the text and is drawn in no colour here.
    bool item(QComboBox *combo, int index)
    {
        QStyleOptionComboBox option;
        (combo->*(&OpenCombo::initStyleOption))(&option);
        option.currentText = combo->itemText(index);
        option.currentIcon = combo->itemIcon(index);
        option.palette.setColor(QPalette::Light, Qt::transparent);
        const QString key = keyOf(QStringLiteral("combo"), combo->font(), option.currentText,
                                  combo->size(), option.currentIcon.isNull() ? 0 : 1);
        return verdict(key, [&] {
            return whole(combo->size(), combo->fontMetrics().horizontalAdvance(option.currentText),
                         [&](const QSize &size) {
                             option.rect = QRect(QPoint(0, 0), size);
                             return ink(size, [&](QPainter &painter) {
                                 painter.setFont(combo->font());
                                 combo->style()->drawControl(QStyle::CE_ComboBoxLabel, &option,
                                                             &painter, combo);
                             });
                         });
        });
    }

    // An item of a combo box's list, drawn by the list's delegate as the
    // opened list hands it over, into its room there: the same as drawn in
    // a wider room, in the part the room covers (the list paints its whole
    // row).
    bool listItem(QComboBox *combo, int index, const OpenedList &list)
    {
        const QSize room = list.rooms.at(index);
        const QString key = keyOf(QStringLiteral("list"), combo->font(), combo->itemText(index),
                                  room, int(quintptr(combo->style())));
        return verdict(key, [&] {
            const auto drawn = [&](const QSize &size) {
                QImage image(size, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                QPainter painter(&image);
                QStyleOptionViewItem option = list.option;
                option.rect = QRect(QPoint(0, 0), size);
                combo->view()->itemDelegate()->paint(
                    &painter, option, combo->model()->index(index, combo->modelColumn()));
                return image;
            };
            const int spare = combo->fontMetrics().horizontalAdvance(combo->itemText(index)) * 2;
            const QImage wide = drawn(QSize(room.width() + spare + 40, room.height()));
            return drawn(room) == wide.copy(QRect(QPoint(0, 0), room));
        });
    }

    // The items a combo box's list cuts, each with the room it gives them.
    // Kept for what they depend on: states repeat them.
    QStringList listCuts(QComboBox *combo)
    {
        if (combo->count() == 0)
            return {};
        const QAbstractItemView *made = combo->findChild<QAbstractItemView *>();
        quint64 key = qHash(combo->font().key());
        for (quint64 part :
             {quint64(combo->width()), quint64(combo->height()),
              quint64(made ? made->minimumWidth() + 1 : 0), quint64(quintptr(combo->style()))})
            key = key * 1000003 + part;
        for (int i = 0; i < combo->count(); ++i)
            key = key * 1000003 + qHash(combo->itemText(i));
        auto it = lists.constFind(key);
        if (it == lists.constEnd()) {
            const OpenedList list = openedList(combo);
            QStringList cut;
            for (int i = 0; i < combo->count(); ++i) {
                if (!listItem(combo, i, list))
                    cut << QStringLiteral("\"%1\" (%2 x %3)")
                               .arg(combo->itemText(i))
                               .arg(list.rooms.at(i).width())
                               .arg(list.rooms.at(i).height());
            }
            it = lists.insert(key, cut);
        }
        return it.value();
    }

    // A line edit's text as it shows it, drawn by an edit of the same font
    // and alignment whose whole is the room the edit draws its text in.
    bool field(QLineEdit *edit)
    {
        const QString text = edit->displayText();
        if (text.isEmpty())
            return true;
        QStyleOptionFrame option;
        (edit->*(&OpenLineEdit::initStyleOption))(&option);
        const QSize room = edit->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                               .marginsRemoved(edit->textMargins())
                               .size();
        const QString key
            = keyOf(QStringLiteral("edit"), edit->font(), text, room, int(edit->alignment()));
        return verdict(key, [&] {
            return whole(room, edit->fontMetrics().horizontalAdvance(text), [&](const QSize &size) {
                QLineEdit copy(text);
                copy.setFrame(false);
                copy.setFont(edit->font());
                copy.setAlignment(edit->alignment());
                copy.setFixedSize(size);
                QPalette palette = copy.palette();
                palette.setColor(QPalette::Base, Qt::transparent);
                copy.setPalette(palette);
                return ink(size, [&](QPainter &painter) {
                    copy.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
                });
            });
        });
    }

private:
    struct OpenCombo : QComboBox
    {
        using QComboBox::initStyleOption;
    };
    struct OpenLineEdit : QLineEdit
    {
        using QLineEdit::initStyleOption;
    };

    static QString keyOf(const QString &kind, const QFont &font, const QString &text,
                         const QSize &size, int detail)
    {
        return QStringLiteral("%1|%2|%3x%4|%5|%6")
            .arg(kind, font.key())
            .arg(size.width())
            .arg(size.height())
            .arg(detail)
            .arg(text);
    }

    static const int FullPixel = 255;

    template<typename Draw>
    static qint64 ink(const QSize &size, Draw draw)
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            draw(painter);
        }
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                sum += qAlpha(line[x]);
        }
        return sum;
    }

    template<typename Ink>
    static bool whole(const QSize &room, int textWidth, Ink inkAt)
    {
        const QSize spare(room.width() + textWidth, room.height() + 40);
        return inkAt(spare) - inkAt(room) < FullPixel;
    }

    template<typename Judge>
    bool verdict(const QString &key, Judge judge)
    {
        auto it = verdicts.constFind(key);
        if (it == verdicts.constEnd())
            it = verdicts.insert(key, judge());
        return it.value();
    }

    QHash<QString, bool> verdicts;
    QHash<quint64, QStringList> lists;
};

inline DrawnWhole &drawnWhole()
{
    static DrawnWhole whole;
    return whole;
}

#endif // DRAWNWHOLE_H
