/*
 * Checks the device tree of the main window by turning it into text and comparing that with an
 * outline written out by hand. The window gets its state from a configuration image, a service
 * level and, in some tests, a link to the emulated USB controller; treeOutline() then walks the
 * real tree while expectedConfig() filters the outline for the same level. Further tests look at
 * the panel title, at fields read straight from image bytes, and at whether item texts fit the
 * panel. A fresh window is made before a test and deleted after it, but the fake USB bus is
 * shared, so tests that connect reset it first.
 */
#include "desktopfont.h"
#include "emuusb.h"
#include "link/tdevlink.h"
#include "link/tlinkconfig.h"
#include "shell/cdevtree.h"
#include "shell/clogedit.h"
#include "shell/px920.h"
#include "kit/tconfigimage.h"
#include "kit/wwinsub.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QPointer>
#include <QTreeWidgetItem>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// The configuration groups as the tree must show them, written out item by
// item. "#k.i" is the page id's kind and index; "@a,b" limits a line to those
// service levels, "@!a,b" to every other level.
const char *const ConfigOutline = R"(
Сеть
  ARP #10.0 @4,12
  Сетевое имя #11.0
  IP Радио
    Коммутатор #13.0
    IP Канал 1 #12.0
    IP Канал 2 #12.1
    IP Канал 3 #12.2
    IP Канал 4 #12.3
    IP Канал 5 #12.4
    IP Канал 6 #12.5
    IP Канал 7 #12.6
    IP Канал 8 #12.7
  IP Сервис
    Пользователь #14.0
    IP Канал 1 #12.8 @4,12
    IP Канал 2 #12.9 @4,12
    IP Канал 3 #12.10 @4,12
    IP Канал 4 #12.11 @4,12
    IP Каналы 1..4 #12.8 @!4,12
  Драйвер #16.0
  MAC #15.0 @12
Радио 1
  Параметры #18.0
  Аудио Rx #19.0
  Кодер аудио Rx #23.0
  Аудио Tx #21.0
  Аудио TxH #22.0
  Кодер аудио L-b #24.0
Радио 2
  Параметры #18.1
  Аудио Rx #19.1
  Кодер аудио Rx #23.1
  Аудио Tx #21.1
  Аудио TxH #22.1
  Кодер аудио L-b #24.1
Прочее
  Кодек #17.0 @12
  Декодеры аудио Tx
    Канал 1 #25.0
    Канал 2 #25.1
    Канал 3 #25.2
    Канал 4 #25.3
    Канал 5 #25.4
    Канал 6 #25.5
    Канал 7 #25.6
    Канал 8 #25.7
  Регистратор #26.0
Статистика
  Общая #27.0
  Сеть #29.0
  Радио 1 #28.0
  Радио 2 #28.1
  IP Радио
    IP канал 1 #30.0
    IP канал 2 #30.1
    IP канал 3 #30.2
    IP канал 4 #30.3
    IP канал 5 #30.4
    IP канал 6 #30.5
    IP канал 7 #30.6
    IP канал 8 #30.7
  IP Сервис
    IP канал 1 #30.8
    IP канал 2 #30.9
    IP канал 3 #30.10
    IP канал 4 #30.11
Монитор
  Радио 1
    Аудио вход #31.0
    Аудио выход #31.2
  Радио 2
    Аудио вход #31.1
    Аудио выход #31.3
  Трассировка #32.0 @5,12
Информация #33.0
)";

// Filters ConfigOutline down to the lines a level may see and strips the level marker, so the
// result has the very format flatten() produces. Indentation is kept because it encodes the depth.
// Skipping empty parts drops the blank piece before the first line of the raw string.
QStringList expectedConfig(int level)
{
    QStringList lines;
    for (QString line : u(ConfigOutline).split('\n', Qt::SkipEmptyParts)) {
        const int at = line.indexOf(" @");
        if (at >= 0) {
            QString levels = line.mid(at + 2);
            const bool except = levels.startsWith('!');
            if (except)
                levels.remove(0, 1);
            // Whole numbers are compared after the split, so level 1 does not match the list
            // "4,12" or "12".
            const bool listed = levels.split(',').contains(QString::number(level));
            // A plain list drops the line when the level is absent, a negated one when it is
            // present. At level 4, "@4,12" gives listed = true, except = false and the line stays,
            // while "@!4,12" gives true and true and the line goes. At level 5 it is the other way
            // round, so the four service channels give way to the single 1..4 item.
            if (listed == except)
                continue;
            line.truncate(at);
        }
        lines << line;
    }
    return lines;
}

// Appends the item and then its children, depth first, so the lines come out in the order the tree
// shows them. Two spaces per depth level match the outline's indentation: a task directly under
// its group becomes "  Прочитать #1.0".
void flatten(const PX920 *w, QTreeWidgetItem *item, int depth, QStringList &lines)
{
    QString line = QString(2 * depth, ' ') + item->text(0);
    const int id = w->itemPageId(item);
    // A negative id marks an item with no page, such as a group heading; it gets no "#" part, as
    // in the outline.
    if (id >= 0)
        line += QStringLiteral(" #%1.%2").arg(pageKind(id)).arg(pageIndex(id));
    lines << line;
    for (int i = 0; i < item->childCount(); ++i)
        flatten(w, item->child(i), depth + 1, lines);
}

QStringList treeOutline(const PX920 *w)
{
    QStringList lines;
    for (int i = 0; i < w->devTree()->topLevelItemCount(); ++i)
        flatten(w, w->devTree()->topLevelItem(i), 0, lines);
    return lines;
}

// Builds an image that differs from a new one just in its name bytes. No terminating zero is
// added: the expected names rely on the new image already holding zero after the copied bytes.
std::unique_ptr<TConfigImage> imageNamed(const QByteArray &name)
{
    auto image = std::make_unique<TConfigImage>();
    // The limit of 80 exceeds the 64 bytes a name can take, which lets a test fill the 16 bytes
    // behind the field as well.
    std::memcpy(image->section(ImageLayout::NetName).data(), name.constData(),
                qMin(name.size(), 80));
    return image;
}

// The text must match exactly, including the "&" of the menu shortcut. Callers use the result
// without testing for null, so it has to name an existing action.
QAction *findAction(PX920 *w, const char *text)
{
    for (QAction *a : w->findChildren<QAction *>()) {
        if (a->text() == u(text))
            return a;
    }
    return nullptr;
}

// The first item whose text the tree cuts ("text: needs n, has m"); empty
// when every item has the room Qt's own delegate asks for.
QString firstCut(const QTreeView *tree)
{
    // The delegate computes its size hint from this option, so font, metrics and icon size must be
    // those of the tree; with other values the width needed would be measured for a different
    // look.
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    option.font = tree->font();
    option.fontMetrics = QFontMetrics(option.font);
    const int icon = tree->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree);
    option.decorationSize = tree->iconSize().isValid() ? tree->iconSize() : QSize(icon, icon);
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    const QAbstractItemModel *model = tree->model();
    const int room = tree->viewport()->width();
    // A std::function, since the lambda has to call itself for the children. A parent is tested
    // before its children, so the topmost cut item is the one reported.
    std::function<QString(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            const QRect shown = tree->visualRect(index);
            const int needs = tree->itemDelegate()->sizeHint(option, index).width();
            // Two ways to be cut: the item's rectangle is narrower than its text needs, or it runs
            // past the viewport. QRect::right() is left + width - 1, hence ">=": with room 200 and
            // left 40, a width of 160 ends at 199 and fits, while 161 ends at 200 and is reported
            // as having 160.
            if (shown.width() < needs || shown.right() >= room)
                return QStringLiteral("%1: needs %2, has %3")
                    .arg(index.data().toString())
                    .arg(needs)
                    .arg(qMin(shown.width(), room - shown.left()));
            const QString below = walk(index);
            if (!below.isEmpty())
                return below;
        }
        return QString();
    };
    return walk(QModelIndex());
}

// The connection is not ready on return. Callers plug the emulated controller first and then poll
// until the read action is enabled.
void connectUsb(PX920 *w)
{
    TLinkConfig config;
    config.setDefaults();
    config.kind = LinkUsb;
    w->devLink()->setConfig(&config);
}

} // namespace

class TstDevTree : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void outlineWithoutConnection_data();
    void outlineWithoutConnection();
    void outlineWhileConnected();
    void panelTitles();
    void closeConfigLeavesOnlyTasks();
    void netNameStopsAtItsField_data();
    void netNameStopsAtItsField();
    void radioDevType_data();
    void radioDevType();
    void noItemIsCut();

private:
    // Becomes null by itself if the window is destroyed elsewhere, which keeps the delete in
    // cleanup() harmless.
    QPointer<PX920> w;
};

// Qt Test calls this before each test function and also before each data row, so no level or image
// carries over between rows.
void TstDevTree::init()
{
    w = new PX920;
}

void TstDevTree::cleanup()
{
    delete w.data();
    // Deleting the window can leave objects queued by deleteLater(); they are destroyed here
    // instead of lingering into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TstDevTree::outlineWithoutConnection_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("image");
    QTest::addColumn<QStringList>("tasks"); // the "Задачи" group
    const QStringList none;
    const QStringList boot{u("  Записать DSP ПО #4.0")};
    // Each level runs with and without an image and expects the same tasks: while unconnected,
    // holding an image changes the configuration groups and the save actions, not the task group.
    for (bool image : {false, true}) {
        const char *held = image ? "image" : "no image";
        QTest::addRow("level 1, %s", held) << 1 << image << none;
        QTest::addRow("level 4, %s", held) << 4 << image << none;
        QTest::addRow("level 5, %s", held) << 5 << image << none;
        QTest::addRow("level 12, %s", held) << 12 << image << boot;
        QTest::addRow("level 11, %s", held) << 11 << image << boot;
        QTest::addRow("level 3, %s", held) << 3 << image << none;
    }
}

void TstDevTree::outlineWithoutConnection()
{
    QFETCH(int, level);
    QFETCH(bool, image);
    QFETCH(QStringList, tasks);
    if (image)
        w->installConfig(imageNamed("R740-0042"));
    w->setServiceLevel(level);

    QStringList expected = QStringList{u("Задачи")} + tasks;
    if (image)
        expected += expectedConfig(level);
    QCOMPARE(treeOutline(w), expected);

    QCOMPARE(findAction(w, "&Сохранить")->isEnabled(), image);
    QCOMPARE(findAction(w, "&Сохранить как")->isEnabled(), image);
    QVERIFY(!findAction(w, "&Прочитать")->isEnabled());
    QVERIFY(!findAction(w, "&Записать")->isEnabled());
    QVERIFY(!findAction(w, "&Сброс")->isEnabled());
}

void TstDevTree::outlineWhileConnected()
{
    EmuUsb::reset();
    EmuUsb::plugController();
    connectUsb(w);
    QTRY_VERIFY_WITH_TIMEOUT(findAction(w, "&Прочитать")->isEnabled(), 8000);

    // One connection for all cases: opening one takes a second.
    struct Case
    {
        int level;
        bool image;
        QStringList tasks;
    };
    const QString read = u("  Прочитать #1.0");
    const QString write = u("  Записать #2.0");
    const QString dsp = u("  Записать DSP ПО #3.0");
    const QString boot = u("  Записать Boot ПО #6.0");
    const QString mcu = u("  Записать MCU ПО #5.0");
    const QString ident = u("  Записать ID #8.0");
    const QString reset = u("  Сброс #7.0");
    // An image adds the write task, and the ID task at levels 3 and 12. Level 12 thus goes from
    // five tasks without an image to seven with one.
    const Case cases[] = {
        {1, false, {read, reset}},
        {1, true, {read, write, reset}},
        {4, true, {read, write, reset}},
        {5, false, {read, reset}},
        {5, true, {read, write, reset}},
        {12, false, {read, dsp, boot, mcu, reset}},
        {12, true, {read, write, dsp, boot, mcu, ident, reset}},
        {2, false, {read, dsp, mcu, reset}},
        {10, true, {read, write, dsp, mcu, reset}},
        {3, false, {read, reset}},
        {3, true, {read, write, ident, reset}},
        {11, true, {read, write, dsp, boot, mcu, reset}},
        {11, false, {read, dsp, boot, mcu, reset}},
    };
    for (const Case &c : cases) {
        // The image state carries over from the previous case, so it is changed just when the next
        // case wants the other state.
        if (c.image && !w->hasConfig())
            w->installConfig(imageNamed("R740-0042"));
        else if (!c.image && w->hasConfig())
            w->closeConfig();
        w->setServiceLevel(c.level);
        const QByteArray name = QStringLiteral("level %1, %2")
                                    .arg(c.level)
                                    .arg(c.image ? "image" : "no image")
                                    .toUtf8();
        QStringList expected = QStringList{u("Задачи")} + c.tasks;
        if (c.image)
            expected += expectedConfig(c.level);
        // The loop has no data rows, so the case name goes into the message to tell which
        // combination failed.
        QVERIFY2(treeOutline(w) == expected, name.constData());
        QVERIFY2(findAction(w, "&Прочитать")->isEnabled(), name.constData());
        QVERIFY2(findAction(w, "&Записать")->isEnabled() == c.image, name.constData());
        QVERIFY2(findAction(w, "&Сброс")->isEnabled(), name.constData());
    }
    // The link must have survived the level changes and the installing and closing of images
    // above.
    QVERIFY(w->devLink()->isConnected());
}

void TstDevTree::panelTitles()
{
    QDockWidget *panel = w->findChild<QDockWidget *>("devPanel");
    QCOMPARE(panel->windowTitle(), u(" Контроллер"));
    w->setServiceLevel(12); // a rebuild without an image
    QCOMPARE(panel->windowTitle(), u(" R-740"));
    QVERIFY(panel->isHidden()); // keeps its visibility without an image

    w->installConfig(imageNamed("PX-north"));
    QCOMPARE(panel->windowTitle(), u("PX-north"));
    // isHidden() reads the panel's own flag and so works although this test does not show the main
    // window; isVisible() also depends on the parents.
    QVERIFY(!panel->isHidden());
    QVERIFY(w->logEdit()->toPlainText().section('\n', 0, 0).endsWith(
        u("-> Загружена конфигурация контроллера R-740")));

    // The level is still 12 here, yet the title returns to the general one: closing an image sets
    // it differently from the rebuild that gave " R-740".
    w->closeConfig();
    QCOMPARE(panel->windowTitle(), u(" Контроллер"));
    QVERIFY(!panel->isHidden()); // stays as it was
}

void TstDevTree::closeConfigLeavesOnlyTasks()
{
    w->installConfig(imageNamed("R740-0001"));
    w->setServiceLevel(12);
    w->closeConfig();
    QVERIFY(!w->hasConfig());
    QCOMPARE(treeOutline(w), QStringList({u("Задачи"), u("  Записать DSP ПО #4.0")}));
    QVERIFY(!findAction(w, "&Сохранить")->isEnabled());
    QVERIFY(!findAction(w, "&Сохранить как")->isEnabled());
}

void TstDevTree::netNameStopsAtItsField_data()
{
    QTest::addColumn<QByteArray>("bytes"); // from image offset 3498 on
    QTest::addColumn<QString>("name");
    // The length is passed explicitly because a plain C string would end at the embedded zero: 9
    // name bytes, the zero and 7 more make 17.
    QTest::newRow("plain") << QByteArray("R740-0042\0garbage", 17) << "R740-0042";
    QTest::newRow("empty") << QByteArray(8, '\0') << "";
    QTest::newRow("Latin-1") << QByteArray("Gr\xfc\xdf", 4) << QString::fromLatin1("Gr\xfc\xdf");
    QTest::newRow("63 bytes") << QByteArray(63, 'a') << QString(63, 'a');
    // 64 + 16 = 80 bytes, just what imageNamed() copies. Reading must stop after 64 by count, as
    // no zero ends the name.
    QTest::newRow("full field, no zero after it")
        << QByteArray(64, 'b') + QByteArray(16, 'c') << QString(64, 'b');
}

void TstDevTree::netNameStopsAtItsField()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    std::unique_ptr<TConfigImage> image = imageNamed(bytes);
    // Read before the image is moved into the window; afterwards the pointer here is empty.
    QCOMPARE(TConfigImage::netName(image->data()), name);
    w->installConfig(std::move(image));
    QCOMPARE(w->findChild<QDockWidget *>("devPanel")->windowTitle(), name);
}

// The expected word has the model in the high byte and the interface type in the low one, so type
// 0x05 and model 0x04 give 0x0405. Ports 2 and 255 expect 0x0707, which matches neither radio
// written by the test. Port 0x101 keeps 0x01 in its low 8 bits and must read as port 1.
void TstDevTree::radioDevType_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("word");
    QTest::newRow("port 0") << 0 << 0x0405;
    QTest::newRow("port 1") << 1 << 0x0102;
    QTest::newRow("port 2") << 2 << 0x0707;
    QTest::newRow("port 255") << 255 << 0x0707;
    QTest::newRow("only the low 8 bits count") << 0x101 << 0x0102;
}

void TstDevTree::radioDevType()
{
    QFETCH(int, port);
    QFETCH(int, word);
    auto image = std::make_unique<TConfigImage>();
    uchar *radio0 = (image->data() + 176);
    // The radio records lie 1596 bytes apart, which puts the second at offset 1772.
    uchar *radio1 = (image->data() + 176 + 1596);
    radio0[0] = 0x05; // interface type
    radio0[1] = 0x04; // radio model
    radio1[0] = 0x02;
    radio1[1] = 0x01;
    QCOMPARE(int(TConfigImage::radioDevType(image->data(), port)), word);
    w->installConfig(std::move(image));
    QCOMPARE(int(w->radioDevType(port)), word);
}

// The panel is as wide as its widest item needs in the desktop's font, at
// every level, connected (the longest task items) and with a configuration;
// it follows a rebuild and a change of the font after it was first shown.
void TstDevTree::noItemIsCut()
{
    // The application font is global to the process, so it is put back at the end for the tests
    // that follow.
    const QFont desktop = QApplication::font();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    EmuUsb::reset();
    EmuUsb::plugController();
    connectUsb(w);
    QTRY_VERIFY_WITH_TIMEOUT(findAction(w, "&Прочитать")->isEnabled(), 8000);
    w->installConfig(imageNamed("R740-0042"));
    CDevTree *tree = w->devTree();
    for (int points : DesktopPoints) {
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), points));
        // QFontInfo tells which font is really in use, so a missing DejaVu Sans fails here instead
        // of a substitute being measured.
        QCOMPARE(QFontInfo(tree->font()).family(), QStringLiteral("DejaVu Sans"));
        for (int level : {1, 4, 12}) {
            w->setServiceLevel(level);
            // Must follow the level change, which rebuilds the tree. An item under a collapsed
            // parent has an empty visualRect(), and its width of 0 would count as cut.
            tree->expandAll();
            const QByteArray where = QStringLiteral("%1 pt, level %2: ").arg(points).arg(level).toUtf8();
            // Retried, because the panel may reach its new width only after further events have
            // been handled.
            QTRY_VERIFY2(firstCut(tree).isEmpty(), (where + firstCut(tree).toUtf8()).constData());
        }
    }
    QApplication::setFont(desktop);
}

// Q_OBJECT is used in a .cpp here, so the moc output has to be included after the class.
QTEST_MAIN(TstDevTree)
#include "tst_devtree.moc"
