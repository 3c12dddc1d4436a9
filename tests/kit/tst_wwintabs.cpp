/*
 * Checks how a WWinTabs window moves bytes between a section and its pages when it opens, saves,
 * resets and closes. Win builds the window over a caller's byte array and registers two stub pages
 * that append their calls to one shared log, so a test can compare the order of calls as well as
 * the resulting bytes. Opening already writes to that log, so tests clear it before pressing a
 * button whose calls they compare. Buttons are found by caption, and closing is observed through
 * the sgClose signal.
 */
#include "kit/wdevpage.h"
#include "kit/wwintabs.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

// A sub-page of two bytes: shows the first, stores it and its own mark in the
// second; refuses when told. Every call goes into the shared log.
class Sub : public WDevPage
{
public:
    Sub(QWidget *parent, const char *name, uchar mark, QStringList *log)
        : WDevPage(parent, 1)
        , mark(mark)
        , log(log)
    {
        setObjectName(QLatin1String(name));
    }

    void setDefaults() override
    {
        // Differs from every byte in Stored, so a default can't be mistaken for a loaded value.
        value = 0x0D;
        *log << objectName() + QStringLiteral(":defaults");
    }
    void load(const uchar *record) override
    {
        value = record[0];
        *log << objectName() + QStringLiteral(":load");
    }
    bool store(uchar *record) override
    {
        *log << objectName() + QStringLiteral(":store");
        record[0] = value;
        record[1] = mark;
        // The bytes are written even when refusing, so a refused save that reached the section
        // would show up in the comparison with Stored.
        return !refuse;
    }

    uchar value = 0;
    bool refuse = false;

private:
    uchar mark;
    // Not owned; it points at the log of the window that holds the page.
    QStringList *log;
};

// Two pages on bytes 1-2 and 5-6 of an 8-byte section; the second not in
// the tabs.
class Win : public WWinTabs
{
public:
    Win(QByteArray &bytes, int level, Refusal refusal, Record record)
        : WWinTabs(nullptr, 7, TSection(bytes), refusal, record)
        , a(new Sub(tabs(), "A", 0xAA, &log))
        , b(new Sub(tabs(), "B", 0xBB, &log))
    {
        addPage(a, 1, 2);
        addPage(b, 5, 2);
        showPage(a, true);
        // Must follow the registration of both pages: it runs their defaults and then, depending
        // on the level, their load or store.
        start(level);
    }
    void warnInvalid() override { ++warnings; }
    void click(const char *text)
    {
        // A caption that matches no button does nothing here; the caller's later checks have to
        // catch it.
        for (QPushButton *button : findChildren<QPushButton *>()) {
            if (button->text() == QString::fromUtf8(text))
                button->click();
        }
    }

    QStringList log;
    Sub *a;
    Sub *b;
    int warnings = 0;
};

// Each byte is its offset plus one, so page A at offset 1 loads 0x02 and page B at offset 5 loads
// 0x06.
const QByteArray Stored("\x01\x02\x03\x04\x05\x06\x07\x08", 8);

} // namespace

class TstWinTabs : public QObject
{
    Q_OBJECT

private slots:
    void opensDefaultsThenLoadsInOrder();
    void save_data();
    void save();
    void levelZeroStoresTheDefaults();
    void resetAndCloseLeaveTheSection();
    void tabsFollowThePageOrder();
};

void TstWinTabs::opensDefaultsThenLoadsInOrder()
{
    QByteArray bytes = Stored;
    Win win(bytes, 1, WWinTabs::Refuses, WWinTabs::CopyOfSection);
    QCOMPARE(win.log, QStringList({"A:defaults", "B:defaults", "A:load", "B:load"}));
    QCOMPARE(win.a->value, uchar(0x02));
    QCOMPARE(win.b->value, uchar(0x06)); // out of the tabs, loaded all the same
    QCOMPARE(win.size(), QSize(410, 385));
    QCOMPARE(bytes, Stored);
}

void TstWinTabs::save_data()
{
    QTest::addColumn<int>("refusal");
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("refusing"); // the page that refuses, if any
    QTest::addColumn<QByteArray>("saved"); // empty: stays open, unchanged
    QTest::addColumn<QStringList>("stores");
    const QStringList both = {"A:store", "B:store"};
    // Page A puts 0x02 back at offset 1 and its mark 0xAA at offset 2; page B does the same with
    // 0x06 and 0xBB at offsets 5 and 6. The other four bytes keep their stored values.
    QTest::newRow("all accept") << int(WWinTabs::Refuses) << int(WWinTabs::CopyOfSection) << ""
                                << QByteArray("\x01\x02\xAA\x04\x05\x06\xBB\x08", 8) << both;
    QTest::newRow("the second refuses")
        << int(WWinTabs::Refuses) << int(WWinTabs::CopyOfSection) << "B" << QByteArray() << both;
    QTest::newRow("the first refuses: the second is not asked")
        << int(WWinTabs::Refuses) << int(WWinTabs::CopyOfSection) << "A" << QByteArray()
        << QStringList({"A:store"});
    QTest::newRow("a window that never refuses")
        << int(WWinTabs::Accepts) << int(WWinTabs::CopyOfSection) << "A"
        << QByteArray("\x01\x02\xAA\x04\x05\x06\xBB\x08", 8) << both;
    // Offsets 0, 3, 4 and 7 belong to no page, so they come out as zero instead of their stored
    // values. The explicit length keeps the zero bytes in the literal.
    QTest::newRow("a record built from zeros")
        << int(WWinTabs::Accepts) << int(WWinTabs::FromZeros) << ""
        << QByteArray("\x00\x02\xAA\x00\x00\x06\xBB\x00", 8) << both;
}

// The pages store in order into the working record, which is written back
// only when the save is done; a refusal warns, writes nothing and stays open.
void TstWinTabs::save()
{
    QFETCH(int, refusal);
    QFETCH(int, record);
    QFETCH(QString, refusing);
    QFETCH(QByteArray, saved);
    QFETCH(QStringList, stores);
    QByteArray bytes = Stored;
    Win win(bytes, 1, WWinTabs::Refusal(refusal), WWinTabs::Record(record));
    win.a->refuse = refusing == "A";
    win.b->refuse = refusing == "B";
    win.log.clear();
    QSignalSpy closed(&win, SIGNAL(sgClose(int)));
    win.click("Сохранить");
    QCOMPARE(win.log, stores);
    if (saved.isEmpty()) {
        QCOMPARE(win.warnings, 1);
        QCOMPARE(closed.count(), 0);
        QCOMPARE(bytes, Stored);
    } else {
        QCOMPARE(win.warnings, 0);
        QCOMPARE(closed.count(), 1);
        // The signal carries the number Win passes to the WWinTabs constructor.
        QCOMPARE(closed.at(0).at(0).toInt(), 7);
        QCOMPARE(bytes, saved);
    }
}

void TstWinTabs::levelZeroStoresTheDefaults()
{
    QByteArray bytes = Stored;
    Win win(bytes, 0, WWinTabs::Refuses, WWinTabs::CopyOfSection);
    QCOMPARE(win.log, QStringList({"A:defaults", "B:defaults", "A:store", "B:store"}));
    // Written during construction, with no button pressed: the default 0x0D lands at offsets 1 and
    // 5, the marks at 2 and 6.
    QCOMPARE(bytes, QByteArray("\x01\x0D\xAA\x04\x05\x0D\xBB\x08", 8));
    QVERIFY(!win.isVisible());
}

void TstWinTabs::resetAndCloseLeaveTheSection()
{
    QByteArray bytes = Stored;
    Win win(bytes, 12, WWinTabs::Refuses, WWinTabs::CopyOfSection);
    win.log.clear();
    QSignalSpy closed(&win, SIGNAL(sgClose(int)));
    win.click("Сброс");
    QCOMPARE(win.log, QStringList({"A:defaults", "B:defaults"}));
    QCOMPARE(win.a->value, uchar(0x0D));
    win.click("Закрыть");
    QCOMPARE(closed.count(), 1);
    // Reset changed the pages' values, but no store ran, so closing drops them.
    QCOMPARE(bytes, Stored);
}

void TstWinTabs::tabsFollowThePageOrder()
{
    QByteArray bytes = Stored;
    Win win(bytes, 1, WWinTabs::Refuses, WWinTabs::CopyOfSection);
    QTabWidget *tabs = win.tabs();
    QCOMPARE(tabs->count(), 1);
    // B enters the tabs first and A is taken out and put back, yet A must end up at index 0: the
    // order comes from addPage, not from the order of showing.
    win.showPage(win.b, true);
    win.showPage(win.a, false);
    win.showPage(win.a, true);
    win.showPage(win.a, true); // shown once
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("A"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("B"));
    win.showPage(win.b, false);
    QVERIFY(win.b->isHidden());
    // Out of the tabs, still stored.
    win.log.clear();
    win.click("Сохранить");
    QCOMPARE(win.log, QStringList({"A:store", "B:store"}));
}

QTEST_MAIN(TstWinTabs)
#include "tst_wwintabs.moc"
