#include "desktopfont.h"

#include "link/tcrc32.h"
#include "link/tlinkconfig.h"
#include "shell/px920.h"
#include "shell/tsettingsfile.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStatusBar>
#include <QtTest>

// The main window's first start as a user sees it: on an X server with a
// window manager (tests/support/xdesktop.sh), whose frame is known only once
// the window is mapped. The frame is read as the manager set it, through the
// X tools, not through the program.

namespace {

// The numbers of an X tool's answer, in order.
QList<int> numbers(const QStringList &arguments, const QString &after = QString())
{
    QProcess tool;
    tool.start(arguments.first(), arguments.mid(1));
    if (!tool.waitForFinished(5000))
        return {};
    QString text = QString::fromLocal8Bit(tool.readAllStandardOutput());
    if (!after.isEmpty())
        text = text.mid(text.indexOf(after) + after.size());
    QList<int> found;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("-?\\d+")).globalMatch(text);
    while (it.hasNext())
        found << it.next().captured().toInt();
    return found;
}

// The window's client rectangle on the screen.
QRect clientOf(const QWidget *window)
{
    const QString id = QString::number(window->winId());
    QProcess tool;
    tool.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    if (!tool.waitForFinished(5000))
        return {};
    const QString text = QString::fromLocal8Bit(tool.readAllStandardOutput());
    auto value = [&text](const char *name) {
        const QRegularExpression line(QLatin1String(name) + QStringLiteral(":\\s*(-?\\d+)"));
        return line.match(text).captured(1).toInt();
    };
    return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
                 value("Height"));
}

// The frame the window manager drew around it: left, right, top, bottom.
QMargins frameOf(const QWidget *window)
{
    const QList<int> extents = numbers({QStringLiteral("xprop"), QStringLiteral("-id"),
                                        QString::number(window->winId()),
                                        QStringLiteral("_NET_FRAME_EXTENTS")},
                                       QStringLiteral("="));
    if (extents.size() != 4)
        return {};
    return QMargins(extents[0], extents[2], extents[1], extents[3]);
}

QRect workArea()
{
    const QList<int> area = numbers(
        {QStringLiteral("xprop"), QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")},
        QStringLiteral("="));
    return area.size() >= 4 ? QRect(area[0], area[1], area[2], area[3]) : QRect();
}

// The window as the user finds it once the manager and the program are done
// with it: framed, and the same over a few looks.
QRect settledFrame(QWidget *window, QRect *client)
{
    QRect last;
    int same = 0;
    for (int look = 0; look < 60 && same < 3; ++look) {
        QTest::qWait(50);
        const QMargins frame = frameOf(window);
        const QRect outer = frame.isNull() ? QRect() : clientOf(window).marginsAdded(frame);
        same = outer.isValid() && outer == last ? same + 1 : 0;
        last = outer;
    }
    *client = same >= 3 ? clientOf(window) : QRect();
    return same >= 3 ? last : QRect();
}

QString described(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TstStartFrame : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void firstStartInsideTheScreen();
    void storedGeometryWins();

private:
    int points = 9;
};

void TstStartFrame::init()
{
    QFile::remove(QStringLiteral("px920.ini"));
    points = qEnvironmentVariableIsSet("PX920_DESKTOP_POINTS")
                 ? qEnvironmentVariableIntValue("PX920_DESKTOP_POINTS")
                 : 9;
}

// No settings file: the whole frame, and so the status bar, lies inside the
// screen's work area; the window grows with a larger font, and at 9 pt and
// 96 dpi its client area is the prescribed 900 x 600.
void TstStartFrame::firstStartInsideTheScreen()
{
    const DesktopFont font(points);
    PX920 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QRect client;
    const QRect outer = settledFrame(&window, &client);
    const QRect area = workArea();
    QVERIFY2(outer.isValid(), "the window manager framed the window");
    QVERIFY2(area.contains(outer),
             qPrintable(QStringLiteral("frame %1 on %2").arg(described(outer), described(area))));
    const QStatusBar *bar = window.statusBar();
    QVERIFY(bar->isVisible());
    const QRect barOnScreen(client.topLeft() + bar->mapTo(&window, QPoint()), bar->size());
    QVERIFY2(area.contains(barOnScreen), qPrintable(described(barOnScreen)));

    const int pixels = QFontInfo(window.font()).pixelSize();
    if (pixels <= 12)
        QCOMPARE(client.size(), QSize(900, 600));
    else
        QVERIFY2(client.width() > 900 && client.height() > 600, qPrintable(described(client)));
}

// A geometry from the settings file is where the window opens, frame and all.
void TstStartFrame::storedGeometryWins()
{
    const DesktopFont font(points);
    const QRect stored(60, 80, 640, 420);
    TLinkConfig config;
    QVERIFY(TSettingsFile::save(TCrc32(TCrc32::Polynomial), config, stored));
    PX920 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QRect client;
    QVERIFY(settledFrame(&window, &client).isValid());
    QCOMPARE(client, stored);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TstStartFrame test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startframe.moc"
