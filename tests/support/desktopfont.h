#ifndef DESKTOPFONT_H
#define DESKTOPFONT_H

#include <QApplication>
#include <QFont>
#include <QtTest>

// The sizes at which the widget tests take the desktop's font: Debian's
// usual 9 pt, Xvfb's default of 12 pt and a larger 14 pt.
const int DesktopPoints[] = {9, 12, 14};

// The font a desktop gives the program, for a widget test: DejaVu Sans at the
// given size while the object lives, the application's font back after.
class DesktopFont
{
public:
    explicit DesktopFont(int points)
        : original(QApplication::font())
    {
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
