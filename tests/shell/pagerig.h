#ifndef PAGERIG_H
#define PAGERIG_H

// What the generic page tests share: an image with guards, the host the page
// makers get in place of the main window, a rig of every page row, the byte
// comparisons, and how a cut text is found.

#include "kit/tinvalidinput.h"
#include "kit/tpagekind.h"
#include "kit/tpagerow.h"
#include "kit/ttextfit.h"
#include "kit/wwinsub.h"
#include "layout/timagelayout.h"
#include "link/tdevlink.h"
#include "shell/px920.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QRandomGenerator>
#include <QStringList>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace pagerig {

const int Guard = 64;
const char GuardByte = '\x5A';

// An image with guard bytes on both sides.
struct Image
{
    explicit Image(const QByteArray &content)
        : bytes(QByteArray(Guard, GuardByte) + content + QByteArray(Guard, GuardByte))
    {
    }
    TSection view()
    {
        return TSection(reinterpret_cast<uchar *>(bytes.data()) + Guard, ImageLayout::Image.size);
    }
    QByteArray content() const { return bytes.mid(Guard, ImageLayout::Image.size); }
    bool guardsIntact() const
    {
        return bytes.left(Guard) == QByteArray(Guard, GuardByte)
            && bytes.right(Guard) == QByteArray(Guard, GuardByte);
    }

    QByteArray bytes;
};

inline QByteArray randomImage(quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(ImageLayout::Image.size, '\0');
    for (char &byte : bytes)
        byte = char(random.generate() & 0xFF);
    return bytes;
}

// What the test gives the pages' makers in place of the main window.
class Host : public TPageHost
{
public:
    Host(QWidget *parent, TDevLink *link, const TSection &image, int level)
        : parent(parent)
        , link(link)
        , view(image)
        , level(level)
    {
    }

    QWidget *parentWidget() const override { return parent; }
    int serviceLevel() const override { return level; }
    TDevLink *devLink() const override { return link; }
    TSection image() const override { return view; }
    bool readFirmware(TFirmware, QByteArray &bytes) override
    {
        bytes = QByteArray(4096, '\xFF');
        return true;
    }
    void resetDevice() override { ++resets; }

    int resets = 0;

private:
    QWidget *parent;
    TDevLink *link;
    TSection view;
    int level;
};

// The main window's part: every page row, a parent, a link that is not
// connected, and an area the pages are shown in; the refusals of a save are
// counted in place of the invalid-input box.
class PageRig
{
protected:
    // From initTestCase; false when the area was not shown.
    bool startRig(const QSize &areaSize = QSize(1200, 900))
    {
        registerAllPages(pages);
        parent = std::make_unique<QWidget>();
        link = std::make_unique<TDevLink>(nullptr, 1);
        area = std::make_unique<QMdiArea>();
        area->resize(areaSize);
        area->show();
        setInvalidInputShower([this](QWidget *) { ++refusals; });
        return QTest::qWaitForWindowExposed(area.get());
    }
    void stopRig()
    {
        setInvalidInputShower({});
        area.reset();
        link.reset();
        parent.reset();
    }
    // Builds the page of an id at a level on an image; null when none opens.
    WWinSub *open(int id, int level, Image &image)
    {
        Host host(parent.get(), link.get(), image.view(), level);
        return pages.row(pageKind(id))->maker(host, id);
    }
    // Built as open does, then shown in the area.
    QPointer<WWinSub> show(int id, int level, Image &image)
    {
        QPointer<WWinSub> page = open(id, level, image);
        if (page) {
            area->addSubWindow(page);
            page->show();
        }
        return page;
    }
    // A new configuration: every page with a maker writes its defaults at
    // level 0, in the rows' default order.
    QByteArray newConfiguration()
    {
        Image image(QByteArray(ImageLayout::Image.size, '\0'));
        for (int id : pages.defaultOrder()) {
            if (pages.row(pageKind(id))->maker)
                delete open(id, 0, image);
        }
        return image.content();
    }

    TPageRegistry pages;
    std::unique_ptr<QWidget> parent;
    std::unique_ptr<TDevLink> link;
    std::unique_ptr<QMdiArea> area;
    int refusals = 0;
};

// The bytes of the image that differ, outside the given spans.
inline QList<int> changedOutside(const QByteArray &before, const QByteArray &after,
                                 const QList<TSpan> &spans)
{
    QList<int> changed;
    for (int i = 0; i < before.size(); ++i) {
        if (before.at(i) == after.at(i))
            continue;
        bool inside = false;
        for (const TSpan &span : spans)
            inside = inside || (i >= span.offset && i < span.end());
        if (!inside)
            changed << i;
    }
    return changed;
}

inline QString listed(const QList<int> &offsets)
{
    QStringList shown;
    for (int offset : offsets.mid(0, 8))
        shown << QString::number(offset);
    return shown.join(QStringLiteral(", "))
        + (offsets.size() > 8 ? QStringLiteral(" ...") : QString());
}

inline QString kindName(int id)
{
    return QStringLiteral("kind %1 index %2").arg(pageKind(id)).arg(pageIndex(id));
}

// A control with a text (a label, a button, a combo or spin box, a line edit).
inline bool hasText(const QWidget *widget)
{
    return qobject_cast<const QLabel *>(widget) || qobject_cast<const QAbstractButton *>(widget)
        || qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QLineEdit *>(widget);
}

// What a control shows, to name it in a failure.
inline QString shownText(const QWidget *widget)
{
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->currentText();
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return spin->text();
    return widget->objectName();
}

inline QString described(const QWidget *widget)
{
    return QStringLiteral("%1 \"%2\"")
        .arg(QLatin1String(widget->metaObject()->className()), shownText(widget));
}

// Pixels of the widget that lie outside one of its containers up to root, on
// any side: a control that grew to its text and was cut by a window that did
// not, or a row pushed below the bottom of its page.
inline int clipped(const QWidget *widget, const QWidget *root)
{
    int outside = 0;
    for (const QWidget *outer = widget->parentWidget(); outer;
         outer = outer == root ? nullptr : outer->parentWidget()) {
        const QRect rect(widget->mapTo(outer, QPoint(0, 0)), widget->size());
        const QRect room = outer->rect();
        outside = std::max({outside, rect.right() - room.right(), room.left() - rect.left(),
                            rect.bottom() - room.bottom(), room.top() - rect.top()});
    }
    return outside;
}

// The visible widgets below top, outermost first.
inline QList<QWidget *> visibleBelow(QWidget *top)
{
    QList<QWidget *> widgets {top};
    for (int i = 0; i < widgets.size(); ++i) {
        for (QObject *child : widgets.at(i)->children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (widget && !widget->isWindow() && widget->isVisible())
                widgets << widget;
        }
    }
    widgets.removeFirst();
    return widgets;
}

// The room a combo box's list gives an item while it is open: the list's
// width (its rows are as wide as its viewport), an item's height. The
// offscreen platform's notes on the popup it cannot raise or grab the
// keyboard for are no warnings of the page's.
inline QSize listRoom(QComboBox *combo)
{
    static QtMessageHandler outer = nullptr;
    outer = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (!message.startsWith(QLatin1String("This plugin does not support")) && outer)
                outer(type, context, message);
        });
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    const QSize room(view->viewport()->width(),
                     view->visualRect(combo->model()->index(0, combo->modelColumn())).height());
    combo->hidePopup();
    qInstallMessageHandler(outer);
    return room;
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
    bool item(QComboBox *combo, int index)
    {
        QStyleOptionComboBox option;
        (combo->*(&OpenCombo::initStyleOption))(&option);
        option.currentText = combo->itemText(index);
        option.currentIcon = combo->itemIcon(index);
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

    // An item of a combo box's list, drawn by the list's delegate into the
    // room the opened list gives it: the same as drawn in a wider room, in
    // the part the room covers (the list paints its whole row).
    bool listItem(QComboBox *combo, int index, const QSize &room)
    {
        const QString key = keyOf(QStringLiteral("list"), combo->font(), combo->itemText(index),
                                  room, int(quintptr(combo->style())));
        return verdict(key, [&] {
            const int spare = combo->fontMetrics().horizontalAdvance(combo->itemText(index)) * 2;
            const QImage wide = TTextFit::drawnListItem(
                combo, index, QSize(room.width() + spare + 40, room.height()));
            return TTextFit::drawnListItem(combo, index, room)
                == wide.copy(QRect(QPoint(0, 0), room));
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
            const QSize room = listRoom(combo);
            QStringList cut;
            for (int i = 0; i < combo->count(); ++i) {
                if (!listItem(combo, i, room))
                    cut << QStringLiteral("\"%1\" (%2 x %3)")
                               .arg(combo->itemText(i))
                               .arg(room.width())
                               .arg(room.height());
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

// The visible controls of root (or of one part of it) whose text is cut, with
// what they show: measured by the fit, and from the pixels a combo box's items
// and a line edit's text leave.
inline QStringList cutTexts(QWidget *root, QWidget *part = nullptr)
{
    QStringList cut;
    for (QWidget *widget : visibleBelow(part ? part : root)) {
        if (!hasText(widget))
            continue;
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            for (int i = 0; i < combo->count(); ++i) {
                if (!drawnWhole().item(combo, i))
                    cut << QStringLiteral("%1 cuts its item \"%2\" (%3 x %4)")
                               .arg(described(widget), combo->itemText(i))
                               .arg(combo->width())
                               .arg(combo->height());
            }
            for (const QString &item : drawnWhole().listCuts(combo))
                cut << QStringLiteral("%1 cuts its item %2 in its list")
                           .arg(described(widget), item);
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            if (!drawnWhole().field(edit))
                cut << QStringLiteral("%1 cuts its text (%2 x %3)")
                           .arg(described(widget))
                           .arg(edit->width())
                           .arg(edit->height());
        }
        const int lack = TTextFit::lack(widget);
        const int heightLack = TTextFit::heightLack(widget);
        const int outside = clipped(widget, root);
        if (lack == 0 && heightLack == 0 && outside == 0)
            continue;
        cut << QStringLiteral("%1 lacks %2 px, %3 px in height, %4 px outside its window")
                   .arg(described(widget))
                   .arg(lack)
                   .arg(heightLack)
                   .arg(outside);
    }
    return cut;
}

} // namespace pagerig

#endif // PAGERIG_H
