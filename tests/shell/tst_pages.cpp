/*
 * Opens and closes pages in the main window and checks which pages exist, what they are titled and
 * when they are deleted. Each test drives the window through slWinOpen, tree activation, menu
 * actions or shutdown, then compares three records: the window's open ids, the MDI area's
 * subwindows and the count of pages built. Closing takes a page out of the first two at once but
 * deletes it later, so tests that look for deletion first deliver the pending delete events. The
 * last test swaps in a window without the test pages, to watch the radio port page inform the
 * audio pages.
 */
#include "testpage.h"

#include "link/tdevlink.h"
#include "link/tfifobytearray.h"
#include "link/tstsrec.h"
#include "shell/cdevtree.h"
#include "kit/tconfigimage.h"
#include "kit/tpagekind.h"
#include "kit/tradiotype.h"
#include "kit/wwinsub.h"

#include <QAction>
#include <QComboBox>
#include <QMdiArea>
#include <QPointer>
#include <QTreeWidgetItem>
#include <QtTest>

#include <memory>

namespace {

// The whole text must match, so "Закрыть" does not find "Закрыть все". Null when no action has the
// text.
QAction *findAction(PX920 *w, const QString &text)
{
    for (QAction *a : w->findChildren<QAction *>()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

QMdiArea *mdi(PX920 *w)
{
    return qobject_cast<QMdiArea *>(w->centralWidget());
}

// A test slot does not return to the event loop between its steps, so objects given to
// deleteLater() would still exist. The null receiver delivers the pending deletions of every
// object in this thread.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Also lists kinds that pageIdsInAndOutOfRange expects to be refused, such as 0, 9, 20, 35 and
// 0xFFFF, so a refusal there cannot be put down to a kind left out of this list.
QList<int> allKinds()
{
    QList<int> kinds;
    for (int kind = 0; kind <= 40; ++kind)
        kinds << kind;
    return kinds << 0xFFFF;
}

// Walks the items of all depths and returns the first with exactly this id, index included. Null
// is a valid answer: titleFromTreeItem has a row for a page without an item.
QTreeWidgetItem *findItem(PX920 *w, int id)
{
    QTreeWidgetItemIterator it(w->devTree());
    for (; *it; ++it) {
        if (w->itemPageId(*it) == id)
            return *it;
    }
    return nullptr;
}

// An audio window's stand-in: it keeps the interface words it is given.
class SinkPage : public TestPage, public TRadioTypeSink
{
public:
    using TestPage::TestPage;
    // Appends rather than overwrites, so the list gives both the number of calls and their order.
    void setRadioType(quint16 word) override { words << word; }
    QList<int> words;
};

} // namespace

// Qt Test runs init and cleanup around each row of a _data table, not once per function, so every
// row starts with its own window and a zero count.
class TstPages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openingAnOpenIdActivatesIt();
    void everyWayOfClosingEndsInWinClose_data();
    void everyWayOfClosingEndsInWinClose();
    void closeAllClosesEveryPage();
    void titleFromTreeItem_data();
    void titleFromTreeItem();
    void pageIdsInAndOutOfRange_data();
    void pageIdsInAndOutOfRange();
    void treeItemsOpenTheirPage();
    void closeConfigClosesEveryPage();
    void shutdownDeletesPagesBeforeLink_data();
    void shutdownDeletesPagesBeforeLink();
    void radioTypeReachesItsPort();

private:
    // Turns null when the window is deleted, which lets a test delete the window itself and
    // cleanup still run.
    QPointer<PX920> w;
    // Counts the pages made by the factories of addTestPages; factories that a test sets itself do
    // not add to it.
    int built = 0;
};

void TstPages::init()
{
    w = new PX920;
    built = 0;
    addTestPages(w, allKinds(), &built);
    // The window has to be shown: isVisible() on a page is true only when its ancestors are
    // visible too.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
}

void TstPages::cleanup()
{
    // Does nothing when the test has already deleted the window. The flush after it keeps pending
    // deletions from running into the next row.
    delete w.data();
    flushDeletes();
}

void TstPages::openingAnOpenIdActivatesIt()
{
    const int about = makePageId(34);
    const int stats = makePageId(27);
    w->slWinOpen(about);
    WWinSub *first = w->openPage(about);
    QVERIFY(first);
    w->slWinOpen(stats);
    QCOMPARE(mdi(w)->activeSubWindow(), w->openPage(stats));

    w->slWinOpen(about);
    // Three requests, two pages: the second request for the about page brings the first one
    // forward instead of building another.
    QCOMPARE(built, 2);
    QCOMPARE(w->openPage(about), first);
    QCOMPARE(mdi(w)->activeSubWindow(), first);
    QCOMPARE(mdi(w)->subWindowList().size(), 2);
}

void TstPages::everyWayOfClosingEndsInWinClose_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("frame close") << "frame";
    QTest::newRow("own close button (slQuit)") << "quit";
    QTest::newRow("window menu: close") << "closeActive";
    QTest::newRow("window menu: close all") << "closeAll";
}

void TstPages::everyWayOfClosingEndsInWinClose()
{
    QFETCH(QString, way);
    const int id = makePageId(27);
    w->slWinOpen(id);
    QPointer<WWinSub> page = w->openPage(id);
    QVERIFY(page);
    // "Закрыть" takes no id, so the page is made the active one before the action is triggered.
    mdi(w)->setActiveSubWindow(page);

    if (way == "frame")
        page->close();
    else if (way == "quit")
        page->slQuit();
    else if (way == "closeActive")
        findAction(w, QString::fromUtf8("Закрыть"))->trigger();
    else
        findAction(w, QString::fromUtf8("Закрыть все"))->trigger();

    // Checked before the flush: the id is free and the area has let go of the page while the
    // object itself still lives.
    QVERIFY(!w->openPage(id));
    QVERIFY(!mdi(w)->subWindowList().contains(page));
    QVERIFY(page); // deleted later, not at once
    flushDeletes();
    QVERIFY(!page);

    // Asking again is harmless, and the id can be opened anew.
    w->slWinClose(id);
    w->slWinOpen(id);
    QVERIFY(w->openPage(id));
    // One page before the close and one after; the extra slWinClose on a closed id built nothing.
    QCOMPARE(built, 2);
}

void TstPages::closeAllClosesEveryPage()
{
    for (int kind : {27, 29, 32, 34})
        w->slWinOpen(makePageId(kind));
    QCOMPARE(w->openPageIds().size(), 4);
    findAction(w, QString::fromUtf8("Закрыть все"))->trigger();
    QVERIFY(w->openPageIds().isEmpty());
    QVERIFY(mdi(w)->subWindowList().isEmpty());
}

// Indexes count from 0 and titles from 1, with the service channels starting at index 8:
// statistics index 11 reads as service channel 11 - 8 + 1 = 4. At level 1 index 8 stands for
// channels 1..4 together, while at level 4 index 9 is service channel 2.
void TstPages::titleFromTreeItem_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("title");
    QTest::newRow("IP channel 3") << 1 << makePageId(12, 2)
                                  << QString::fromUtf8("Сеть - IP Радио - IP Канал 3");
    QTest::newRow("service channel 2 at level 4")
        << 4 << makePageId(12, 9) << QString::fromUtf8("Сеть - IP Сервис - IP Канал 2");
    QTest::newRow("service channels at level 1")
        << 1 << makePageId(12, 8) << QString::fromUtf8("Сеть - IP Сервис - IP Каналы 1..4");
    QTest::newRow("monitor output of port 2")
        << 1 << makePageId(31, 3) << QString::fromUtf8("Монитор - Радио 2 - Аудио выход");
    QTest::newRow("statistics channel 12")
        << 1 << makePageId(30, 11) << QString::fromUtf8("Статистика - IP Сервис - IP канал 4");
    QTest::newRow("top-level item") << 1 << makePageId(33) << QString::fromUtf8("Информация");
    QTest::newRow("no item: own title") << 1 << makePageId(34) << QString("own title");
}

void TstPages::titleFromTreeItem()
{
    QFETCH(int, level);
    QFETCH(int, id);
    QFETCH(QString, title);
    w->setServiceLevel(level);
    w->installConfig(std::make_unique<TConfigImage>());
    w->slWinOpen(id);
    WWinSub *page = w->openPage(id);
    QVERIFY(page);
    QCOMPARE(page->windowTitle(), title);
    // Skipped for the row without an item, whose page keeps its own title.
    if (QTreeWidgetItem *item = findItem(w, id)) {
        QVERIFY(!item->icon(0).isNull());
        // QIcon has no equality operator, so both icons are drawn at 16 pixels and compared as
        // images.
        QCOMPARE(page->windowIcon().pixmap(16).toImage(), item->icon(0).pixmap(16).toImage());
    }
}

// Rows refused with an image present can fail only by their id. Limits are tested from both sides:
// IP channel index 11 opens and 12 does not, decoder 7 opens and 8 does not.
void TstPages::pageIdsInAndOutOfRange_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("image");
    QTest::addColumn<bool>("opens");
    QTest::newRow("kind 0") << makePageId(0) << true << false;
    QTest::newRow("kind 9") << makePageId(9) << true << false;
    QTest::newRow("kind 20") << makePageId(20) << true << false;
    QTest::newRow("kind 35") << makePageId(35) << true << false;
    QTest::newRow("kind 0xFFFF") << makePageId(0xFFFF) << true << false;
    QTest::newRow("IP channel 12") << makePageId(12, 12) << true << false;
    QTest::newRow("radio port 2") << makePageId(18, 2) << true << false;
    QTest::newRow("audio input 2") << makePageId(19, 2) << true << false;
    QTest::newRow("audio output 2") << makePageId(21, 2) << true << false;
    QTest::newRow("second audio output 2") << makePageId(22, 2) << true << false;
    QTest::newRow("encoder 2") << makePageId(23, 2) << true << false;
    QTest::newRow("loop-back encoder 2") << makePageId(24, 2) << true << false;
    QTest::newRow("decoder 8") << makePageId(25, 8) << true << false;
    QTest::newRow("port statistics 2") << makePageId(28, 2) << true << false;
    QTest::newRow("channel statistics 12") << makePageId(30, 12) << true << false;
    QTest::newRow("monitor channel 4") << makePageId(31, 4) << true << false;
    QTest::newRow("index 255") << makePageId(12, 255) << true << false;
    QTest::newRow("single page, index 1") << makePageId(11, 1) << true << false;
    QTest::newRow("about, index 1") << makePageId(34, 1) << true << false;
    // Kind 27 with no extra bits opens in other tests, so it is the added bit 24 that gets this id
    // refused.
    QTest::newRow("bits 24-31 set") << (makePageId(27) | (1 << 24)) << true << false;
    // 0x8000001B read as a signed int is -2147483621, though its low bits still spell kind 27.
    QTest::newRow("negative id") << int(0x80000000u | 27) << true << false;
    // From here the configuration is what is missing: the IP channel and radio port ids are within
    // the limits that the rows further down open.
    QTest::newRow("write task without image") << makePageId(2) << false << false;
    QTest::newRow("identifier task without image") << makePageId(8) << false << false;
    QTest::newRow("IP channel without image") << makePageId(12) << false << false;
    QTest::newRow("radio port without image") << makePageId(18) << false << false;
    QTest::newRow("board page without image") << makePageId(33) << false << false;
    QTest::newRow("read task") << makePageId(1) << false << true;
    QTest::newRow("boot-mode upload") << makePageId(4) << false << true;
    QTest::newRow("IP channel 11") << makePageId(12, 11) << true << true;
    QTest::newRow("radio port 1") << makePageId(18, 1) << true << true;
    QTest::newRow("decoder 7") << makePageId(25, 7) << true << true;
    QTest::newRow("channel statistics 11") << makePageId(30, 11) << false << true;
    QTest::newRow("monitor channel 3") << makePageId(31, 3) << false << true;
    QTest::newRow("about") << makePageId(34) << false << true;
}

void TstPages::pageIdsInAndOutOfRange()
{
    QFETCH(int, id);
    QFETCH(bool, image);
    QFETCH(bool, opens);
    if (image)
        w->installConfig(std::make_unique<TConfigImage>());
    w->slWinOpen(id);
    // A refused id must not even reach the factory, so the count is checked as well as the list of
    // open pages.
    QCOMPARE(built, opens ? 1 : 0);
    QCOMPARE(w->openPageIds(), opens ? QList<int>{id} : QList<int>());
    QCOMPARE(mdi(w)->subWindowList().size(), opens ? 1 : 0);
    if (opens)
        QVERIFY(w->openPage(id)->isVisible());
}

void TstPages::treeItemsOpenTheirPage()
{
    w->installConfig(std::make_unique<TConfigImage>());
    QTreeWidgetItem *group = w->devTree()->topLevelItem(1); // "Сеть"
    // A group item carries -1 instead of a page id, and activating it must build nothing.
    QCOMPARE(w->itemPageId(group), -1);
    emit w->devTree()->itemActivated(group, 0);
    QCOMPARE(built, 0);

    QTreeWidgetItem *name = findItem(w, makePageId(11));
    QVERIFY(name);
    emit w->devTree()->itemActivated(name, 0);
    QCOMPARE(w->openPageIds(), QList<int>{makePageId(11)});
}

void TstPages::closeConfigClosesEveryPage()
{
    w->installConfig(std::make_unique<TConfigImage>());
    QList<QPointer<WWinSub>> pages;
    // The about page and the read task open without a configuration too, yet closing the
    // configuration has to take them along with the IP channel.
    for (int id : {makePageId(34), makePageId(12, 3), makePageId(27), makePageId(1)}) {
        w->slWinOpen(id);
        pages << w->openPage(id);
    }
    w->closeConfig();
    QVERIFY(w->openPageIds().isEmpty());
    QVERIFY(!w->hasConfig());
    flushDeletes();
    for (const QPointer<WWinSub> &page : pages)
        QVERIFY(!page);
}

void TstPages::shutdownDeletesPagesBeforeLink_data()
{
    QTest::addColumn<bool>("closeWindow"); // close() or delete
    QTest::newRow("window closed") << true;
    QTest::newRow("window deleted") << false;
}

void TstPages::shutdownDeletesPagesBeforeLink()
{
    QFETCH(bool, closeWindow);
    // Pages that use the link until they go: one open, one closed and waiting
    // for its deletion when the main window closes.
    TDevLink *link = w->devLink();
    bool linkGone = false;
    // Sets the flag at the moment the link is destroyed, which the pages' callbacks below compare
    // themselves against.
    connect(link, &QObject::destroyed, this, [&linkGone] { linkGone = true; });
    int pagesGone = 0;
    int pagesAfterLink = 0;
    // The callbacks hold references to this function's counters, so both pages have to be gone
    // before it returns. A page that outlives the link is counted and leaves the link's fifo
    // alone; otherwise it clears the fifo, a real use of the link.
    const TPageFactory factory = [&](int id, int) -> WWinSub * {
        auto *page = new TestPage(w, id, [&, link] {
            ++pagesGone;
            if (linkGone)
                ++pagesAfterLink;
            else
                link->fifo(CmdReadConfig)->clear();
        });
        return page;
    };
    w->setPageFactory(27, factory);
    w->setPageFactory(29, factory);

    w->slWinOpen(makePageId(27));
    w->slWinOpen(makePageId(29));
    w->openPage(makePageId(29))->slQuit(); // closed, deleted later

    if (closeWindow)
        QVERIFY(w->close());
    else
        delete w.data();
    // Checked before any flush: shutdown itself must delete both pages, including the one already
    // waiting for its deferred deletion, and then the link.
    QCOMPARE(pagesGone, 2);
    QVERIFY(linkGone);
    QCOMPARE(pagesAfterLink, 0);
    flushDeletes();
    // A window that was closed rather than deleted may go only with the flush, so this check comes
    // last.
    QVERIFY(!w);
}

// A type change in a radio port window goes to the open windows of its port;
// a model change alone does not. The word is read as the type changes, before
// the mode page has filled its new model list: model 0.
void TstPages::radioTypeReachesItsPort()
{
    // The real radio port window: a window without the test pages.
    delete w.data();
    w = new PX920;
    QList<SinkPage *> sinks;
    // Only the audio input kind gets a test page; the radio port page comes from the window's own
    // factory. Pages are appended as they open, so sinks.at(0) belongs to port 0 and sinks.at(1)
    // to port 1.
    w->setPageFactory(PageCodecInp, [this, &sinks](int id, int) -> WWinSub * {
        sinks << new SinkPage(w, id);
        return sinks.last();
    });
    w->installConfig(std::make_unique<TConfigImage>());
    w->slWinOpen(makePageId(PageCodecInp, 0));
    w->slWinOpen(makePageId(PageCodecInp, 1));
    w->slWinOpen(makePageId(PageRadio, 1));
    WWinSub *radio = w->openPage(makePageId(PageRadio, 1));
    QVERIFY(radio);
    // Each audio window took its port's word once, as it was opened.
    QCOMPARE(sinks.size(), 2);
    for (SinkPage *sink : sinks) {
        QCOMPARE(sink->words.size(), 1);
        // Drops the word received on opening, so what is left at the end comes from the changes
        // below alone.
        sink->words.clear();
    }
    auto *type = radio->findChild<QComboBox *>(QStringLiteral("comboType"));
    auto *model = radio->findChild<QComboBox *>(QStringLiteral("comboModel"));
    // Type 4 sends one word, model 5 sends none, type 1 sends the second: port 1 ends with {4, 1},
    // and port 0, whose radio page was not touched, with nothing.
    type->setCurrentIndex(type->findData(4));
    model->setCurrentIndex(model->findData(5));
    type->setCurrentIndex(type->findData(1));
    QCOMPARE(sinks.size(), 2);
    QCOMPARE(sinks.at(0)->words, QList<int>());
    QCOMPARE(sinks.at(1)->words, QList<int>({4, 1}));
}

QTEST_MAIN(TstPages)
#include "tst_pages.moc"
