/*
 * Checks that the ARP window edits a single little-endian word, the address hold time, at the
 * start of a large network section and leaves the rest alone. Each test fills the section with a
 * byte pattern, opens the window on it and compares the whole section with the pattern plus the
 * expected time.
 */
#include "guarded.h"
#include "tests/shell/formrow.h"

#include "pages/network/wdevnetarp.h"

#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

const int SectionSize = 3598;

// The factor 13 is odd, so any 256 neighbouring bytes are all different and a write at a wrong
// offset cannot go unnoticed.
QByteArray patterned()
{
    QByteArray s(SectionSize, '\0');
    for (int i = 0; i < SectionSize; ++i)
        s[i] = char(i * 13 + 5);
    return s;
}

// Takes the section by value and returns a changed copy. The low byte comes first: 0x1234 is
// stored as 34 12.
QByteArray withHold(QByteArray s, quint16 seconds)
{
    s[0] = char(seconds & 0xFF);
    s[1] = char(seconds >> 8);
    return s;
}

// The control is found through its caption, so win has to be declared, and thus built, before
// hold. A changed caption would leave hold null.
struct Page
{
    Page(Guarded &net, int level)
        : win(new WDevNetArp(nullptr, makePageId(10), net.view(), level))
        , hold(controlFor<QSpinBox>(win.get(),
                                    QString::fromUtf8("Время хранения адреса, 1..65535 сек.:")))
    {
    }

    void click(const char *text) { clickButton(win.get(), text); }

    std::unique_ptr<WDevNetArp> win;
    QSpinBox *hold;
};

} // namespace

class TstNetArp : public QObject
{
    Q_OBJECT

private slots:
    void levelZeroWrites120();
    void holdTime_data();
    void holdTime();
    void resetAndClose();
};

void TstNetArp::levelZeroWrites120()
{
    Guarded net(SectionSize);
    net.setSection(patterned());
    Page page(net, 0);
    QVERIFY(!page.win->isVisible());
    QCOMPARE(net.section(), withHold(patterned(), 120));
    // The default is also spelled out as raw bytes, so an error in withHold cannot hide one in the
    // window. The length is given because the second byte is zero.
    QCOMPARE(net.section().left(2), QByteArray("\x78\x00", 2));
    QVERIFY(net.guardsIntact());
}

// The control starts at 1, so a stored 0 opens as 1 and is saved as 1 even without an edit.
void TstNetArp::holdTime_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("0 opens as 1") << 0 << 1;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("65535") << 65535 << 65535;
    QTest::newRow("0x1234") << 0x1234 << 0x1234;
}

// Saving writes the shown value into offsets 0-1 and nothing else.
void TstNetArp::holdTime()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    Guarded net(SectionSize);
    net.setSection(withHold(patterned(), quint16(stored)));
    Page page(net, 1);
    QVERIFY(page.hold);
    QCOMPARE(page.hold->value(), shown);
    QSignalSpy closed(page.win.get(), SIGNAL(sgClose(int)));
    page.click("Сохранить");
    QCOMPARE(closed.count(), 1);
    // The close signal carries the id the window was made with, telling the receiver which page to
    // close.
    QCOMPARE(closed.at(0).at(0).toInt(), makePageId(10));
    QCOMPARE(net.section(), withHold(patterned(), quint16(shown)));
    QVERIFY(net.guardsIntact());
}

void TstNetArp::resetAndClose()
{
    Guarded net(SectionSize);
    net.setSection(withHold(patterned(), 300));
    {
        Page page(net, 12);
        // Moves the value away from both the stored 300 and the default 120, so the check after
        // the reset proves a change.
        page.hold->setValue(9);
        page.click("Сброс");
        QCOMPARE(page.hold->value(), 120);
        page.click("Закрыть");
        QCOMPARE(net.section(), withHold(patterned(), 300));
    }
    Page page(net, 1);
    // 65000 is above 32767 and would be spoilt by a signed 16-bit step on its way to the section.
    page.hold->setValue(65000);
    page.click("Сохранить");
    QCOMPARE(net.section(), withHold(patterned(), 65000));
}

QTEST_MAIN(TstNetArp)
#include "tst_wdevnetarp.moc"
