#include "desktopfont.h"
#include "labelstates.h"
#include "paintcount.h"

#include "link/tdevlink.h"
#include "link/tfifobytearray.h"
#include "monitor/scope/wdevgraphicsview.h"
#include "monitor/scope/wdevoscilloscope.h"
#include "kit/ttexts.h"
#include "kit/wwinsub.h"

#include <QDial>
#include <QGraphicsSimpleTextItem>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QtEndian>
#include <QtMath>
#include <QtTest>

#include <memory>
#include <thread>

// The plot, the meter's label and the controls of the oscilloscope on a link
// without a controller: samples are handed to the window directly.
class TstScopePlot : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstState();
    void samplesDecoded_data();
    void samplesDecoded();
    void traceWrapsReusingItems();
    void samplesRepaintThePlot();
    void sampleCountStartsAgain();
    void fullScaleSine();
    void generatorTexts_data();
    void generatorTexts();
    void gainAndScale_data();
    void gainAndScale();
    void labelsFollowTheSlider();
    void noLabelReadsMinusZero();
    void emptyViewKeepsThePlot();
    void textsFit();
    void gridLabelsApart_data();
    void gridLabelsApart();
    void controlsWhereTheyFit_data();
    void controlsWhereTheyFit();
    void chunksDroppedWhileStopped();
    void linkGoneFirst();

private:
    template<typename T>
    T *child(const char *name) const
    {
        T *w = scope->findChild<T *>(QLatin1String(name));
        if (!w)
            qWarning("no %s", name);
        return w;
    }
    // Shows a window on the link (a new one, owned by the test, when none).
    void open(TDevLink *on = nullptr);

    std::unique_ptr<TDevLink> link;
    std::unique_ptr<WDevOscilloscope> scope;
};

namespace {

QByteArray samples16(const QList<int> &values)
{
    QByteArray out;
    for (int v : values) {
        char b[2];
        qToBigEndian<qint16>(qint16(v), b);
        out.append(b, 2);
    }
    return out;
}

// A sine of the amplitude at 1000 Hz (8 samples a period).
QByteArray sine(int amplitude, int count)
{
    QList<int> values;
    for (int k = 0; k < count; ++k)
        values << qRound(amplitude * qSin(2 * M_PI * k / 8));
    return samples16(values);
}

int decimals(const QString &text)
{
    const int dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : text.size() - dot - 1;
}

bool near(double a, double b, double tolerance = 1e-6)
{
    return qAbs(a - b) <= tolerance * qMax(1.0, qAbs(b));
}

} // namespace

void TstScopePlot::init()
{
    link.reset(new TDevLink(nullptr, 1));
}

void TstScopePlot::cleanup()
{
    scope.reset();
    link.reset();
}

void TstScopePlot::open(TDevLink *on)
{
    scope.reset(new WDevOscilloscope(nullptr, makePageId(31, 1), on ? on : link.get()));
    scope->show();
    QVERIFY(QTest::qWaitForWindowExposed(scope.get()));
}

void TstScopePlot::firstState()
{
    open();
    // Not connected: no Start, no generator; the dials are set by the reset.
    auto *start = child<QPushButton>("start");
    QVERIFY(!start->isEnabled());
    QVERIFY(!start->isChecked());
    QCOMPARE(start->text(), tr8("Старт"));
    QVERIFY(!child<QGroupBox>("generator")->isEnabled());
    QVERIFY(!child<QGroupBox>("generator")->isChecked());
    QCOMPARE(child<QDial>("frequency")->value(), 8192);
    QCOMPARE(child<QDial>("level")->value(), 16223);
    QCOMPARE(child<QLineEdit>("textFrequency")->text(), QStringLiteral("1000"));
    QCOMPARE(child<QLineEdit>("textLevel")->text(), QStringLiteral("0.350"));
    QCOMPARE(child<QLineEdit>("textX")->text(), QStringLiteral("X=1x1"));
    QCOMPARE(child<QLineEdit>("textY")->text(), QStringLiteral("Y=1x1"));
    QCOMPARE(child<QSpinBox>("samples")->value(), 320);
    QCOMPARE(scope->rmsText(), QStringLiteral("RMS=------ mB"));
    QCOMPARE(scope->segmentCount(), 0);
    QVERIFY(scope->minimumWidth() >= 410 && scope->minimumHeight() >= 385);

    // The first resize fitted the view to the whole scene, ten by ten cells,
    // from its top left corner.
    const QRectF v = scope->visibleRect();
    const QString shown
        = QStringLiteral("%1, %2 %3 x %4").arg(v.x()).arg(v.y()).arg(v.width()).arg(v.height());
    QVERIFY2(near(v.width(), 320) && near(v.height(), 2), qPrintable(shown));
    QVERIFY2(near(v.x(), 0) && near(v.y(), 0), qPrintable(shown));
    QCOMPARE(scope->yLabelTexts().size(), 11);
    QCOMPARE(scope->yLabelTexts().first(), QStringLiteral("1.00"));
    QCOMPARE(scope->yLabelTexts().last(), QStringLiteral("-1.00"));
    // The X labels read the sample positions of the visible range.
    QCOMPARE(scope->xLabelTexts().size(), 10);
    for (int i = 1; i <= 10; ++i)
        QCOMPARE(scope->xLabelTexts().at(i - 1), QString::number(32 * i));
}

void TstScopePlot::samplesDecoded_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<QList<double>>("values");
    QTest::newRow("7F FF") << QByteArray::fromHex("7fff") << QList<double>{1.0};
    QTest::newRow("00 00") << QByteArray::fromHex("0000") << QList<double>{0.0};
    QTest::newRow("80 00") << QByteArray::fromHex("8000") << QList<double>{-32768.0 / 32767};
    QTest::newRow("FF FF") << QByteArray::fromHex("ffff") << QList<double>{-1.0 / 32767};
    QTest::newRow("5 bytes") << QByteArray::fromHex("7fff00017f")
                             << QList<double>{1.0, 1.0 / 32767};
    QTest::newRow("1 byte") << QByteArray::fromHex("7f") << QList<double>{};
}

void TstScopePlot::samplesDecoded()
{
    QFETCH(QByteArray, chunk);
    QFETCH(QList<double>, values);
    open();
    scope->addSamples16(chunk);
    QCOMPARE(scope->segmentCount(), values.size());
    // y = 1 - value: +1 at the top (0), -1 at the bottom (2); -1.00003 lies
    // just below it. Segment 0 is a point, segment k ends at position k.
    for (int k = 0; k < values.size(); ++k) {
        const QLineF line = scope->segment(k);
        QCOMPARE(line.p2(), QPointF(k, 1 - values.at(k)));
        if (k == 0)
            QCOMPARE(line.p1(), line.p2());
        else
            QCOMPARE(line.p1(), scope->segment(k - 1).p2());
    }
}

void TstScopePlot::traceWrapsReusingItems()
{
    open();
    QList<int> ramp;
    for (int k = 0; k < 320; ++k)
        ramp << k * 100;
    scope->addSamples16(samples16(ramp));
    QCOMPARE(scope->segmentCount(), 320);
    const QLineF oldSecond = scope->segment(1);

    // Sample 321 starts again at position 0, as a point; the old trace to
    // its right stays until it is overwritten.
    scope->addSamples16(samples16({-32767})); // -1: the bottom
    QCOMPARE(scope->segmentCount(), 320);
    QCOMPARE(scope->segment(0), QLineF(0, 2, 0, 2));
    QCOMPARE(scope->segment(1), oldSecond);
    scope->addSamples16(samples16({0}));
    QCOMPARE(scope->segment(1), QLineF(0, 2, 1, 1));
    QCOMPARE(scope->sampleCounter(), 2);

    // However long it runs, never more than N items.
    scope->addSamples16(sine(20000, 5000));
    QCOMPARE(scope->segmentCount(), 320);
    QCOMPARE(scope->sampleCounter(), (2 + 5000) % 320);
}

void TstScopePlot::samplesRepaintThePlot()
{
    open();
    QWidget *viewport = scope->findChild<WDevGraphicsView *>()->viewport();
    PaintCount count;
    viewport->installEventFilter(&count);
    QTest::qWait(50);
    count.paints = 0;
    scope->addSamples16(sine(20000, 160));
    QTRY_VERIFY(count.paints > 0);
    // What it painted: the trace's red over the plot's green.
    const QImage picture = viewport->grab().toImage();
    int red = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 120 && c.blue() < 120; // not the magenta label
        }
    }
    QVERIFY(red > 50);
}

void TstScopePlot::sampleCountStartsAgain()
{
    open();
    scope->addSamples16(sine(10000, 700));
    child<QDial>("frequency")->setValue(1000);
    child<QDial>("level")->setValue(100);

    child<QSpinBox>("samples")->setValue(10);
    // The trace is gone, the view refitted, the dials back at their defaults.
    QCOMPARE(scope->segmentCount(), 0);
    QCOMPARE(scope->sampleCounter(), 0);
    QVERIFY(near(scope->visibleRect().width(), 10));
    QCOMPARE(child<QDial>("frequency")->value(), 8192);
    QCOMPARE(child<QLineEdit>("textLevel")->text(), QStringLiteral("0.350"));
    QCOMPARE(scope->xLabelTexts().last(), QStringLiteral("10"));

    // The meter measures blocks of the new count over 10 blocks, from nothing:
    // the half-filled 320-sample block before the change counts for nothing.
    scope->addSamples16(samples16(QVector<int>(11, 16384).toList()));
    QCOMPARE(scope->rmsText(), QStringLiteral("RMS=50.00 mB"));
    QCOMPARE(scope->segmentCount(), 10);
    QCOMPARE(scope->sampleCounter(), 1);
}

void TstScopePlot::fullScaleSine()
{
    open();
    // Ten blocks of 320 measured samples (each closed by one more).
    scope->addSamples16(sine(32767, 9 * 321 + 320));
    QVERIFY(scope->rmsText().startsWith(QStringLiteral("RMS=63")));
    scope->addSamples16(sine(32767, 1));
    QCOMPARE(scope->rmsText(), QStringLiteral("RMS=707.11 mB"));
}

void TstScopePlot::generatorTexts_data()
{
    QTest::addColumn<QString>("dial");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("frequency 807") << "frequency" << 807 << "99";
    QTest::newRow("frequency 8192") << "frequency" << 8192 << "1000";
    QTest::newRow("frequency 32767") << "frequency" << 32767 << "4000";
    QTest::newRow("level 0") << "level" << 0 << "0.000";
    QTest::newRow("level 16223") << "level" << 16223 << "0.350";
    QTest::newRow("level 32767") << "level" << 32767 << "0.707";
}

void TstScopePlot::generatorTexts()
{
    QFETCH(QString, dial);
    QFETCH(int, code);
    QFETCH(QString, text);
    open();
    const QString field = dial == QLatin1String("level") ? QStringLiteral("textLevel")
                                                          : QStringLiteral("textFrequency");
    auto *d = scope->findChild<QDial *>(dial);
    d->setValue(code == d->value() ? d->minimum() : code); // make it change
    d->setValue(code);
    QCOMPARE(scope->findChild<QLineEdit *>(field)->text(), text);
}

void TstScopePlot::gainAndScale_data()
{
    QTest::addColumn<char>("axis");
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("text");
    QTest::newRow("Y 1 x 1") << 'Y' << 1 << 1 << "Y=1x1";
    QTest::newRow("Y 5 x 10") << 'Y' << 5 << 10 << "Y=1x50";
    QTest::newRow("Y 9 x 1") << 'Y' << 9 << 1 << "Y=1x9";
    QTest::newRow("Y 100 x 10") << 'Y' << 100 << 10 << "Y=1x1000";
    QTest::newRow("Y 100 x 100") << 'Y' << 100 << 100 << "Y=1x10000";
    QTest::newRow("X 7 x 10") << 'X' << 7 << 10 << "X=1x70";
    QTest::newRow("X 100 x 10") << 'X' << 100 << 10 << "X=1x1000";
}

void TstScopePlot::gainAndScale()
{
    QFETCH(char, axis);
    QFETCH(int, gain);
    QFETCH(int, scale);
    QFETCH(QString, text);
    open();
    const bool y = axis == 'Y';
    const QString name = QString(QLatin1Char(axis));
    // The gain first, then the scale button, as a user turns and clicks.
    scope->findChild<QDial *>(QStringLiteral("gain") + name)->setValue(gain);
    scope->findChild<QRadioButton *>(QStringLiteral("scale") + name + QString::number(scale))
        ->click();
    QCOMPARE(scope->findChild<QLineEdit *>(QStringLiteral("text") + name)->text(), text);
    // The view lays out its scroll bars for the new zoom.
    settleLayouts();

    // The view shows the scene divided by gain x scale on that axis only.
    const QRectF v = scope->visibleRect();
    const double zoom = gain * scale;
    QVERIFY2(near(y ? v.height() : v.width(), (y ? 2 : 320) / zoom),
             qPrintable(QStringLiteral("%1 x %2").arg(v.width()).arg(v.height())));
    QVERIFY(near(y ? v.width() : v.height(), y ? 320 : 2));
    if (y) {
        // The viewport is centred on the zero line at the right-hand end of
        // the scene, as far as the scrollable area (0.99 of it) lets it; a
        // viewport wider than that area shows all of it.
        const auto *view = scope->findChild<WDevGraphicsView *>();
        const QRectF shown = view->mapToScene(view->viewport()->rect()).boundingRect();
        // The scroll bars move by whole pixels.
        const double pixel = shown.height() / view->viewport()->height();
        if (shown.height() < 1.98)
            QVERIFY2(near(shown.center().y(), 1, pixel),
                     qPrintable(QString::number(shown.center().y())));
        if (shown.width() < 0.99 * 320)
            QVERIFY2(qAbs(shown.right() - 0.99 * 320) < 1,
                     qPrintable(QString::number(shown.right())));
        else
            QVERIFY2(shown.left() <= 0 && shown.right() >= 0.99 * 320,
                     qPrintable(QStringLiteral("%1 to %2").arg(shown.left()).arg(shown.right())));
    }

    // Y labels: 2 decimals for products 1-9, one more for each power of 10.
    const int precision = int(std::floor(std::log10(y ? zoom : 1))) + 2;
    for (const QString &label : scope->yLabelTexts())
        QCOMPARE(decimals(label), precision);
}

// The labels at every zoom a user reaches (each gain dial through its range
// at each scale), with the slider where a grid line falls on the zero line:
// a value that rounds to zero reads 0, never -0, -0.0 or -0.00.
void TstScopePlot::noLabelReadsMinusZero()
{
    open();
    auto *view = scope->findChild<WDevGraphicsView *>();
    QStringList faults;
    const auto check = [&](const QString &state) {
        for (const QString &text : scope->yLabelTexts() + scope->xLabelTexts()) {
            bool zero = text.startsWith(QLatin1Char('-'));
            for (const QChar c : text.midRef(1))
                zero = zero && (c == QLatin1Char('0') || c == QLatin1Char('.'));
            if (zero)
                faults << state + QStringLiteral(": ") + text;
        }
    };
    // Each line in turn on the zero of its axis, a pixel either side too:
    // the value 0 of the signal (scene y 1) and the first sample (x 0).
    const auto sweep = [&](QScrollBar *bar, bool upright, const QString &state) {
        const int viewport = upright ? view->viewport()->height() : view->viewport()->width();
        const QPoint zero = view->mapFromScene(QPointF(0, 1));
        const int at = (upright ? zero.y() : zero.x()) + bar->value();
        for (int line = 0; line <= 10; ++line) {
            for (int step = -1; step <= 1; ++step) {
                const int value = at - line * viewport / 10 + step;
                if (value < bar->minimum() || value > bar->maximum())
                    continue;
                emit bar->sliderMoved(value);
                check(state + QStringLiteral(", slider at %1").arg(value));
            }
        }
    };
    for (const char axis : {'Y', 'X'}) {
        const QString name = QString(QLatin1Char(axis));
        auto *dial = child<QDial>(qPrintable(QStringLiteral("gain") + name));
        QScrollBar *bar = axis == 'Y' ? view->verticalScrollBar() : view->horizontalScrollBar();
        for (int scale : axis == 'Y' ? QList<int> {1, 10, 100} : QList<int> {1, 10}) {
            child<QRadioButton>(qPrintable(QStringLiteral("scale") + name + QString::number(scale)))
                ->click();
            for (int gain = 1; gain <= 100; ++gain) {
                dial->setValue(gain);
                const QString state
                    = QStringLiteral("%1 gain %2 scale %3").arg(name).arg(gain).arg(scale);
                check(state);
                sweep(bar, axis == 'Y', state);
            }
        }
        dial->setValue(1);
    }
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 8).join(QStringLiteral("; "))));
}

void TstScopePlot::labelsFollowTheSlider()
{
    open();
    child<QDial>("gainX")->setValue(4); // 80 of 320 positions
    QScrollBar *bar = scope->findChild<WDevGraphicsView *>()->horizontalScrollBar();
    QVERIFY(bar->maximum() > bar->minimum());
    bar->setSliderDown(true);
    bar->setSliderPosition(bar->minimum());
    bar->setSliderDown(false);
    QRectF v = scope->visibleRect();
    QVERIFY(v.left() < 1);
    QStringList x = scope->xLabelTexts();
    QCOMPARE(x.first(), QString::number(v.left() + v.width() / 10, 'f', 0));
    QCOMPARE(x.last(), QString::number(v.right(), 'f', 0));

    // Dragging the slider to the far end moves grid and labels with it.
    bar->setSliderDown(true);
    bar->setSliderPosition(bar->maximum());
    bar->setSliderDown(false);
    v = scope->visibleRect();
    QVERIFY(v.right() > 300);
    x = scope->xLabelTexts();
    QCOMPARE(x.last(), QString::number(v.right(), 'f', 0));
    QCOMPARE(scope->yLabelTexts().first(), QString::number(1 - v.top(), 'f', 2));
}

void TstScopePlot::emptyViewKeepsThePlot()
{
    open();
    auto *view = scope->findChild<WDevGraphicsView *>();
    const QSize size = view->size();
    // A view squeezed to nothing, then back: the picture is fitted again.
    view->resize(size.width(), 0);
    view->resize(0, 0);
    view->resize(size);
    QVERIFY(view->transform().isInvertible());
    const QRectF v = scope->visibleRect();
    QVERIFY2(near(v.width(), 320) && near(v.height(), 2),
             qPrintable(QStringLiteral("%1 x %2").arg(v.width()).arg(v.height())));
}

void TstScopePlot::textsFit()
{
    open();
    // Every text the controls can show, in the window's own font.
    child<QDial>("frequency")->setValue(32767);
    child<QDial>("gainY")->setValue(100);
    child<QRadioButton>("scaleY100")->click();
    child<QDial>("gainX")->setValue(100);
    child<QRadioButton>("scaleX10")->click();
    for (QLineEdit *field : scope->findChildren<QLineEdit *>()) {
        // The text area inside the frame, less the field's own 2-pixel margins.
        QStyleOptionFrame frame;
        frame.initFrom(field);
        frame.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, field);
        const int room
            = field->style()->subElementRect(QStyle::SE_LineEditContents, &frame, field).width() - 4;
        QVERIFY2(field->fontMetrics().horizontalAdvance(field->text()) <= room,
                 qPrintable(field->objectName() + QLatin1Char(' ') + field->text()));
    }
    auto *start = child<QPushButton>("start");
    for (QPushButton *button : scope->findChildren<QPushButton *>()) {
        QStringList texts {button->text()};
        if (button == start)
            texts << tr8("Стоп");
        for (const QString &text : texts)
            QVERIFY2(button->fontMetrics().horizontalAdvance(text) + 8 <= button->width(),
                     qPrintable(text));
    }
}

void TstScopePlot::gridLabelsApart_data()
{
    addDesktopFontRows();
}

// From its opening size on, the plot is large enough that no two of its
// labels overlap: at the first scale, with the most decimals, with the most
// samples, and zoomed in.
void TstScopePlot::gridLabelsApart()
{
    QFETCH(int, points);
    const DesktopFont font(points);
    open();
    auto *view = child<WDevGraphicsView>("view");
    const auto overlaps = [view]() {
        QStringList found;
        QList<QPair<QString, QRect>> shown;
        for (QGraphicsItem *item : view->scene()->items()) {
            auto *label = dynamic_cast<QGraphicsSimpleTextItem *>(item);
            if (!label)
                continue;
            // The labels ignore the zoom: their size is in pixels.
            const QRect rect(view->mapFromScene(label->pos()),
                             label->boundingRect().size().toSize());
            if (!rect.intersects(view->viewport()->rect()))
                continue;
            for (const auto &other : qAsConst(shown)) {
                if (rect.intersects(other.second))
                    found << label->text() + QStringLiteral(" on ") + other.first;
            }
            shown << qMakePair(label->text(), rect);
        }
        return found;
    };
    QStringList faults;
    walkLabelStates(scope.get(), [&](const char *state) {
        settleLayouts();
        const QStringList found = overlaps();
        if (!found.isEmpty())
            faults << QString::fromLatin1(state) + QStringLiteral(": ") + found.join(", ");
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    scope.reset();
}

void TstScopePlot::controlsWhereTheyFit_data()
{
    addDesktopFontRows();
}

// In a main window's area too low for the plot and the controls under it,
// the controls go beside the plot, and back under it once the area has room.
void TstScopePlot::controlsWhereTheyFit()
{
    QFETCH(int, points);
    const DesktopFont font(points);
    QMdiArea area;
    const QSize wide(2400, 1600); // room for the plot and the controls either way
    area.resize(wide);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    auto *w = new WDevOscilloscope(nullptr, makePageId(31, 1), link.get());
    area.addSubWindow(w);
    w->show();
    settleLayouts();
    auto *view = w->findChild<WDevGraphicsView *>();
    auto *rows = w->findChild<QScrollArea *>();
    // Where each group is, beside the plot or under it, and whether the
    // plot and both groups are in view together, inside the area.
    const auto placed = [&]() {
        QStringList out;
        const QRect plot(view->mapTo(w, QPoint()), view->size());
        for (QGroupBox *group : w->findChildren<QGroupBox *>()) {
            const QRect at(group->mapTo(w, QPoint()), group->size());
            out << (at.left() > plot.right()  ? QStringLiteral("beside")
                        : at.top() > plot.bottom() ? QStringLiteral("under")
                                                   : QStringLiteral("over the plot"));
            const QRect shown(group->mapTo(rows->viewport(), QPoint()), group->size());
            if (!rows->viewport()->rect().contains(shown))
                out << QStringLiteral("out of view");
        }
        if (!QRect(view->mapTo(rows->viewport(), QPoint()), view->size())
                 .intersects(rows->viewport()->rect())
            || !area.viewport()->rect().contains(w->geometry()))
            out << QStringLiteral("out of the area");
        return out.join(QLatin1Char(' '));
    };
    QTRY_COMPARE(placed(), QStringLiteral("under under"));
    // A little lower than the window with the controls under the plot.
    area.resize(wide.width(), w->height() - 20);
    QTRY_COMPARE(placed(), QStringLiteral("beside beside"));
    area.resize(wide);
    QTRY_COMPARE(placed(), QStringLiteral("under under"));
}

void TstScopePlot::chunksDroppedWhileStopped()
{
    open();
    TFifoByteArray *fifo = link->fifo(0x0111);
    fifo->put(sine(1000, 160));
    fifo->put(sine(1000, 160));
    QCoreApplication::processEvents();
    QCOMPARE(fifo->usedBytes(), 0); // taken, and dropped
    QCOMPARE(scope->segmentCount(), 0);
    // The other channels' streams are not this window's.
    link->fifo(0x0011)->put(sine(1000, 160));
    QCOMPARE(link->fifo(0x0011)->usedBytes(), 320);
}

void TstScopePlot::linkGoneFirst()
{
    // A window that outlives its link: the stream's sgData of a chunk put by
    // another thread is queued when the link and its FIFOs go; the late call
    // and the destructor's generator packet are passed over.
    auto *own = new TDevLink(nullptr, 1);
    open(own);
    auto *generator = child<QGroupBox>("generator");
    generator->setChecked(true);
    TFifoByteArray *fifo = own->fifo(0x0111);
    std::thread worker([fifo] { fifo->put(sine(1000, 160)); });
    worker.join();
    delete own;
    QCoreApplication::processEvents();
    QCOMPARE(scope->segmentCount(), 0);
    QVERIFY(generator->isChecked());
    scope.reset();
}

QTEST_MAIN(TstScopePlot)
#include "tst_scopeplot.moc"
