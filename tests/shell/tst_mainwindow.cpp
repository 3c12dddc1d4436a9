/*
 * Drives the PX920 main window through Qt Test and checks its start state, size and placement,
 * menus, tool bars, panels, log and service level. Qt calls init() and cleanup() around each test
 * function and data row, so every case gets a new window with a known font and start screen. The
 * tests find actions by their visible text and docks by object name, then trigger them or call the
 * window's own methods and read back the widgets. A renamed caption or dock name therefore fails
 * here even if the behaviour is unchanged.
 */
#include "desktopfont.h"

#include "link/tdevlink.h"
#include "kit/tboundedtext.h"
#include "shell/cdevtree.h"
#include "shell/clogedit.h"
#include "shell/px920.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace {

// Decodes a literal as UTF-8, which the Cyrillic captions need; QLatin1String would turn each of
// their bytes into a separate character.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Searches the window's descendants and returns the first action whose text matches exactly, "&"
// included, or null if none does. Menu captions and shortcut marks are thus part of what the tests
// fix.
QAction *findAction(PX920 *w, const QString &text)
{
    for (QAction *a : w->findChildren<QAction *>()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

// The name is the dock's objectName, not its title; the result is null if no dock has it.
QDockWidget *dock(PX920 *w, const char *name)
{
    return w->findChild<QDockWidget *>(QLatin1String(name));
}

// QIcon has no equality operator, so both icons are rendered at 16 pixels and their images
// compared. The null check comes first because a null icon and a missing file would both give
// empty images, which compare equal.
bool sameIcon(const QIcon &icon, const char *file)
{
    return !icon.isNull() && icon.pixmap(16).toImage() == QIcon(QLatin1String(file)).pixmap(16).toImage();
}

// A menu or tool bar as text: actions by text, separators as "-".
QStringList outline(const QList<QAction *> &actions)
{
    QStringList lines;
    for (const QAction *a : actions) {
        // Separators are tested first because they usually have no text and would otherwise be
        // dropped. Other actions without text are left out; neighbouring separators are not
        // merged.
        if (a->isSeparator())
            lines << "-";
        else if (!a->text().isEmpty())
            lines << a->text();
    }
    return lines;
}

} // namespace

class TstMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsAsTheTerminal();
    // Qt Test runs a function ending in _data first, then calls its namesake once per row.
    void startSizeFollowsTheFont_data();
    void startSizeFollowsTheFont();
    void frameGoesInside_data();
    void frameGoesInside();
    void menusAndToolBars();
    void panelActionsFollowThePanels();
    void logNewestLineFirst();
    void logContextMenuClears();
    void logKeepsTheNewestLines();
    void userLevelActionStaysChecked();

private:
    std::unique_ptr<DesktopFont> font;
    // Turns null when the window is deleted, so a test may delete it early and cleanup() then
    // deletes a null pointer, which does nothing.
    QPointer<PX920> w;
};

void TstMainWindow::init()
{
    // The desktop the prescribed size is for, on a screen that holds it.
    font = std::make_unique<DesktopFont>(9);
    // A static setting, made before the constructor runs so that the window can use it for its
    // start size.
    PX920::setStartScreen(QRect(0, 0, 1366, 768));
    w = new PX920;
}

void TstMainWindow::cleanup()
{
    delete w.data();
    // The setting does not belong to the window and would outlive it; the null rectangle clears
    // it.
    PX920::setStartScreen(QRect());
    font.reset();
}

void TstMainWindow::startsAsTheTerminal()
{
    QCOMPARE(w->windowTitle(), u("Терминал PX-920"));
    QCOMPARE(w->minimumSize(), QSize(150, 200));
    // Checks that the constructor applied startSize(); the actual numbers are checked in
    // startSizeFollowsTheFont().
    QCOMPARE(w->size(), PX920::startSize(w->font(), QSize(1366, 768)));
    QVERIFY(!w->windowIcon().isNull());
    QVERIFY(qobject_cast<QMdiArea *>(w->centralWidget()));
    QCOMPARE(w->serviceLevel(), 1);
    QVERIFY(!w->hasConfig());
    QVERIFY(w->devLink());
    QVERIFY(!w->devLink()->isConnected());

    w->show();
    // A child widget reports itself visible only once its window is shown, so the panel visibility
    // checks below must come after this.
    QVERIFY(QTest::qWaitForWindowExposed(w));

    QDockWidget *log = dock(w, "logPanel");
    QDockWidget *dev = dock(w, "devPanel");
    QVERIFY(log && dev);
    QCOMPARE(log->windowTitle(), u(" Отчет программы"));
    QCOMPARE(dev->windowTitle(), u(" Контроллер"));
    QCOMPARE(w->dockWidgetArea(log), Qt::BottomDockWidgetArea);
    QCOMPARE(w->dockWidgetArea(dev), Qt::LeftDockWidgetArea);
    for (QDockWidget *d : {log, dev}) {
        QVERIFY(!d->isAreaAllowed(Qt::TopDockWidgetArea));
        QVERIFY(d->isAreaAllowed(Qt::LeftDockWidgetArea) && d->isAreaAllowed(Qt::RightDockWidgetArea)
                && d->isAreaAllowed(Qt::BottomDockWidgetArea));
    }
    QVERIFY(log->isVisible());
    QVERIFY(!dev->isVisible());
    QCOMPARE(log->widget(), w->logEdit());
    QCOMPARE(dev->widget(), w->devTree());
    QVERIFY(w->logEdit()->isReadOnly());
    QVERIFY(w->logEdit()->toPlainText().isEmpty());
    // Size hints are compared rather than real sizes, which the dock layout may change.
    QCOMPARE(w->logEdit()->sizeHint().height(), 80);
    QCOMPARE(w->devTree()->sizeHint().width(), 190);
    QVERIFY(w->devTree()->isHeaderHidden());
    QCOMPARE(w->devTree()->columnCount(), 1);

    // Only the empty task group, and nothing that needs a link or an image.
    QCOMPARE(w->devTree()->topLevelItemCount(), 1);
    QCOMPARE(w->devTree()->topLevelItem(0)->text(0), u("Задачи"));
    QCOMPARE(w->devTree()->topLevelItem(0)->childCount(), 0);
    for (const char *text : {"&Сохранить", "&Сохранить как", "&Прочитать", "&Записать", "&Сброс"})
        QVERIFY2(!findAction(w, u(text))->isEnabled(), text);
    QVERIFY(findAction(w, u("&Пользовательский"))->isChecked());
}

void TstMainWindow::startSizeFollowsTheFont_data()
{
    // The font height in pixels, which equals points * dpi / 72: 9 pt gives 12 at 96 dpi and 18 at
    // 144 dpi.
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("size");
    const QRect screen(0, 0, 1366, 768);
    // An invalid size: grown to the area, frame and all.
    QTest::newRow("9 pt at 96 dpi") << 12 << screen << QSize(900, 600);
    // A font below 12 pixels does not shrink the window.
    QTest::newRow("a smaller font") << 10 << screen << QSize(900, 600);
    // 16 / 12 of 900 x 600 is 1200 x 800, which fits this larger screen.
    QTest::newRow("12 pt") << 16 << QRect(0, 0, 1600, 1200) << QSize(1200, 800);
    // In proportion this would be 1350 x 900, taller than the 768 rows available.
    QTest::newRow("9 pt at 144 dpi") << 18 << screen << QSize();
    // In proportion this would be 1425 x 950, too large both ways; the area also starts at y = 30,
    // so the frame must stay below the panel.
    QTest::newRow("14 pt, a panel above") << 19 << QRect(0, 30, 1366, 738) << QSize();
    // Even the basic 900 x 600 is wider than this screen.
    QTest::newRow("a small screen") << 12 << QRect(0, 0, 800, 600) << QSize();
}

// 900 x 600 is the size for 9 pt at 96 dpi (12 pixels): a larger font grows
// it in proportion, and the window opens inside the screen's available area
// with its frame (the test platform's; a real window manager's in
// tests/desktop).
void TstMainWindow::startSizeFollowsTheFont()
{
    QFETCH(int, pixels);
    QFETCH(QRect, available);
    QFETCH(QSize, size);
    // The window from init() was built for another font and screen; it goes before both are
    // changed.
    delete w.data();
    QFont desktop(QStringLiteral("DejaVu Sans"));
    // Set in pixels, so the result does not depend on the dpi of the machine running the test.
    desktop.setPixelSize(pixels);
    QApplication::setFont(desktop);
    PX920::setStartScreen(available);
    PX920 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Lets moves and resizes still queued after the first exposure take effect before the frame is
    // measured.
    QApplication::processEvents();
    const QRect frame = window.frameGeometry();
    QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                      .arg(frame.x()).arg(frame.y())
                                                      .arg(frame.width()).arg(frame.height())));
    // A valid size is that of the client area, without the frame. Otherwise the frame has to fill
    // the area in at least one direction, which shows that the window was not cut down more than
    // needed.
    if (size.isValid())
        QCOMPARE(window.size(), size);
    else
        QVERIFY(frame.width() == available.width() || frame.height() == available.height());
}

// Once the window manager has framed the window, the whole frame goes inside
// the area: moved as little as it takes, smaller only where it must be.
void TstMainWindow::frameGoesInside_data()
{
    // Both client and inside are rectangles without the frame; available has to hold the frame as
    // well.
    QTest::addColumn<QRect>("client");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("inside");
    const QRect screen(0, 0, 1366, 768);
    // With its frame this spans x 98 to 1002 and y 76 to 704, so nothing moves.
    QTest::newRow("inside already") << QRect(100, 100, 900, 600) << screen << QRect(100, 100, 900, 600);
    // The height left is 768 - 24 - 4 = 740. The width stays, as 1350 + 4 fits in 1366; the corner
    // moves to (2, 24) to make room for the left border and title bar.
    QTest::newRow("taller than the screen")
        << QRect(0, 0, 1350, 900) << screen << QRect(2, 24, 1350, 740);
    // The right border would end at 600 + 900 + 2 = 1502, so x becomes 1366 - 2 - 900 = 464; y and
    // the size already fit.
    QTest::newRow("past the right edge")
        << QRect(600, 100, 900, 600) << screen << QRect(464, 100, 900, 600);
    // Both directions shrink: 1366 - 4 = 1362 and 738 - 28 = 710. The top is 30 + 24 = 54, below
    // panel and title bar.
    QTest::newRow("a panel above") << QRect(0, 0, 1366, 768) << QRect(0, 30, 1366, 738)
                                   << QRect(2, 54, 1362, 710);
}

void TstMainWindow::frameGoesInside()
{
    QFETCH(QRect, client);
    QFETCH(QRect, available);
    QFETCH(QRect, inside);
    // An openbox frame: a title bar above, borders of 2 px, a handle below.
    const QMargins frame(2, 24, 2, 4);
    // The margins are passed in, so the arithmetic is tested without a window manager.
    QCOMPARE(PX920::frameInside(client, frame, available), inside);
}

void TstMainWindow::menusAndToolBars()
{
    QStringList menus;
    for (QAction *a : w->menuBar()->actions()) {
        if (a->menu())
            menus << a->text();
    }
    QCOMPARE(menus, QStringList({u("&Файл"), u("&Задачи"), u("&Панели"), u("&Опции"), u("Окно"),
                                 u("&Справка")}));

    // An unknown title gives an empty list, so a missing menu fails the comparison instead of
    // crashing the test.
    auto menu = [this](const char *title) {
        for (QAction *a : w->menuBar()->actions()) {
            if (a->menu() && a->text() == u(title))
                return outline(a->menu()->actions());
        }
        return QStringList();
    };
    QCOMPARE(menu("&Файл"), QStringList({u("&Создать"), u("&Открыть"), "-", u("&Сохранить"),
                                         u("&Сохранить как"), "-", "-", u("&Закрыть..."),
                                         u("&Выход")}));
    QCOMPARE(menu("&Задачи"), QStringList({u("&Соединение с контроллером"), "-", u("&Прочитать"),
                                           u("&Записать"), "-", u("&Сброс")}));
    QCOMPARE(menu("&Панели"), QStringList({u("&Контроллер"), u("&Отчет")}));
    QCOMPARE(menu("&Опции"), QStringList({u("&Пользовательский"), u("&Сервис")}));
    QCOMPARE(menu("Окно"), QStringList({u("Каскадом"), u("Разместить все"), "-", u("Закрыть"),
                                        u("Закрыть все")}));
    QCOMPARE(menu("&Справка"), QStringList({u("&О программе PX920")}));

    QList<QToolBar *> bars = w->findChildren<QToolBar *>();
    // Also guards the indexing below. The bars come in child order, so swapping their creation
    // would swap the two expected lists.
    QCOMPARE(bars.size(), 2);
    QCOMPARE(outline(bars[0]->actions()), QStringList({u("&Создать"), u("&Открыть"),
                                                       u("&Сохранить"), u("&Сохранить как")}));
    QCOMPARE(outline(bars[1]->actions()), QStringList({u("&Соединение с контроллером"), "-",
                                                       u("&Прочитать"), u("&Записать"), "-",
                                                       u("&Сброс")}));

    // The first tip starts with a Latin "C", as the program has always shown it.
    QCOMPARE(findAction(w, u("&Создать"))->statusTip(), u("Cоздать файл конфигурации устройства"));
    // Compared with Qt's standard key, whose actual combination depends on the platform.
    QCOMPARE(findAction(w, u("&Создать"))->shortcut(), QKeySequence(QKeySequence::New));
    QCOMPARE(findAction(w, u("&Выход"))->shortcut(), QKeySequence(QKeySequence::Quit));
    QCOMPARE(findAction(w, u("&О программе PX920"))->statusTip(), u("Информация о версии программы"));
}

void TstMainWindow::panelActionsFollowThePanels()
{
    QAction *devAct = findAction(w, u("&Контроллер"));
    QAction *logAct = findAction(w, u("&Отчет"));
    const QString showDev = u("Показать панель контроллера");
    const QString hideDev = u("Скрыть панель контроллера");
    const QString showLog = u("Показать панель отчета программы");
    const QString hideLog = u("Скрыть панель отчета программы");

    // From the start, before and after the window is first shown.
    QCOMPARE(devAct->statusTip(), showDev);
    QVERIFY(sameIcon(devAct->icon(), ":/images/dev_add.png"));
    QCOMPARE(logAct->statusTip(), hideLog);
    QVERIFY(sameIcon(logAct->icon(), ":/images/log_del.png"));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Showing the window changes the visibility of its docks; the hidden panel's action must still
    // offer to show it.
    QCOMPARE(devAct->statusTip(), showDev);
    QVERIFY(sameIcon(devAct->icon(), ":/images/dev_add.png"));

    devAct->trigger();
    QVERIFY(dock(w, "devPanel")->isVisible());
    QCOMPARE(devAct->statusTip(), hideDev);
    QVERIFY(sameIcon(devAct->icon(), ":/images/dev_del.png"));

    // The panel's own close button acts like the action.
    dock(w, "logPanel")->close();
    QVERIFY(!dock(w, "logPanel")->isVisible());
    QCOMPARE(logAct->statusTip(), showLog);
    QVERIFY(sameIcon(logAct->icon(), ":/images/log_add.png"));
    logAct->trigger();
    QVERIFY(dock(w, "logPanel")->isVisible());
    QCOMPARE(logAct->statusTip(), hideLog);
    devAct->trigger();
    QVERIFY(!dock(w, "devPanel")->isVisible());
    QCOMPARE(devAct->statusTip(), showDev);
}

void TstMainWindow::logNewestLineFirst()
{
    w->slLog(u("первая"));
    w->slLog(u("вторая строка"));
    // Each log line is a paragraph of its own, so splitting at line breaks gives the entries from
    // top to bottom.
    const QStringList lines = w->logEdit()->toPlainText().split('\n');
    QCOMPARE(lines.size(), 3); // the last paragraph break leaves an empty line
    // The time is matched by its form alone, as its value differs from run to run. The anchors
    // rule out any other text around the entry.
    const QRegularExpression first(u("^\\d\\d:\\d\\d:\\d\\d-> вторая строка$"));
    const QRegularExpression second(u("^\\d\\d:\\d\\d:\\d\\d-> первая$"));
    QVERIFY2(first.match(lines[0]).hasMatch(), qPrintable(lines[0]));
    QVERIFY2(second.match(lines[1]).hasMatch(), qPrintable(lines[1]));
    QVERIFY(lines[2].isEmpty());
    QCOMPARE(w->logEdit()->document()->blockCount(), 3);
}

void TstMainWindow::logContextMenuClears()
{
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->slLog(u("строка"));
    QString last;
    // Must be queued before the event is sent: the menu holds up sendEvent() until it closes, and
    // this timer fires in the menu's own event loop.
    QTimer::singleShot(0, this, [&last] {
        QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // On failure this returns from the lambda only; last then stays empty and the comparison
        // after sendEvent() fails too.
        QVERIFY(menu);
        QAction *clear = menu->actions().constLast();
        last = clear->text();
        clear->trigger();
        // trigger() does not close the popup; without this the menu would keep sendEvent() from
        // returning.
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            w->logEdit()->mapToGlobal(QPoint(5, 5)));
    // Sent to the viewport, where a real right click in a scrolling text widget arrives.
    QCoreApplication::sendEvent(w->logEdit()->viewport(), &event);
    QCOMPARE(last, u("Очистить"));
    QVERIFY(w->logEdit()->toPlainText().isEmpty());
}

void TstMainWindow::logKeepsTheNewestLines()
{
    const int extra = 5;
    for (int i = 0; i < ViewMaxLines + extra; ++i)
        w->slLog(QStringLiteral("line %1").arg(i));
    CLogEdit *log = w->logEdit();
    QCOMPARE(log->lineCount(), int(ViewMaxLines));
    const QStringList lines = log->toPlainText().split('\n');
    // One more than lineCount(), because the empty paragraph at the end shows up in the text but
    // is not counted as a log line.
    QCOMPARE(lines.size(), ViewMaxLines + 1);
    QVERIFY2(lines.first().endsWith(QStringLiteral("-> line %1").arg(ViewMaxLines + extra - 1)),
             qPrintable(lines.first()));
    // The oldest went from the bottom; the oldest kept is the last line.
    QVERIFY2(lines.at(ViewMaxLines - 1).endsWith(QStringLiteral("-> line %1").arg(extra)),
             qPrintable(lines.at(ViewMaxLines - 1)));
    QVERIFY(lines.last().isEmpty());
    // Nothing else keeps the lines either.
    QVERIFY(!log->document()->isUndoRedoEnabled());
}

void TstMainWindow::userLevelActionStaysChecked()
{
    QAction *user = findAction(w, u("&Пользовательский"));
    // The level is already 1 here, so the action has to be checked again even though the level
    // does not change.
    user->trigger(); // a checkable action unchecks itself first
    QVERIFY(user->isChecked());
    QCOMPARE(w->serviceLevel(), 1);

    // A level set from code must reach both the menu and the device link, not just the window.
    w->setServiceLevel(5);
    QVERIFY(!user->isChecked());
    QCOMPARE(w->devLink()->level(), 5);
    // This time the action starts unchecked, and choosing it has to bring window and link back to
    // level 1.
    user->trigger();
    QVERIFY(user->isChecked());
    QCOMPARE(w->serviceLevel(), 1);
    QCOMPARE(w->devLink()->level(), 1);
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
