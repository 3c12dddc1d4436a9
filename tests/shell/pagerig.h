#ifndef PAGERIG_H
#define PAGERIG_H

// What the generic page tests share: an image with guards, the host the page
// makers get in place of the main window, a rig of every page row, the byte
// comparisons, and how a cut text or indicator is found (from the pixels,
// drawnwhole.h).

#include "desktopfont.h"
#include "drawnwhole.h"

#include "kit/tinvalidinput.h"
#include "kit/tpagekind.h"
#include "kit/tpagerow.h"
#include "kit/ttextfit.h"
#include "kit/wwinsub.h"
#include "layout/timagelayout.h"
#include "link/tdevlink.h"
#include "shell/px920.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QStringList>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>
#include <functional>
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
    // From initTestCase; false when the area was not shown. On a desktop of
    // a given DPI the pages take its usual font.
    bool startRig(const QSize &areaSize = QSize(1200, 900))
    {
        takeDesktopDpi();
        if (desktopDpi() > 0)
            desktopFont = std::make_unique<DesktopFont>(DesktopPoints.first());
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
        desktopFont.reset();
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

public:
    // The page ids of every editor kind that has a window, each instance.
    QList<int> editorIds() const
    {
        QList<int> ids;
        for (const TPageRow *row : pages.rows()) {
            if (!row->isEditor() || !row->maker)
                continue;
            for (int index = 0; index < row->instanceCount; ++index)
                ids << makePageId(row->kind, index);
        }
        return ids;
    }

    // Shown, changed by act (when given) and saved; false, with the reason
    // in failure, when a control was not found, the save was refused or the
    // window stayed open.
    bool save(int id, int level, Image &image,
              const std::function<bool(QWidget *window, int level)> &act = {})
    {
        refusals = 0;
        QPointer<WWinSub> page = show(id, level, image);
        if (!page) {
            failure = QStringLiteral("nothing opens");
            return false;
        }
        if (act && !act(page, level)) {
            failure = QStringLiteral("a control was not found");
            delete page.data();
            return false;
        }
        bool closed = false;
        QObject::connect(page, &WWinSub::sgClose, [&closed] { closed = true; });
        QMetaObject::invokeMethod(page, "slSave");
        delete page.data();
        failure = refusals ? QStringLiteral("the save was refused") : QString();
        return closed && refusals == 0 && image.guardsIntact();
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
    std::unique_ptr<DesktopFont> desktopFont;
    int refusals = 0;
    QString failure;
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

// Whether a user opens the instance at the level: a service channel of its
// own only where the tree shows it.
inline bool listedAt(const TPageRow &row, int index, int level)
{
    for (const TTreePlace &place : row.treePlaces) {
        if (place.index == index && levelIn(place.levels, level))
            return true;
    }
    return false;
}

inline QString kindName(int id)
{
    return QStringLiteral("kind %1 index %2").arg(pageKind(id)).arg(pageIndex(id));
}

// Shown on the screen or on a tab that is brought to the front: hidden
// widgets, and pages that are no tab, are not.
inline bool shown(const QWidget *widget, const QWidget *root)
{
    for (const QWidget *w = widget; w && w != root; w = w->parentWidget()) {
        if (auto *stack = qobject_cast<const QStackedWidget *>(w->parentWidget())) {
            if (stack->indexOf(const_cast<QWidget *>(w)) < 0)
                return false;
            continue;
        }
        if (w->isHidden())
            return false;
    }
    return true;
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

// Whether a check box or radio button cuts its indicator: the style draws
// it in a rectangle of its own size, clipped to the control.
inline bool cutsIndicator(QAbstractButton *button)
{
    struct OpenCheckBox : QCheckBox
    {
        using QCheckBox::initStyleOption;
    };
    struct OpenRadioButton : QRadioButton
    {
        using QRadioButton::initStyleOption;
    };
    QStyleOptionButton option;
    QStyle::SubElement indicator;
    if (auto *box = qobject_cast<QCheckBox *>(button)) {
        (box->*(&OpenCheckBox::initStyleOption))(&option);
        indicator = QStyle::SE_CheckBoxIndicator;
    } else if (auto *radio = qobject_cast<QRadioButton *>(button)) {
        (radio->*(&OpenRadioButton::initStyleOption))(&option);
        indicator = QStyle::SE_RadioButtonIndicator;
    } else {
        return false;
    }
    return !button->rect().contains(button->style()->subElementRect(indicator, &option, button));
}

// The visible controls of root (or of one part of it) whose text or
// indicator is cut, with what they show: measured by the fit, from the
// pixels a combo box's items, a line edit's text, a group box's title and
// the lines of a label that wraps leave, and from where the style draws an
// indicator; and root's own title, as its title bar draws it.
inline QStringList cutTexts(QWidget *root, QWidget *part = nullptr)
{
    QStringList cut;
    auto *window = qobject_cast<QMdiSubWindow *>(root);
    if (window && !part && !drawnWhole().title(window))
        cut << QStringLiteral("the title \"%1\" is cut (a window %2 wide)")
                   .arg(window->windowTitle())
                   .arg(window->width());
    for (QWidget *widget : visibleBelow(part ? part : root)) {
        if (auto *group = qobject_cast<QGroupBox *>(widget)) {
            if (!drawnWhole().groupTitle(group))
                cut << QStringLiteral("QGroupBox \"%1\" cuts its title (%2 x %3)")
                           .arg(group->title())
                           .arg(group->width())
                           .arg(group->height());
        }
        if (!hasText(widget))
            continue;
        auto *label = qobject_cast<QLabel *>(widget);
        if (label && label->wordWrap() && !drawnWhole().wrapped(label))
            cut << QStringLiteral("%1 cuts its lines (%2 x %3)")
                       .arg(described(widget))
                       .arg(widget->width())
                       .arg(widget->height());
        if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            if (cutsIndicator(button))
                cut << QStringLiteral("%1 cuts its indicator (%2 x %3)")
                           .arg(described(widget))
                           .arg(widget->width())
                           .arg(widget->height());
        }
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
