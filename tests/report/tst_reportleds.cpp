// The LED rows of the statistics windows on a desktop at 150 % (a logical
// DPI of 144), at the desktop's fonts, with the emulated controller's
// records: every number and label drawn in an LED is whole inside its row,
// inside its LED's ring and a space apart from its neighbours', judged from
// what the row paints.

#include "desktopfont.h"
#include "inkprobe.h"
#include "reportwinprobe.h"
#include "taskrig.h"

#include "kit/tpagekind.h"
#include "monitor/report/network/wdevreportnet.h"
#include "monitor/report/port/wdevreportport.h"
#include "monitor/report/port/wdevreportportusbxcmp.h"
#include "monitor/report/wgraphicsled.h"
#include "temuport.h"

#include <QFontMetricsF>
#include <QGraphicsEllipseItem>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace InkProbe;
using namespace ReportWinProbe;

namespace {

const int Points[] = {9, 14};

// The LED a text stands over: the one whose centre is nearest the text's.
const QGraphicsEllipseItem *ledUnder(WGraphicsLed *row, const QGraphicsItem *text)
{
    const QGraphicsEllipseItem *nearest = nullptr;
    double best = 0;
    const double x = text->sceneBoundingRect().center().x();
    for (QGraphicsItem *item : row->scene()->items()) {
        auto *led = dynamic_cast<QGraphicsEllipseItem *>(item);
        if (!led)
            continue;
        const double away = qAbs(led->sceneBoundingRect().center().x() - x);
        if (!nearest || away < best) {
            nearest = led;
            best = away;
        }
    }
    return nearest;
}

// The pixels of a text's ink that lie on or beyond its LED's ring, as the
// row paints them: the text alone, each pixel judged by its centre against
// the inner edge of the ring's line.
int inkOnTheRing(WGraphicsLed *row, QGraphicsItem *text, const QGraphicsEllipseItem *led)
{
    const QRectF ring = row->viewportTransform().mapRect(led->mapRectToScene(led->rect()));
    const double inside = ring.width() / 2 - led->pen().widthF() / 2;
    const QColor background = backgroundOf(row);
    QImage drawn(row->viewport()->size(), QImage::Format_RGB32);
    drawn.fill(background);
    {
        const Alone alone(row->scene(), text);
        QPainter painter(&drawn);
        painter.setRenderHints(row->renderHints());
        row->render(&painter, QRectF(drawn.rect()), row->viewport()->rect(), Qt::IgnoreAspectRatio);
    }
    int outside = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixel(x, y) == background.rgb())
                continue;
            const QPointF centre(x + 0.5 - ring.center().x(), y + 0.5 - ring.center().y());
            outside += std::hypot(centre.x(), centre.y()) > inside ? 1 : 0;
        }
    }
    return outside;
}

// What is wrong with the texts of one LED row, as painted.
QStringList rowFaults(WGraphicsLed *row)
{
    QStringList faults;
    struct Text
    {
        QString text;
        Drawn drawn;
    };
    QList<Text> texts;
    double space = 0;
    for (QGraphicsItem *item : row->scene()->items()) {
        auto *text = dynamic_cast<QGraphicsSimpleTextItem *>(item);
        if (!text)
            continue;
        texts << Text {text->text(), drawnInView(row, text)};
        if (const QGraphicsEllipseItem *led = ledUnder(row, text)) {
            const int outside = inkOnTheRing(row, text, led);
            if (outside > 0)
                faults << QStringLiteral("\"%1\" on its ring: %2 pixels").arg(text->text()).arg(outside)
                    + QStringLiteral(" (a row of %1 x %2)").arg(row->width()).arg(row->height());
        }
        space = QFontMetricsF(text->font()).horizontalAdvance(QLatin1Char(' '));
    }
    std::sort(texts.begin(), texts.end(),
              [](const Text &a, const Text &b) { return a.drawn.ink.left() < b.drawn.ink.left(); });
    const QString size = QStringLiteral(" (a row of %1 x %2)").arg(row->width()).arg(row->height());
    for (int i = 0; i < texts.size(); ++i) {
        const Text &t = texts.at(i);
        if (!t.drawn.whole)
            faults << QStringLiteral("\"%1\" cut: ink at %2,%3 %4 x %5")
                          .arg(t.text)
                          .arg(t.drawn.ink.x())
                          .arg(t.drawn.ink.y())
                          .arg(t.drawn.ink.width())
                          .arg(t.drawn.ink.height())
                + size;
        if (i == 0)
            continue;
        const Text &before = texts.at(i - 1);
        const int gap = t.drawn.ink.left() - before.drawn.ink.right() - 1;
        if (gap < int(space))
            faults << QStringLiteral("\"%1\" %2 px after \"%3\"").arg(t.text).arg(gap).arg(before.text)
                + size;
    }
    return faults;
}

// The faults of every LED row of a window's tabs (or of a page), each tab
// shown in turn.
QStringList ledFaults(QWidget *w)
{
    QStringList faults;
    QList<QWidget *> pages {w};
    auto *tabs = w->findChild<QTabWidget *>();
    if (tabs) {
        pages.clear();
        for (int i = 0; i < tabs->count(); ++i)
            pages << tabs->widget(i);
    }
    for (int i = 0; i < pages.size(); ++i) {
        if (tabs)
            tabs->setCurrentIndex(i);
        QApplication::processEvents();
        for (WGraphicsLed *row : pages.at(i)->findChildren<WGraphicsLed *>()) {
            for (const QString &fault : rowFaults(row))
                faults << (tabs ? tabs->tabText(i) + QStringLiteral(": ") : QString()) + fault;
        }
    }
    return faults;
}

// The first few faults, and how many there are.
QString listed(const QStringList &faults)
{
    const int shown = 6;
    QString out = faults.mid(0, shown).join(QStringLiteral("; "));
    if (faults.size() > shown)
        out += QStringLiteral("; %1 in all").arg(faults.size());
    return out;
}

} // namespace

class TstReportLeds : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void portWindows_data();
    void portWindows();
    void networkWindow_data();
    void networkWindow();
    void sixteenRadioDevices();
    void twoDigitNeighbours_data();
    void twoDigitNeighbours();

private:
    // Opens a statistics window on the emulated controller and starts it.
    template<class Window>
    Window *open(int kind, int index = 0);

    std::unique_ptr<TaskRig> rig;
    std::unique_ptr<WWinSub> window;
};

void TstReportLeds::init()
{
    rig = std::make_unique<TaskRig>(12);
}

void TstReportLeds::cleanup()
{
    window.reset();
    rig.reset();
}

template<class Window>
Window *TstReportLeds::open(int kind, int index)
{
    if (!rig->connect())
        return nullptr;
    auto *w = new Window(nullptr, makePageId(kind, index), &rig->link, 12);
    window.reset(w);
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return nullptr;
    startButton(w)->click();
    return w;
}

void TstReportLeds::portWindows_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("word");
    const struct
    {
        const char *name;
        int word;
    } ports[] = {
        {"audio transit", 0x0000}, {"radio IO", 0x0001}, {"GM", 0x0002},       {"repeater", 0x0003},
        {"DM", 0x0104},            {"APX", 0x0005},      {"terminal", 0x0006},
    };
    for (int points : Points) {
        for (const auto &port : ports)
            QTest::addRow("%s, %d pt", port.name, points) << points << port.word;
    }
}

// Each port type's page with its records; a DM port at level 12 also with
// its radio's pages, the XCMP device table among them.
void TstReportLeds::portWindows()
{
    QFETCH(int, points);
    QFETCH(int, word);
    const DesktopFont font(points);
    QByteArray config = EmuUsb::model().configuration();
    TEmuPort::setInterfaceWord(config, 0, quint16(word));
    EmuUsb::model().setConfiguration(config);

    auto *w = open<WDevReportPort>(PageReportPort);
    QVERIFY(w);
    const bool dm = word == 0x0104;
    QVERIFY(QTest::qWaitFor(
        [w, dm] {
            auto *xcmp = qobject_cast<WDevReportPortUsbXcmp *>(tab(w, "XCMP"));
            return w->page(1) && (!dm || (xcmp && xcmp->deviceCount() > 0));
        },
        5000));
    QCOMPARE(w->portWord(), quint16(word));
    settleLayouts();
    const QStringList faults = ledFaults(w);
    QVERIFY2(faults.isEmpty(), qPrintable(listed(faults)));
}

void TstReportLeds::networkWindow_data()
{
    QTest::addColumn<int>("points");
    for (int points : Points)
        QTest::addRow("%d pt", points) << points;
}

// The DNS and DHCP pages' channel rows.
void TstReportLeds::networkWindow()
{
    QFETCH(int, points);
    const DesktopFont font(points);
    auto *w = open<WDevReportNet>(PageReportNet);
    QVERIFY(w);
    const int asked = EmuUsb::model().requests().size();
    QVERIFY(QTest::qWaitFor([asked] { return EmuUsb::model().requests().size() > asked; }, 3000));
    settleLayouts();
    const QStringList faults = ledFaults(w);
    QVERIFY2(faults.isEmpty(), qPrintable(listed(faults)));
}

// The most devices an XCMP record lists: sixteen LEDs numbered 1-16.
void TstReportLeds::sixteenRadioDevices()
{
    rig.reset();
    for (int points : Points) {
        const DesktopFont font(points);
        QWidget parent;
        parent.resize(410, 385);
        WDevReportPortUsbXcmp page(&parent, 12);
        QByteArray record(48, '\0');
        record[8] = 16;
        page.setData(reinterpret_cast<const uchar *>(record.constData()));
        parent.show();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.deviceTable()->findChildren<WGraphicsLed *>().size(), 16);
        const QStringList faults = ledFaults(&page);
        QVERIFY2(faults.isEmpty(),
                 qPrintable(QString::number(points) + QStringLiteral(" pt: ") + listed(faults)));
    }
}

void TstReportLeds::twoDigitNeighbours_data()
{
    QTest::addColumn<double>("cell");
    QTest::addColumn<int>("height");
    QTest::newRow("a form's value column") << 16.4 << 20;
    // So tall that its numbers' line fits as it is: only the space between
    // neighbours makes it wider.
    QTest::newRow("a tall row") << 16.4 << 40;
}

// Labels of two digits side by side, in the cells of a row.
void TstReportLeds::twoDigitNeighbours()
{
    QFETCH(double, cell);
    QFETCH(int, height);
    rig.reset();
    QWidget parent;
    WGraphicsLed row(&parent, cell, height, 8, false);
    for (int i = 0; i < 8; ++i)
        row.setLabel(uchar(i), QString::number(10 + i));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    const QStringList faults = rowFaults(&row);
    QVERIFY2(faults.isEmpty(), qPrintable(listed(faults)));
}

PX920_DENSE_DESKTOP_MAIN(TstReportLeds)
#include "tst_reportleds.moc"
