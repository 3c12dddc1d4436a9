#include "desktopfont.h"
#include "drawnwhole.h"
#include "kit/ttextfit.h"
#include "kit/wdevpage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// A window like an editor's: a column of grid parts on a page of fixed width.
struct Window
{
    Window()
        : root(new QWidget)
        , page(new QWidget(root.get()))
    {
        root->resize(410, 300);
        auto *stack = new QVBoxLayout(root.get());
        stack->setContentsMargins(0, 0, 0, 0);
        page->setFixedWidth(390);
        auto *parts = new QVBoxLayout(page);
        parts->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(page);
    }

    QWidget *grid(const QString &label, QWidget *control)
    {
        QWidget *part = WDevPage::createGrid(page, {0.7, 0.3});
        WDevPage::addRow(part, label, control);
        WDevPage::addPart(page, part);
        return part;
    }

    std::unique_ptr<QWidget> root;
    QWidget *page;
};

QSpinBox *spin(int width = 60)
{
    auto *box = new QSpinBox;
    box->setFixedSize(width, 20);
    return box;
}

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

class TstTextFit : public QObject
{
    Q_OBJECT

private slots:
    void lackOfEachControl();
    void prescribedSizesStayWhereTextsFit();
    void controlsAndContainersGrow();
    void alikeGridsKeepTheirColumnsInLine();
    void maskedEditsFitTheirWidestText();
    void itemsAndFieldsMeasuredAsDrawn();
    void heightsGrowWithTheGlyphs_data();
    void heightsGrowWithTheGlyphs();
    void indicatorsGrowToTheStyle();
    void listsHoldTheirItems_data();
    void listsHoldTheirItems();
    void tabWidgetGrowsWithItsPages();
    void aColumnKeepsOneWidth();
    void everyLaterStateFits();
    void aTextPutInLaterFits();
    void aStateThatFitsAsksNothingAgain_data();
    void aStateThatFitsAsksNothingAgain();
};

void TstTextFit::lackOfEachControl()
{
    QLabel label(u("Врямя ожидания ответа сервера, 1..100 сек."));
    const int text = label.fontMetrics().horizontalAdvance(label.text());
    QCOMPARE(TTextFit::lack(&label, text - 10), label.sizeHint().width() - text + 10);
    QCOMPARE(TTextFit::lack(&label, 2 * text), 0);
    label.setWordWrap(true); // wraps instead
    QCOMPARE(TTextFit::lack(&label, 10), 0);

    QPushButton button(u("Сохранить"));
    QVERIFY(TTextFit::lack(&button, 20) > 0);
    QCOMPARE(TTextFit::lack(&button, 300), 0);
    // Just wide enough: one pixel less lacks one pixel.
    const int enough = 20 + TTextFit::lack(&button, 20);
    QCOMPARE(TTextFit::lack(&button, enough), 0);
    QCOMPARE(TTextFit::lack(&button, enough - 1), 1);

    QComboBox combo;
    combo.addItem(QStringLiteral("a"));
    combo.addItem(u("Вручную (Статический)"));
    QVERIFY(TTextFit::lack(&combo, 60) > 0);
    QCOMPARE(TTextFit::lack(&combo, 400), 0);

    QSpinBox box;
    box.setRange(1025, 65535);
    QCOMPARE(TTextFit::lack(&box, box.sizeHint().width()), 0);
    QCOMPARE(TTextFit::lack(&box, 10), box.sizeHint().width() - 10);

    QWidget plain;
    QCOMPARE(TTextFit::lack(&plain, 0), 0);
}

void TstTextFit::prescribedSizesStayWhereTextsFit()
{
    Window window;
    QWidget *part = window.grid(QStringLiteral("ab"), spin());
    auto *grid = static_cast<QGridLayout *>(part->layout());
    TTextFit::fit(window.root.get());
    QCOMPARE(window.root->size(), QSize(410, 300));
    QCOMPARE(window.page->width(), 390);
    QCOMPARE(part->width(), 390);
    QCOMPARE(grid->columnMinimumWidth(0), 273);
    QCOMPARE(grid->columnMinimumWidth(1), 117);
}

void TstTextFit::controlsAndContainersGrow()
{
    Window window;
    auto *button = new QPushButton(QString(40, QLatin1Char('W')), window.page);
    button->setFixedSize(75, 23);
    window.page->layout()->addWidget(button);
    const QString longText(60, QLatin1Char('M'));
    QWidget *part = window.grid(longText, spin());
    auto *label = part->findChild<QLabel *>();

    TTextFit::fit(window.root.get());
    window.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.root.get()));
    QCOMPARE(TTextFit::lack(button), 0);
    QCOMPARE(button->height(), 23);
    QCOMPARE(TTextFit::lack(label), 0);
    QVERIFY(part->width() > 390);
    QVERIFY(window.page->width() >= part->width());
    QVERIFY(window.root->width() >= window.page->width());
}

// Two parts of one page: the long label of one and the wide control of the
// other meet in columns that stay in line, and the page grows by what the
// texts need, no more.
void TstTextFit::alikeGridsKeepTheirColumnsInLine()
{
    Window window;
    QWidget *first = window.grid(QString(45, QLatin1Char('a')), spin());
    auto *combo = new QComboBox;
    combo->addItem(QString(30, QLatin1Char('b')));
    combo->setFixedSize(115, 20);
    QWidget *second = window.grid(QStringLiteral("c"), combo);

    TTextFit::fit(window.root.get());
    window.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.root.get()));
    auto *one = static_cast<QGridLayout *>(first->layout());
    auto *two = static_cast<QGridLayout *>(second->layout());
    QCOMPARE(one->columnMinimumWidth(0), two->columnMinimumWidth(0));
    QCOMPARE(one->columnMinimumWidth(1), two->columnMinimumWidth(1));
    QCOMPARE(first->width(), second->width());
    QCOMPARE(TTextFit::lack(combo), 0);
    QCOMPARE(TTextFit::lack(first->findChild<QLabel *>()), 0);
    const int needed = first->findChild<QLabel *>()->sizeHint().width() + combo->width() + 2 + 4;
    QCOMPARE(first->width(), qMax(390, needed));
}

// A masked edit shows every place of its mask, and any place may come to hold
// the widest character its kind lets in.
void TstTextFit::maskedEditsFitTheirWidestText()
{
    QLineEdit hex;
    hex.setInputMask(QStringLiteral("HHHH"));
    hex.setText(QStringLiteral("0000"));
    const int tight = 10 + TTextFit::lack(&hex, 10);
    QVERIFY(tight > 10);
    QCOMPARE(TTextFit::lack(&hex, tight - 1), 1);
    QCOMPARE(TTextFit::lack(&hex, tight), 0);
    hex.setText(QStringLiteral("1")); // whatever it holds now
    QCOMPARE(TTextFit::lack(&hex, tight), 0);
    QCOMPARE(TTextFit::lack(&hex, tight - 1), 1);

    // At that width the widest digits show whole, where the text starts in a
    // wide edit; one pixel less and the edit scrolls them.
    QChar wide = QLatin1Char('0');
    for (QChar c : QStringLiteral("0123456789ABCDEFabcdef")) {
        if (hex.fontMetrics().horizontalAdvance(c) > hex.fontMetrics().horizontalAdvance(wide))
            wide = c;
    }
    const auto textStart = [wide](int width) {
        QLineEdit edit;
        edit.setInputMask(QStringLiteral("HHHH"));
        edit.setFixedSize(width, 20);
        edit.setText(QString(4, wide));
        edit.show();
        if (!QTest::qWaitForWindowExposed(&edit))
            return -1000;
        edit.end(false);
        edit.repaint(); // the edit scrolls as it paints
        const QRect cursor = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        return cursor.center().x() - edit.fontMetrics().horizontalAdvance(edit.text());
    };
    const int unscrolled = textStart(200);
    QCOMPARE(textStart(tight), unscrolled);
    QVERIFY(textStart(tight - 1) < unscrolled);

    // Digits need no more than hexadecimal digits; literals count too.
    QLineEdit digits;
    digits.setInputMask(QStringLiteral("0000"));
    QVERIFY(TTextFit::lack(&digits, 10) <= TTextFit::lack(&hex, 10));
    QLineEdit dotted;
    dotted.setInputMask(QStringLiteral("00.00;_"));
    QVERIFY(TTextFit::lack(&dotted, 10) > TTextFit::lack(&digits, 10));
    // An edit without a mask is measured by the text it holds.
    QLineEdit plain(QString(8, QLatin1Char('W')));
    const int whole = 10 + TTextFit::lack(&plain, 10);
    QVERIFY(whole > plain.fontMetrics().horizontalAdvance(plain.text()));
    QCOMPARE(TTextFit::lack(&plain, whole), 0);

    // A reading that shows one of its texts at a time is measured by the
    // widest of them, whatever it shows now, like four places of the mask.
    QLineEdit reading(QStringLiteral("1"));
    reading.setReadOnly(true);
    TTextFit::setWidestText(&reading, {QStringLiteral("1"), QString(4, wide), QStringLiteral("22")});
    QCOMPARE(TTextFit::lack(&reading, tight), 0);
    QCOMPARE(TTextFit::lack(&reading, tight - 1), 1);
}

// A combo box draws its items as written, "&" included; a button draws its
// text as a mnemonic. A line edit is measured by the text it holds, a
// password also as it shows when shown.
void TstTextFit::itemsAndFieldsMeasuredAsDrawn()
{
    const auto comboOf = [](const QString &item) {
        auto *combo = new QComboBox;
        combo->addItem(item);
        combo->setFixedSize(200, 20);
        return std::unique_ptr<QComboBox>(combo);
    };
    const auto written = comboOf(QStringLiteral("CSQ & VOX"));
    const auto mnemonic = comboOf(QStringLiteral("CSQ  VOX"));
    const int amp = written->fontMetrics().horizontalAdvance(QLatin1Char('&'));
    QCOMPARE(TTextFit::lack(written.get(), 40) - TTextFit::lack(mnemonic.get(), 40), amp);

    QPushButton button(QStringLiteral("CSQ & VOX"));
    QPushButton plain(QStringLiteral("CSQ  VOX"));
    QCOMPARE(TTextFit::lack(&button, 40), TTextFit::lack(&plain, 40));

    QLineEdit name(u("АУДИО ТРАНЗИТ"));
    name.setMaxLength(15);
    const int whole = 20 + TTextFit::lack(&name, 20);
    QVERIFY(whole > name.fontMetrics().horizontalAdvance(name.text()));
    QCOMPARE(TTextFit::lack(&name, whole - 1), 1);
    name.setEchoMode(QLineEdit::Password);
    const QFontMetrics metrics = name.fontMetrics();
    QCOMPARE(TTextFit::lack(&name, whole),
             qMax(0,
                  metrics.horizontalAdvance(name.displayText())
                      - metrics.horizontalAdvance(name.text())));
}

void TstTextFit::heightsGrowWithTheGlyphs_data()
{
    addDesktopFontRows();
}

// Controls held at 20 pixels grow where the font's glyphs, descenders
// included, need more than their fields give, and their rows with them; at
// the usual desktop font every prescribed size stays.
void TstTextFit::heightsGrowWithTheGlyphs()
{
    QFETCH(int, points);
    const DesktopFont font(points);
    Window window;
    auto *combo = new QComboBox;
    combo->addItem(u("Отключен"));
    combo->addItem(u("Выход, управление РТТ"));
    combo->setFixedSize(300, 20);
    QWidget *part = window.grid(u("Назначение"), combo);
    auto *edit = new QLineEdit(u("АУДИО ТРАНЗИТ"));
    edit->setFixedSize(200, 20);
    QSpinBox *number = spin();
    QWidget *grid = WDevPage::createGrid(window.page, {0.7, 0.3});
    WDevPage::addRow(grid, u("Название"), edit);
    WDevPage::addRow(grid, u("Номер"), number);
    WDevPage::addPart(window.page, grid);
    const int partHeight = part->height();
    const int gridHeight = grid->height();
    const bool lacked = TTextFit::heightLack(combo) > 0;
    QCOMPARE(lacked, points > 9);

    TTextFit::fit(window.root.get());
    window.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.root.get()));
    for (QWidget *control : {static_cast<QWidget *>(combo), static_cast<QWidget *>(edit),
                             static_cast<QWidget *>(number)}) {
        QCOMPARE(TTextFit::heightLack(control), 0);
        QCOMPARE(TTextFit::lack(control), 0);
    }
    if (points == 9) {
        QCOMPARE(combo->height(), 20);
        QCOMPARE(edit->height(), 20);
        QCOMPARE(part->height(), partHeight);
        QCOMPARE(grid->height(), gridHeight);
        return;
    }
    QVERIFY(combo->height() > 20);
    QVERIFY(part->height() >= combo->height() + part->layout()->contentsMargins().top());
    // The controls of one part keep one height: the spin box with the edit.
    QVERIFY(edit->height() > 20);
    QCOMPARE(number->height(), edit->height());
    QVERIFY(grid->height() > gridHeight);
    QVERIFY(window.page->height() >= grid->geometry().bottom());
}
// A check box held below its style's indicator (a size prescribed for 96
// dpi on a denser desktop) grows to the indicator; one that holds it keeps
// its size.
void TstTextFit::indicatorsGrowToTheStyle()
{
    Window window;
    auto *small = new QCheckBox;
    small->setFixedSize(8, 8);
    auto *held = new QCheckBox;
    held->setFixedSize(20, 20);
    window.grid(QStringLiteral("small"), small);
    window.grid(QStringLiteral("held"), held);
    QVERIFY(TTextFit::lack(small) > 0);
    QVERIFY(TTextFit::heightLack(small) > 0);

    TTextFit::fit(window.root.get());
    for (QCheckBox *box : {small, held}) {
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator
            = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QVERIFY2(box->rect().contains(indicator),
                 qPrintable(QStringLiteral("%1 x %2").arg(box->width()).arg(box->height())));
    }
    QCOMPARE(held->size(), QSize(20, 20));
}

void TstTextFit::listsHoldTheirItems_data()
{
    QTest::addColumn<QString>("style");
    QTest::newRow("menu-like list") << "Fusion";
    QTest::newRow("list with a scroll bar") << "Windows";
}

// A combo box's opened list shows its widest item whole, beside the scroll
// bar of a list of more items than it shows.
void TstTextFit::listsHoldTheirItems()
{
    QFETCH(QString, style);
    // The desktop's style, the test platform's own back after.
    struct DesktopStyle
    {
        explicit DesktopStyle(const QString &name)
            : original(QApplication::style()->objectName())
        {
            QApplication::setStyle(name);
        }
        ~DesktopStyle() { QApplication::setStyle(original); }
        const QString original;
    } desktop(style);
    const DesktopFont font(12);
    Window window;
    auto *combo = new QComboBox;
    for (int i = 0; i < 11; ++i)
        combo->addItem(QString::fromUtf8("%1.0 кбит/с").arg(i + 6));
    combo->addItem(u("Mu-Law 64 кбит/с"));
    // The box grows to its widest item, no further: its list, as wide at
    // first, lacks a scroll bar's width beside it.
    combo->setFixedSize(40, 20);
    window.grid(QStringLiteral("rate"), combo);
    TTextFit::fit(window.root.get());
    window.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.root.get()));
    QCOMPARE(TTextFit::lack(combo), 0);

    const QStringList cut = drawnWhole().listCuts(combo);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    combo->showPopup();
    const bool scrolls = combo->view()->verticalScrollBar()->isVisible();
    combo->hidePopup();
    QCOMPARE(scrolls, style == "Windows");
}

// A tab widget held at a prescribed minimum size grows with a page that grew
// to its texts, and the window with it.
void TstTextFit::tabWidgetGrowsWithItsPages()
{
    QWidget root;
    root.resize(410, 300);
    auto *stack = new QVBoxLayout(&root);
    auto *tabs = new QTabWidget;
    tabs->setMinimumSize(380, 200);
    stack->addWidget(tabs);
    auto *page = new QWidget(tabs);
    WDevPage::initPage(page, tabs);
    QWidget *part = WDevPage::createGrid(page, {0.7, 0.3});
    WDevPage::addRow(part, QString(70, QLatin1Char('M')), spin());
    WDevPage::addPart(page, part);
    tabs->addTab(page, QStringLiteral("page"));

    TTextFit::fit(&root);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    QVERIFY(page->width() > 380);
    QVERIFY(tabs->width() >= page->width());
    QVERIFY(root.width() >= tabs->width());
    QCOMPARE(TTextFit::lack(part->findChild<QLabel *>()), 0);
}

// Controls given one width in one column (the function boxes of a pin table)
// keep one width where the longest list makes one of them grow; a control of
// another width in that column keeps its own.
void TstTextFit::aColumnKeepsOneWidth()
{
    Window window;
    QWidget *part = WDevPage::createGrid(window.page, {0.1, 0.6, 0.3});
    QList<QComboBox *> boxes;
    for (int i = 0; i < 3; ++i) {
        auto *box = new QComboBox;
        box->addItem(QStringLiteral("short"));
        if (i == 2)
            box->addItem(QString(60, QLatin1Char('W')));
        box->setFixedSize(200, 20);
        WDevPage::addGridWidget(part, 0, new QLabel(QString::number(i)), Qt::AlignCenter);
        WDevPage::addGridWidget(part, 1, box, Qt::AlignCenter);
        boxes << box;
    }
    QSpinBox *other = spin(80);
    WDevPage::addGridWidget(part, 0, new QLabel(QStringLiteral("3")), Qt::AlignCenter);
    WDevPage::addGridWidget(part, 1, other, Qt::AlignCenter);
    WDevPage::addPart(window.page, part);

    TTextFit::fit(window.root.get());
    window.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.root.get()));
    QVERIFY(boxes[2]->width() > 200);
    QCOMPARE(TTextFit::lack(boxes[2]), 0);
    for (QComboBox *box : qAsConst(boxes)) {
        QCOMPARE(box->width(), boxes[2]->width());
        QCOMPARE(box->x(), boxes[2]->x());
    }
    QCOMPARE(other->width(), 80);
}

namespace {

// A window of tabs as the editors have it: a tab widget held at its
// prescribed size above a button row, a page the tab area's size.
struct TabbedWindow
{
    TabbedWindow()
        : root(new QWidget)
    {
        root->setMinimumSize(410, 385);
        root->resize(410, 385);
        auto *stack = new QVBoxLayout(root.get());
        tabs = new QTabWidget(root.get());
        tabs->setMinimumSize(380, 300);
        stack->addWidget(tabs);
        buttons = new QPushButton(QStringLiteral("OK"));
        buttons->setFixedSize(75, 23);
        stack->addWidget(buttons, 0, Qt::AlignHCenter);
        page = new WDevPage(tabs, 1);
        first = WDevPage::createGrid(page, {0.7, 0.3});
        WDevPage::addRow(first, QStringLiteral("first"), spin());
        WDevPage::insertPart(page, 0, first);
        tabs->addTab(page, QStringLiteral("page"));
        other = new WDevPage(tabs, 1);
        QWidget *wide = WDevPage::createGrid(other, {0.7, 0.3});
        WDevPage::addRow(wide, QString(70, QLatin1Char('M')), spin());
        WDevPage::addPart(other, wide);
        other->hide(); // no tab yet
    }

    // Rows shown later, at the end of the page.
    QWidget *addRows(int count)
    {
        QWidget *part = WDevPage::createGrid(page, {0.7, 0.3});
        for (int i = 0; i < count; ++i)
            WDevPage::addRow(part, QStringLiteral("row %1").arg(i), spin());
        WDevPage::insertPart(page, 1, part);
        return part;
    }

    // Each widget lies inside its parent.
    QStringList outside() const
    {
        QStringList out;
        for (QWidget *widget : root->findChildren<QWidget *>()) {
            if (widget->isVisible() && widget->parentWidget()
                && !widget->parentWidget()->rect().contains(widget->geometry()))
                out << widget->metaObject()->className() + QStringLiteral(" ")
                        + widget->property("text").toString();
        }
        return out;
    }

    std::unique_ptr<QWidget> root;
    QTabWidget *tabs;
    QPushButton *buttons;
    WDevPage *page;
    QWidget *first;
    WDevPage *other;
};

} // namespace

// After the window is shown, rows shown on a page, a page added as a tab and
// a label given a longer text fit as the opening state does: the page, the
// tabs and the window grow, and nothing lies outside its parent.
void TstTextFit::everyLaterStateFits()
{
    TabbedWindow window;
    TTextFit::keepFitting(window.root.get());
    window.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.root.get()));
    settleLayouts();
    QCOMPARE(window.root->size(), QSize(410, 385));

    QWidget *rows = window.addRows(20);
    settleLayouts();
    QVERIFY2(window.outside().isEmpty(), qPrintable(window.outside().join(", ")));
    QVERIFY(window.root->height() > 385);
    QVERIFY(window.page->height() >= rows->geometry().bottom());
    QVERIFY(window.buttons->y() > window.tabs->geometry().bottom());

    window.tabs->addTab(window.other, QStringLiteral("other"));
    settleLayouts();
    QVERIFY(window.root->width() > 410);
    QCOMPARE(TTextFit::lack(window.other->findChild<QLabel *>()), 0);
    window.tabs->setCurrentWidget(window.other);
    settleLayouts();
    QVERIFY2(window.outside().isEmpty(), qPrintable(window.outside().join(", ")));

    window.tabs->setCurrentWidget(window.page);
    auto *label = window.first->findChild<QLabel *>();
    label->setText(QString(90, QLatin1Char('M')));
    settleLayouts();
    QCOMPARE(TTextFit::lack(label), 0);
    QVERIFY2(window.outside().isEmpty(), qPrintable(window.outside().join(", ")));

    // Rows taken away again: nothing shrinks under the user's eyes.
    const QSize grown = window.root->size();
    WDevPage::removePart(window.page, rows);
    settleLayouts();
    QCOMPARE(window.root->size(), grown);
}

// A text the program puts into a line edit after the window is shown (on a
// load, on a choice) is shown whole; what the user types scrolls, as in any
// line edit, and moves nothing.
void TstTextFit::aTextPutInLaterFits()
{
    TabbedWindow window;
    auto *edit = new QLineEdit;
    edit->setFixedSize(60, 20);
    WDevPage::addRow(window.first, QStringLiteral("name"), edit);
    TTextFit::keepFitting(window.root.get());
    window.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.root.get()));
    settleLayouts();
    QCOMPARE(edit->width(), 60);

    edit->setText(u("Ch10: Канал 10 Ch11: Канал 11"));
    settleLayouts();
    QVERIFY(edit->width() > edit->fontMetrics().horizontalAdvance(edit->text()));
    QCOMPARE(TTextFit::lack(edit), 0);
    QVERIFY(window.first->rect().contains(edit->geometry()));

    const int width = edit->width();
    edit->setFocus();
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral(" and more typed"));
    settleLayouts();
    QCOMPARE(edit->width(), width);
}

void TstTextFit::aStateThatFitsAsksNothingAgain_data()
{
    QTest::addColumn<bool>("held");
    QTest::newRow("free to grow") << false;
    QTest::newRow("held at a maximum size") << true;
}

// Once fitted, a window is laid out no more until something changes, also
// where it cannot grow as far as its rows need.
void TstTextFit::aStateThatFitsAsksNothingAgain()
{
    QFETCH(bool, held);
    TabbedWindow window;
    if (held)
        window.root->setMaximumSize(410, 385);
    window.addRows(20);
    TTextFit::keepFitting(window.root.get());
    window.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.root.get()));
    settleLayouts();
    QCOMPARE(layoutRequestsWhileIdle(window.root.get()), 0);
}

QTEST_MAIN(TstTextFit)
#include "tst_textfit.moc"
