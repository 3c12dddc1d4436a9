#ifndef DRAWNWHOLE_H
#define DRAWNWHOLE_H

// How a widget test finds a cut text from the pixels the widget draws: a
// combo box's items, in the box and in its opened list, a line edit's text,
// a group box's title, the lines of a label that wraps, and a window's title
// in its title bar.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPalette>
#include <QStringList>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStyleOptionTitleBar>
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

    // A group box's title and the indicator of a checkable one, drawn by the
    // box's style in the box's rectangle.
    bool groupTitle(QGroupBox *group)
    {
        QStyleOptionGroupBox option;
        (group->*(&OpenGroupBox::initStyleOption))(&option);
        option.subControls &= QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxCheckBox;
        const QString key = keyOf(QStringLiteral("group"), group->font(), group->title(),
                                  group->size(), int(option.subControls) * 2 + group->isChecked());
        return verdict(key, [&] {
            return whole(group->size(), group->fontMetrics().horizontalAdvance(group->title()),
                         [&](const QSize &size) {
                             option.rect = QRect(QPoint(0, 0), size);
                             return ink(size, [&](QPainter &painter) {
                                 painter.setFont(group->font());
                                 group->style()->drawComplexControl(QStyle::CC_GroupBox, &option,
                                                                    &painter, group);
                             });
                         });
        });
    }

    // The lines of a label that wraps its text, drawn by a label of the same
    // font, frame, margins and alignment as large as this one, and as one as
    // wide but with room below: the same lines, every one of them whole.
    bool wrapped(QLabel *label)
    {
        const QString text = label->text();
        if (text.isEmpty())
            return true;
        const QString key = keyOf(QStringLiteral("wrapped"), label->font(), text, label->size(),
                                  int(label->alignment()) * 64 + label->margin());
        return verdict(key, [&] {
            const auto inkAt = [&](const QSize &size) {
                QLabel copy(text);
                copy.setFont(label->font());
                copy.setWordWrap(true);
                copy.setFrameStyle(label->frameStyle());
                copy.setContentsMargins(label->contentsMargins());
                copy.setMargin(label->margin());
                copy.setIndent(label->indent());
                copy.setAlignment(label->alignment());
                copy.setTextFormat(label->textFormat());
                copy.setFixedSize(size);
                return ink(size, [&](QPainter &painter) {
                    copy.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
                });
            };
            const QSize room = label->size();
            return inkAt(QSize(room.width(), room.height() * 4 + 40)) - inkAt(room) < FullPixel;
        });
    }

    // A window's title as its title bar shows it: the window elides it to the
    // label the style gives it, and the style draws what it is handed in that
    // label. Drawn in a title bar of the window's width and in a much wider
    // one, without the bar's colours, the label holds as much ink.
    bool title(QMdiSubWindow *window)
    {
        const QString text = window->windowTitle();
        if (text.isEmpty())
            return true;
        const QFont font = QApplication::font("QMdiSubWindowTitleBar");
        const QString key = keyOf(QStringLiteral("title"), font, text, window->size(),
                                  int(quintptr(window->style())));
        return verdict(key, [&] {
            const QFontMetrics metrics(font);
            const auto inkAt = [&](int width) {
                QStyleOptionTitleBar option;
                option.initFrom(window);
                option.state &= ~QStyle::State_Active;
                option.subControls = QStyle::SC_All;
                option.titleBarFlags = window->windowFlags();
                option.titleBarState = int(window->windowState());
                option.fontMetrics = metrics;
                option.text = text;
                QPalette palette;
                for (int role = 0; role < QPalette::NColorRoles; ++role)
                    palette.setColor(QPalette::ColorRole(role), Qt::transparent);
                for (QPalette::ColorRole role :
                     {QPalette::Text, QPalette::WindowText, QPalette::HighlightedText})
                    palette.setColor(role, Qt::black);
                option.palette = palette;
                const QStyle *style = window->style();
                const int border
                    = style->styleHint(QStyle::SH_TitleBar_NoBorder, &option, window) ? 0 : 4;
                const int height = style->pixelMetric(QStyle::PM_TitleBarHeight, &option, window);
                option.rect = QRect(border, border, width - 2 * border, height - border);
                const QRect label = style->subControlRect(QStyle::CC_TitleBar, &option,
                                                          QStyle::SC_TitleBarLabel, window);
                option.text = metrics.elidedText(text, Qt::ElideRight, label.width());
                return ink(QSize(width, height), [&](QPainter &painter) {
                    painter.setFont(font);
                    painter.setClipRect(label);
                    style->drawComplexControl(QStyle::CC_TitleBar, &option, &painter, window);
                });
            };
            return inkAt(window->width() + metrics.horizontalAdvance(text) + 200)
                - inkAt(window->width())
                < FullPixel;
        });
    }

private:
    struct OpenGroupBox : QGroupBox
    {
        using QGroupBox::initStyleOption;
    };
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
