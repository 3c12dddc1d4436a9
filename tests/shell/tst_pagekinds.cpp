// One table over every registered page kind: a kind joins just by its row.

#include "pagerig.h"

#include "kit/tinvalidinput.h"
#include "kit/tpagekind.h"
#include "kit/tpagerow.h"
#include "kit/ttextfit.h"
#include "kit/wwinsub.h"
#include "link/tdevident.h"
#include "link/tdevlink.h"
#include "link/tlinkconfig.h"
#include "shell/px920.h"
#include "shell/wdevconnect.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <memory>

using namespace pagerig;

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Every warning while a page is built and shown.
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;
void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << message;
    if (g_previous)
        g_previous(type, context, message);
}

// The same on every tab of the page's tab widgets, each brought to the front.
QStringList cutTextsOnEveryTab(QWidget *root)
{
    QStringList cut = cutTexts(root);
    for (QTabWidget *tabs : root->findChildren<QTabWidget *>()) {
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == shown)
                continue;
            tabs->setCurrentIndex(i);
            for (const QString &text : cutTexts(root, tabs->widget(i)))
                cut << tabs->tabText(i) + QStringLiteral(": ") + text;
        }
        tabs->setCurrentIndex(shown);
    }
    return cut;
}

// The visible control that shows the text (a combo box by any item), or null.
QWidget *showing(QWidget *root, const QString &text)
{
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        auto *label = qobject_cast<QLabel *>(widget);
        auto *button = qobject_cast<QAbstractButton *>(widget);
        auto *combo = qobject_cast<QComboBox *>(widget);
        if ((label && label->text() == text) || (button && button->text() == text)
            || (combo && combo->findText(text) >= 0))
            return widget;
    }
    return nullptr;
}

// The controls Tab stops at that the user sets: not a tab bar, a plot or a
// display of text, nor a radio button its group passes over.
bool isField(const QWidget *widget)
{
    if (!(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy() || !widget->isVisible()
        || !widget->isEnabled())
        return false;
    if (qobject_cast<const QTabBar *>(widget) || qobject_cast<const QAbstractScrollArea *>(widget))
        return false;
    const auto *radio = qobject_cast<const QRadioButton *>(widget);
    return !radio || radio->isChecked() || !radio->autoExclusive();
}

QRect placeIn(const QWidget *widget, const QWidget *root)
{
    return QRect(widget->mapTo(root, QPoint(0, 0)), widget->size());
}

// Where the focus is on opening and where Tab takes it: the window opens on
// its first field, top left, and Tab walks every field shown, as they are
// read (never back up and to the left), before the button row, whose buttons
// come last in their order; then it comes back to the first.
QStringList focusFaults(QWidget *root)
{
    QStringList faults;
    const QWidget *row = root->findChild<QWidget *>(QStringLiteral("editButtons"));
    const auto inRow = [row](const QWidget *w) { return row && row->isAncestorOf(w); };
    QList<QWidget *> fields;
    QList<QWidget *> buttons;
    for (QWidget *widget : visibleBelow(root)) {
        if (isField(widget))
            (inRow(widget) ? buttons : fields) << widget;
    }
    if (fields.isEmpty() && buttons.isEmpty())
        return faults;
    QWidget *first = QApplication::focusWidget();
    if (!first || !root->isAncestorOf(first))
        return {QStringLiteral("no focus in the window on opening")};
    if (!fields.isEmpty() && !fields.contains(first))
        return {QStringLiteral("opens with the focus on ") + described(first)};
    for (QWidget *field : qAsConst(fields)) {
        if (placeIn(field, root).bottom() < placeIn(first, root).top())
            faults << described(first) + QStringLiteral(" has the focus, below ")
                    + described(field);
    }
    // Tab, round the window.
    QList<QWidget *> walked {first};
    for (int step = 0; step < 4 * (fields.size() + buttons.size()) + 20; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (!now || now == first)
            break;
        if (!walked.contains(now))
            walked << now;
    }
    if (QApplication::focusWidget() != first)
        faults << QStringLiteral("Tab does not come back to ") + described(first);
    QList<QWidget *> order;
    for (QWidget *widget : qAsConst(walked)) {
        if (fields.contains(widget) || buttons.contains(widget))
            order << widget;
    }
    for (QWidget *widget : fields + buttons) {
        if (!order.contains(widget))
            faults << QStringLiteral("Tab never reaches ") + described(widget);
    }
    for (int i = 1; i < order.size(); ++i) {
        const QRect before = placeIn(order.at(i - 1), root);
        const QRect now = placeIn(order.at(i), root);
        if (inRow(order.at(i - 1)) && !inRow(order.at(i)))
            faults << described(order.at(i)) + QStringLiteral(" after the button row");
        else if (now.bottom() < before.top() && now.right() < before.left())
            faults << described(order.at(i)) + QStringLiteral(" comes after ")
                    + described(order.at(i - 1)) + QStringLiteral(", below it to the right");
        else if (inRow(order.at(i)) && inRow(order.at(i - 1)) && now.left() < before.left())
            faults << described(order.at(i)) + QStringLiteral(" after the button on its right");
    }
    return faults;
}

} // namespace

class TstPageKinds : public QObject, public PageRig
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void defaultsStayInTheirSections_data();
    void defaultsStayInTheirSections();
    void storedValuesComeBack_data();
    void storedValuesComeBack();
    void everyLevelBuildsAndCutsNoText_data();
    void everyLevelBuildsAndCutsNoText();
    void textsFoundCutFit_data();
    void textsFoundCutFit();
    void connectionDialogCutsNoText_data();
    void connectionDialogCutsNoText();
    void tabShapes_data();
    void tabShapes();

private:
    // Builds and shows it in the area; the warnings from here on are collected.
    QPointer<WWinSub> show(int id, int level, Image &image);
    void editorRows(bool withLevels);
};

void TstPageKinds::initTestCase()
{
    QVERIFY(startRig());
    g_previous = qInstallMessageHandler(collect);
}

void TstPageKinds::cleanupTestCase()
{
    qInstallMessageHandler(g_previous);
    stopRig();
}

QPointer<WWinSub> TstPageKinds::show(int id, int level, Image &image)
{
    g_warnings.clear();
    QPointer<WWinSub> page = PageRig::show(id, level, image);
    if (page && !QTest::qWaitForWindowExposed(page))
        g_warnings << QStringLiteral("the page was not shown");
    return page;
}

void TstPageKinds::editorRows(bool withLevels)
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("level");
    for (int id : editorIds()) {
        for (int level : withLevels ? QList<int>({1, 12}) : QList<int>({0}))
            QTest::newRow(qPrintable(kindName(id) + QStringLiteral(" level %1").arg(level)))
                << id << level;
    }
}

void TstPageKinds::defaultsStayInTheirSections_data()
{
    editorRows(false);
}

// At level 0 a page stores its defaults into its own sections and closes;
// two markers, so that a default equal to one still shows.
void TstPageKinds::defaultsStayInTheirSections()
{
    QFETCH(int, id);
    const TPageRow *row = pages.row(pageKind(id));
    const QList<TSpan> own = row->writtenAt(pageIndex(id));
    // An instance may write nothing at level 0 (another one writes its bytes).
    QVERIFY2(!row->written.isEmpty(), "an editor row names the spans it writes");
    QVector<bool> touched(own.size(), false);
    for (char marker : {'\0', '\xA5'}) {
        Image image(QByteArray(ImageLayout::Image.size, marker));
        const QByteArray before = image.content();
        g_warnings.clear();
        QPointer<WWinSub> page = open(id, 0, image);
        QVERIFY2(page, "a page is built at level 0");
        QVERIFY(!page->isVisible());
        delete page.data();
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join('\n')));
        QVERIFY(image.guardsIntact());
        const QByteArray after = image.content();
        const QList<int> stray = changedOutside(before, after, own);
        QVERIFY2(stray.isEmpty(), qPrintable(QStringLiteral("wrote bytes ") + listed(stray)));
        for (int s = 0; s < own.size(); ++s)
            touched[s] = touched[s]
                || before.mid(own[s].offset, own[s].size) != after.mid(own[s].offset, own[s].size);
    }
    for (int s = 0; s < own.size(); ++s)
        QVERIFY2(touched[s], qPrintable(QStringLiteral("wrote nothing at %1").arg(own[s].offset)));
}

void TstPageKinds::storedValuesComeBack_data()
{
    editorRows(true);
}

// Loaded and saved unchanged, a page changes only the bytes its row says it
// may normalise: on seeded random bytes, and on a new configuration.
void TstPageKinds::storedValuesComeBack()
{
    QFETCH(int, id);
    QFETCH(int, level);
    const TPageRow *row = pages.row(pageKind(id));
    const QList<TSpan> normalised = row->normalisedAt(pageIndex(id));

    const QByteArray images[]
        = {randomImage(quint32(id) * 31 + quint32(level)), newConfiguration()};
    for (const QByteArray &content : images) {
        Image image(content);
        refusals = 0;
        QPointer<WWinSub> page = show(id, level, image);
        QVERIFY(page);
        QVERIFY(QMetaObject::invokeMethod(page, "slSave"));
        delete page.data();
        QVERIFY(image.guardsIntact());
        const QList<int> changed = changedOutside(content, image.content(), normalised);
        QVERIFY2(changed.isEmpty(),
                 qPrintable(QStringLiteral("changed bytes ") + listed(changed)
                            + (refusals ? QStringLiteral(" (refused)") : QString())));
    }
}

void TstPageKinds::everyLevelBuildsAndCutsNoText_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("level");
    for (const TPageRow *row : pages.rows()) {
        if (!row->maker)
            continue;
        // Editors at every level; the others at the user level and the two
        // levels that show the most.
        const QList<int> levels = row->isEditor()
            ? QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})
            : QList<int>({1, 4, 12});
        for (int level : levels) {
            const int id = makePageId(row->kind, 0);
            QTest::newRow(qPrintable(kindName(id) + QStringLiteral(" level %1").arg(level)))
                << id << level;
        }
    }
}

void TstPageKinds::everyLevelBuildsAndCutsNoText()
{
    QFETCH(int, id);
    QFETCH(int, level);
    Image image(randomImage(7));
    QStringList cut;
    QStringList focus;
    if (level == 0) {
        // Built for a new configuration: it stores and asks to be closed.
        g_warnings.clear();
        delete open(id, 0, image);
    } else if (QPointer<WWinSub> page = show(id, level, image)) {
        if (level == 1 || level == 12) {
            // The lists the last window opened took the focus from the area.
            area->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(area.get()));
            focus = focusFaults(page);
        }
        cut = cutTextsOnEveryTab(page);
        delete page.data();
    }
    const QStringList warnings = g_warnings;
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    QVERIFY2(focus.isEmpty(), qPrintable(focus.join('\n')));
}

void TstPageKinds::textsFoundCutFit_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("text");
    const QString timeout = u("Врямя ожидания ответа сервера, 1..100 сек.");
    QTest::newRow("DHCP time-out at 4") << int(PageNetName) << 4 << timeout;
    QTest::newRow("DHCP time-out at 12") << int(PageNetName) << 12 << timeout;
    QTest::newRow("DNS mode, static") << int(PageNetName) << 1 << u("Вручную (статический)");
    QTest::newRow("DNS mode, automatic") << int(PageNetName) << 1 << u("Автоматический");
    QTest::newRow("board page at 12") << int(PageBoard) << 12 << u("Сохранить");
    QTest::newRow("board page at 3") << int(PageBoard) << 3 << u("Сохранить");
    QTest::newRow("editor frame") << int(PageNetArp) << 12 << u("Сохранить");
}

// The texts a first walk through the program found cut.
void TstPageKinds::textsFoundCutFit()
{
    QFETCH(int, kind);
    QFETCH(int, level);
    QFETCH(QString, text);
    Image image(randomImage(11));
    image.view().sub(ImageLayout::Ident).setU8(1, DevModelR740);
    QPointer<WWinSub> page = show(makePageId(kind), level, image);
    QVERIFY(page);
    QWidget *control = showing(page, text);
    QVERIFY2(control, "the text is shown");
    QCOMPARE(TTextFit::lack(control), 0);
    delete page.data();
}

void TstPageKinds::connectionDialogCutsNoText_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("USB") << int(LinkUsb);
    QTest::newRow("network") << int(LinkNet);
}

void TstPageKinds::connectionDialogCutsNoText()
{
    QFETCH(int, kind);
    TLinkConfig config;
    config.setDefaults();
    config.kind = quint8(kind);
    QPointer<WDevConnect> dialog = new WDevConnect(nullptr, &config);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QStringList cut = cutTexts(dialog);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    if (kind == LinkNet) {
        QWidget *method = showing(dialog, u("Вручную (Статический)"));
        QVERIFY(method);
        QCOMPARE(TTextFit::lack(method), 0);
    }
    delete dialog.data();
}

void TstPageKinds::tabShapes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("shape");
    QTest::newRow("IP channel") << int(PageNetCh) << int(QTabWidget::Triangular);
    QTest::newRow("PHY") << int(PagePhy) << int(QTabWidget::Rounded);
    QTest::newRow("radio port") << int(PageRadio) << int(QTabWidget::Rounded);
}

// Every tabbed editor is in document mode; only the IP channel window asks
// for triangular tabs.
void TstPageKinds::tabShapes()
{
    QFETCH(int, kind);
    QFETCH(int, shape);
    Image image(randomImage(13));
    std::unique_ptr<WWinSub> page(open(makePageId(kind), 12, image));
    QVERIFY(page);
    const QList<QTabWidget *> tabs = page->findChildren<QTabWidget *>();
    QCOMPARE(tabs.size(), 1);
    QVERIFY(tabs.first()->documentMode());
    QCOMPARE(int(tabs.first()->tabShape()), shape);
}

QTEST_MAIN(TstPageKinds)
#include "tst_pagekinds.moc"
