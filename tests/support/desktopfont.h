#ifndef DESKTOPFONT_H
#define DESKTOPFONT_H

#include <QApplication>
#include <QFont>
#include <QVector>
#include <QtTest>

// The desktop a widget test stands for. The CTest variants of the generic
// window tests give a denser one (QT_FONT_DPI, as a desktop at 125 % or 150 %
// sets it) or another style (QT_STYLE_OVERRIDE); without them it is the test
// platform's own.
inline int desktopDpi()
{
    return qEnvironmentVariableIntValue("QT_FONT_DPI");
}

// The sizes at which the widget tests take the desktop's font: Debian's
// usual 9 pt, Xvfb's default of 12 pt and a larger 14 pt; on a denser
// desktop its usual 9 pt.
inline const QVector<int> DesktopPoints
    = desktopDpi() > 96 ? QVector<int> {9} : QVector<int> {9, 12, 14};

// The test library holds the styles' sizes at 96 dpi while fonts follow the
// screen. On a desktop of a given DPI the style sizes indicators, frames and
// scroll bars at that DPI, as it does for the program.
inline void takeDesktopDpi()
{
    if (desktopDpi() > 0)
        QCoreApplication::setAttribute(Qt::AA_Use96Dpi, false);
}

// A test's main as QTEST_MAIN's, but on a desktop of a given DPI the style's
// sizes and every font, those of graphics scenes and those measured without a
// widget included, follow that DPI, as in the program.
// PX920_DENSE_DESKTOP_MAIN: a desktop at 150 % (a logical DPI of 144) unless
// the environment gives another.
#define PX920_DESKTOP_MAIN(TestObject)                                                             \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        takeDesktopDpi();                                                                          \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

#define PX920_DENSE_DESKTOP_MAIN(TestObject)                                                       \
    static const bool px920DenseDesktop = [] {                                                     \
        if (!qEnvironmentVariableIsSet("QT_FONT_DPI"))                                             \
            qputenv("QT_FONT_DPI", "144");                                                         \
        return true;                                                                               \
    }();                                                                                           \
    PX920_DESKTOP_MAIN(TestObject)

// The font a desktop gives the program, for a widget test: DejaVu Sans at the
// given size while the object lives, the application's font back after.
class DesktopFont
{
public:
    explicit DesktopFont(int points)
        : original(QApplication::font())
    {
        takeDesktopDpi();
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), points));
    }
    ~DesktopFont() { QApplication::setFont(original); }
    DesktopFont(const DesktopFont &) = delete;
    DesktopFont &operator=(const DesktopFont &) = delete;

private:
    QFont original;
};

// A data column "points" with a row for each of them.
inline void addDesktopFontRows()
{
    QTest::addColumn<int>("points");
    for (int points : DesktopPoints)
        QTest::addRow("%d pt", points) << points;
}

// Lets a change take effect: the layouts, and the fit of the window that
// follows them.
inline void settleLayouts()
{
    for (int pass = 0; pass < 3; ++pass)
        QApplication::processEvents();
}

// The layout requests a window and the widgets below it make over ten turns
// of the event loop: none once a state that fits is left alone.
inline int layoutRequestsWhileIdle(QWidget *window)
{
    struct Counter : QObject
    {
        bool eventFilter(QObject *, QEvent *event) override
        {
            requests += event->type() == QEvent::LayoutRequest ? 1 : 0;
            return false;
        }
        int requests = 0;
    } counter;
    window->installEventFilter(&counter);
    for (QWidget *widget : window->findChildren<QWidget *>())
        widget->installEventFilter(&counter);
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    return counter.requests;
}

#endif // DESKTOPFONT_H
