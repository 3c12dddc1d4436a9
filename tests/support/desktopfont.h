#ifndef DESKTOPFONT_H
#define DESKTOPFONT_H

#include <QApplication>
#include <QFont>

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

// Lets a change take effect: the layouts, and the fit of the window that
// follows them.
inline void settleLayouts()
{
    for (int pass = 0; pass < 3; ++pass)
        QApplication::processEvents();
}

#endif // DESKTOPFONT_H
