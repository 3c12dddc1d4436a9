// The oscilloscope's grid and RMS labels on a desktop at 150 % (a logical DPI
// of 144), at the desktop's fonts: every label in view is drawn whole and
// apart from the others, judged from what the plot paints, at the first
// scale, with the most decimals, with the most samples and zoomed in.

#include "desktopfont.h"
#include "inkprobe.h"
#include "labelstates.h"

#include "link/tdevlink.h"
#include "monitor/scope/wdevgraphicsview.h"
#include "monitor/scope/wdevoscilloscope.h"

#include <QGraphicsSimpleTextItem>

#include <memory>

using namespace InkProbe;

class TstScopeLabels : public QObject
{
    Q_OBJECT

private slots:
    void labelsWholeAndApart_data();
    void labelsWholeAndApart();
};

namespace {

// What is wrong with the labels the view shows, as painted.
QStringList labelFaults(WDevGraphicsView *view)
{
    QStringList faults;
    QList<QPair<QString, QRect>> shown;
    for (QGraphicsItem *item : view->scene()->items()) {
        auto *label = dynamic_cast<QGraphicsSimpleTextItem *>(item);
        if (!label)
            continue;
        const Drawn drawn = drawnInView(view, label);
        // The labels of the grid's last lines lie beyond the view's edge.
        if (!drawn.ink.intersects(view->viewport()->rect()))
            continue;
        if (!drawn.whole)
            faults << QStringLiteral("%1 cut: ink at %2,%3 %4 x %5 in %6 x %7")
                          .arg(label->text())
                          .arg(drawn.ink.x())
                          .arg(drawn.ink.y())
                          .arg(drawn.ink.width())
                          .arg(drawn.ink.height())
                          .arg(view->viewport()->width())
                          .arg(view->viewport()->height());
        for (const auto &other : qAsConst(shown)) {
            if (drawn.ink.intersects(other.second))
                faults << label->text() + QStringLiteral(" on ") + other.first;
        }
        shown << qMakePair(label->text(), drawn.ink);
    }
    return faults;
}

} // namespace

void TstScopeLabels::labelsWholeAndApart_data()
{
    addDesktopFontRows();
}

void TstScopeLabels::labelsWholeAndApart()
{
    QFETCH(int, points);
    const DesktopFont font(points);
    TDevLink link(nullptr, 1);
    auto scope = std::make_unique<WDevOscilloscope>(nullptr, makePageId(31, 0), &link);
    scope->show();
    QVERIFY(QTest::qWaitForWindowExposed(scope.get()));
    auto *view = scope->findChild<WDevGraphicsView *>();
    QStringList faults;
    walkLabelStates(scope.get(), [&](const char *state) {
        settleLayouts();
        scope->slRms(0.70711); // the reading of a full-scale sine
        const QStringList found = labelFaults(view);
        if (!found.isEmpty())
            faults << QString::fromLatin1(state) + QStringLiteral(": ") + found.join(", ");
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

PX920_DENSE_DESKTOP_MAIN(TstScopeLabels)
#include "tst_scopelabels.moc"
