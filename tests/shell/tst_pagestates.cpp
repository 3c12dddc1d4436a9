// Every registered page kind taken through the states a user can bring it
// to: each choice box through each of its values, at the fonts of the
// desktop. In every state no text is cut, nothing sticks out of its window,
// no control lies under the button row, no two texts overlap, no caption
// runs into what follows it, and every widget of a laid-out container is in
// its layout, clear of its siblings.

#include "captiongap.h"
#include "desktopfont.h"
#include "pagerig.h"

#include "link/tlinkconfig.h"
#include "shell/wdevconnect.h"

#include <QLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QtTest>

using namespace pagerig;

namespace {

const int MaxFaults = 12;

// The choices a user can make now, on any tab, in the order they were built.
QList<QComboBox *> choices(QWidget *root)
{
    QList<QComboBox *> boxes;
    for (QComboBox *box : root->findChildren<QComboBox *>()) {
        if (box->isEnabled() && box->count() > 0 && shown(box, root))
            boxes << box;
    }
    return boxes;
}

// What a state offers: the widgets on every tab, those a user can change
// counted twice.
int shownCount(QWidget *root)
{
    int count = 0;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (shown(widget, root))
            count += widget->isEnabled() ? 2 : 1;
    }
    return count;
}

bool within(const QWidget *widget, const QWidget *outer)
{
    return widget == outer || outer->isAncestorOf(widget);
}

// Whether a layout, or one nested in it, places the widget.
bool laysOut(QLayout *layout, const QWidget *widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget || (item->layout() && laysOut(item->layout(), widget)))
            return true;
    }
    return false;
}

// The widgets of the containers below root that are laid out: none lies
// outside its container's layout (left where it was made, over the rows),
// and none overlaps a sibling. The parts of Qt's own controls are theirs.
QStringList placementFaults(QWidget *root)
{
    QStringList faults;
    QList<QWidget *> containers = visibleBelow(root);
    containers.prepend(root);
    for (QWidget *container : qAsConst(containers)) {
        QLayout *layout = container->layout();
        if (!layout || container->inherits("QMdiSubWindow"))
            continue;
        QList<QWidget *> placed;
        for (QObject *child : container->children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (!widget || widget->isWindow() || !widget->isVisible())
                continue;
            if (!laysOut(layout, widget))
                faults << described(widget) + QStringLiteral(" lies outside every layout");
            for (const QWidget *other : qAsConst(placed)) {
                if (widget->geometry().intersects(other->geometry()))
                    faults << described(widget) + QStringLiteral(" overlaps ") + described(other);
            }
            placed << widget;
        }
    }
    return faults;
}

// The faults of the visible controls of root as it stands.
QStringList faultsShown(QWidget *root)
{
    QStringList faults = cutTexts(root) + placementFaults(root) + captionsRunTogether(root);
    const QWidget *row = root->findChild<QWidget *>(QStringLiteral("editButtons"));
    QList<QWidget *> texts;
    QList<QRect> rects;
    for (QWidget *widget : visibleBelow(root)) {
        // The parts of a control (the field of a spin box, the scroll
        // buttons of a tab bar) are the control's own business.
        const QWidget *outer = widget->parentWidget();
        if (!hasText(widget) || hasText(outer) || qobject_cast<const QTabBar *>(outer))
            continue;
        const QRect rect(widget->mapTo(root, QPoint(0, 0)), widget->size());
        if (row && !within(widget, row)) {
            const QRect buttons(row->mapTo(root, QPoint(0, 0)), row->size());
            if (rect.intersects(buttons))
                faults << described(widget) + QStringLiteral(" lies under the button row");
        }
        for (int i = 0; i < texts.size(); ++i) {
            if (rect.intersects(rects.at(i)) && !within(widget, texts.at(i))
                && !within(texts.at(i), widget))
                faults << described(widget) + QStringLiteral(" overlaps ") + described(texts.at(i));
        }
        texts << widget;
        rects << rect;
    }
    return faults;
}

// What a tab shows, to tell whether a choice changed it: its shown widgets,
// whether they can be used, their texts and sizes.
uint signature(QWidget *page)
{
    uint seed = 0;
    for (QWidget *widget : page->findChildren<QWidget *>()) {
        if (!shown(widget, page))
            continue;
        for (uint part : {qHash(widget), uint(widget->isEnabled()), qHash(shownText(widget)),
                          uint(widget->minimumWidth()), uint(widget->minimumHeight()),
                          uint(widget->maximumWidth()), uint(widget->maximumHeight())})
            seed = seed * 31 + part;
    }
    return seed;
}

// Takes a window through its choices: each box through each of its values,
// checking every state; a value that brings boxes of its own has them walked
// as well. Each box is left on the value that shows the most, so that
// choices that add rows together are met together.
class Walk
{
public:
    explicit Walk(QWidget *window)
        : window(window)
    {
    }

    void run()
    {
        check();
        QSet<QComboBox *> seen;
        walk(seen);
    }

    QStringList faults;
    int states = 0;

private:
    // As a user chooses: the item becomes current, then it is activated.
    void select(QComboBox *box, int index)
    {
        path << QStringLiteral("%1 = \"%2\"").arg(box->objectName(), box->itemText(index));
        box->setCurrentIndex(index);
        emit box->activated(index);
        settleLayouts();
    }

    void choose(QComboBox *box, int index)
    {
        select(box, index);
        check();
        path.removeLast();
    }

    // The state as it stands, on every tab brought to the front in turn: a
    // tab behind the front one only where the choice changed what it shows.
    void check()
    {
        ++states;
        if (faults.size() >= MaxFaults)
            return;
        QStringList found = faultsShown(window);
        for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
            if (!tabs->isVisible())
                continue;
            const int front = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                QWidget *page = tabs->widget(i);
                const uint shows = signature(page);
                if (i == front || (checked.contains(page) && checked.value(page) == shows))
                    continue;
                checked.insert(page, shows);
                tabs->setCurrentIndex(i);
                settleLayouts();
                for (const QString &fault : faultsShown(window))
                    found << tabs->tabText(i) + QStringLiteral(": ") + fault;
            }
            if (tabs->currentIndex() != front) {
                tabs->setCurrentIndex(front);
                settleLayouts();
            }
        }
        found.removeDuplicates();
        const QString state = path.isEmpty() ? QStringLiteral("as opened")
                                             : QStringLiteral("after ") + path.join(", ");
        for (const QString &fault : qAsConst(found))
            faults << state + QStringLiteral(": ") + fault;
    }

    // The boxes shown now that are not in seen.
    QList<QComboBox *> fresh(const QSet<QComboBox *> &seen) const
    {
        QList<QComboBox *> boxes;
        for (QComboBox *box : choices(window)) {
            if (!seen.contains(box))
                boxes << box;
        }
        return boxes;
    }

    void walk(QSet<QComboBox *> &seen)
    {
        for (QList<QComboBox *> next = fresh(seen); !next.isEmpty() && window; next = fresh(seen)) {
            QComboBox *box = next.first();
            seen.insert(box);
            QSet<QComboBox *> before = seen;
            for (QComboBox *other : choices(window))
                before.insert(other);
            // Each value once: which shows the most, and which boxes each brings.
            int best = box->currentIndex();
            int most = -1;
            QVector<QSet<QComboBox *>> brings(box->count());
            for (int i = 0; i < box->count() && box->isEnabled(); ++i) {
                choose(box, i);
                const int count = shownCount(window);
                if (count > most) {
                    most = count;
                    best = i;
                }
                for (QComboBox *other : fresh(before))
                    brings[i].insert(other);
            }
            // The boxes a value brings are walked under it, the best value
            // last; another value only for the boxes the best one does not
            // bring.
            for (int i = 0; i < brings.size(); ++i) {
                if (i != best && !(brings[i] - brings[best]).isEmpty())
                    walkUnder(box, i, before + (brings[i] & brings[best]), seen);
            }
            if (box->isEnabled() && !brings[best].isEmpty())
                walkUnder(box, best, before, seen);
            else if (box->currentIndex() != best && box->isEnabled())
                choose(box, best);
        }
    }

    // Chooses a value and walks the boxes it brings (those not in skipped).
    void walkUnder(QComboBox *box, int index, QSet<QComboBox *> skipped, QSet<QComboBox *> &seen)
    {
        if (!box->isEnabled())
            return;
        const QSet<QComboBox *> outer = skipped;
        select(box, index);
        walk(skipped);
        seen += skipped - outer;
        path.removeLast();
    }

    QPointer<QWidget> window;
    QStringList path;
    QHash<QWidget *, uint> checked; // what each tab showed when it was checked
};

} // namespace

class TstPageStates : public QObject, public PageRig
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyStateFits_data();
    void everyStateFits();
    void connectionDialogFitsEveryState_data();
    void connectionDialogFitsEveryState();

private:
    QByteArray newConfig;
};

void TstPageStates::initTestCase()
{
    QVERIFY(startRig(QSize(1600, 1200)));
    newConfig = newConfiguration();
}

void TstPageStates::cleanupTestCase()
{
    stopRig();
}

void TstPageStates::everyStateFits_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("level");
    for (int points : DesktopPoints) {
        for (const TPageRow *row : pages.rows()) {
            if (!row->maker)
                continue;
            // The first and the last instance: channels and ports of either kind.
            QList<int> indexes {0};
            if (row->instanceCount > 1)
                indexes << row->instanceCount - 1;
            for (int index : qAsConst(indexes)) {
                const int id = makePageId(row->kind, index);
                for (int level : {1, 4, 12}) {
                    QTest::newRow(qPrintable(QStringLiteral("%1 pt %2 level %3")
                                                 .arg(points)
                                                 .arg(kindName(id))
                                                 .arg(level)))
                        << points << id << level;
                }
            }
        }
    }
}

void TstPageStates::everyStateFits()
{
    QFETCH(int, points);
    QFETCH(int, id);
    QFETCH(int, level);
    const DesktopFont font(points);
    Image image(newConfig);
    QPointer<WWinSub> page = show(id, level, image);
    if (!page)
        return; // a kind that acts without a window (the reset)
    QVERIFY(QTest::qWaitForWindowExposed(page));
    // Laid out as shown, not painted: the walk reads geometry only.
    area->setUpdatesEnabled(false);
    settleLayouts();
    Walk walk(page);
    walk.run();
    delete page.data();
    area->setUpdatesEnabled(true);
    for (const QString &fault : qAsConst(walk.faults))
        qWarning("%s", qPrintable(fault));
    QVERIFY2(walk.faults.isEmpty(),
             qPrintable(QStringLiteral("%1 faults (above), the first: %2")
                            .arg(walk.faults.size())
                            .arg(walk.faults.value(0))));
}

void TstPageStates::connectionDialogFitsEveryState_data()
{
    addDesktopFontRows();
}

// The connection dialog, from a USB link through the network link's choices.
void TstPageStates::connectionDialogFitsEveryState()
{
    QFETCH(int, points);
    const DesktopFont font(points);
    TLinkConfig config;
    config.setDefaults();
    config.kind = quint8(LinkUsb);
    QPointer<WDevConnect> dialog = new WDevConnect(nullptr, &config);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    settleLayouts();
    Walk walk(dialog);
    walk.run();
    delete dialog.data();
    for (const QString &fault : qAsConst(walk.faults))
        qWarning("%s", qPrintable(fault));
    QVERIFY2(walk.faults.isEmpty(), qPrintable(walk.faults.value(0)));
    QVERIFY(walk.states > 2);
}

QTEST_MAIN(TstPageStates)
#include "tst_pagestates.moc"
