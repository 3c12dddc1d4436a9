// The progress bars of every statistics window, on the desktops of the
// generic window tests: a value drawn on a bar stands out from what the bar
// draws beneath it, over its filled part and beyond, judged from what the bar
// paints.

#include "desktopfont.h"
#include "reportwinprobe.h"
#include "taskrig.h"

#include "kit/tpagekind.h"
#include "monitor/report/general/wdevreportgeneral.h"
#include "monitor/report/network/wdevreportnet.h"
#include "monitor/report/network/wdevreportnetch.h"
#include "monitor/report/port/wdevreportport.h"

#include <QProgressBar>
#include <QTabWidget>
#include <QVector>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace ReportWinProbe;

namespace {

// How far the grey of a text's middle pixel moves from the bar beneath it.
// A text drawn in one light colour across a bar's filled part and the light
// groove beyond it moves it by 50 at most; one in the contrasting colour over
// each by 70 or more, as a text on a bar of one colour does.
const int StandsOut = 60;

// Whether a bar's text at a value stands out, from the pixels the text
// changes.
QString textFault(QProgressBar *bar, int value)
{
    const int before = bar->value();
    bar->setValue(value);
    bar->setTextVisible(true);
    const QImage with = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    bar->setTextVisible(false);
    const QImage without = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    bar->setTextVisible(true);
    bar->setValue(before);
    QVector<int> steps;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            const QRgb text = with.pixel(x, y);
            const QRgb under = without.pixel(x, y);
            if (text != under)
                steps << std::abs(qGray(text) - qGray(under));
        }
    }
    if (steps.isEmpty())
        return QStringLiteral("%1%: no text drawn").arg(value);
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    const int middle = steps.at(steps.size() / 2);
    if (middle >= StandsOut)
        return QString();
    return QStringLiteral("%1%: its pixels stand out by %2").arg(value).arg(middle);
}

} // namespace

class TstReportBars : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void valuesStandOut_data();
    void valuesStandOut();

private:
    std::unique_ptr<TaskRig> rig;
    std::unique_ptr<WWinSub> window;
};

void TstReportBars::cleanup()
{
    window.reset();
    rig.reset();
}

typedef std::function<WWinSub *(TDevLink *)> WindowMaker;
Q_DECLARE_METATYPE(WindowMaker)

void TstReportBars::valuesStandOut_data()
{
    QTest::addColumn<WindowMaker>("make");
    QTest::newRow("general") << WindowMaker([](TDevLink *link) -> WWinSub * {
        return new WDevReportGeneral(nullptr, makePageId(PageReportGeneral), link, 12);
    });
    QTest::newRow("radio port") << WindowMaker([](TDevLink *link) -> WWinSub * {
        return new WDevReportPort(nullptr, makePageId(PageReportPort), link, 12);
    });
    QTest::newRow("network") << WindowMaker([](TDevLink *link) -> WWinSub * {
        return new WDevReportNet(nullptr, makePageId(PageReportNet), link, 12);
    });
    QTest::newRow("IP channel") << WindowMaker([](TDevLink *link) -> WWinSub * {
        return new WDevReportNetCh(nullptr, makePageId(PageReportNetCh), link, 12);
    });
}

// Every bar on every tab, below half, just over it and full.
void TstReportBars::valuesStandOut()
{
    QFETCH(WindowMaker, make);
    const DesktopFont font(DesktopPoints.first());
    rig = std::make_unique<TaskRig>(12);
    QVERIFY(rig->connect());
    window.reset(make(&rig->link));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    startButton(window.get())->click();
    QTest::qWait(300);
    settleLayouts();

    QStringList faults;
    int bars = 0;
    auto *tabs = window->findChild<QTabWidget *>();
    QVERIFY(tabs);
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        settleLayouts();
        for (QProgressBar *bar : tabs->widget(i)->findChildren<QProgressBar *>()) {
            ++bars;
            for (int value : {20, 57, 63, 100}) {
                const QString fault = textFault(bar, value);
                if (!fault.isEmpty())
                    faults << tabs->tabText(i) + QStringLiteral(": ") + fault;
            }
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 6).join(QStringLiteral("; "))));
    if (QTest::currentDataTag() == QLatin1String("general"))
        QVERIFY(bars > 0);
}

PX920_DESKTOP_MAIN(TstReportBars)
#include "tst_reportbars.moc"
