/*
 * Checks that six 32-bit Ethernet MAC registers pass between a 24-byte section and six hexadecimal
 * text fields without loss. A guarded section is filled first and the window is built on it, so
 * loading happens in the constructor; the tests then read or type the fields and press the buttons
 * by their captions. The section changes on save, or at once at level 0, while reset works on the
 * fields and closing discards them.
 */
#include "guarded.h"
#include "tests/shell/formrow.h"

#include "kit/ttexts.h"
#include "pages/network/wdevmac.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The order is that of the values in the section, four bytes apiece, so "HTH" starts at byte 8.
// The same names serve as object names of the fields and as the captions beside them.
const char *const Registers[] = {"FFR", "FLOW", "HTH", "HTL", "VLAN", "RTP"};

struct Page
{
    // The section must be filled before this call and outlive the page, which works on a view of
    // it and does not own it.
    Page(Guarded &section, int level)
        : win(new WDevMac(nullptr, makePageId(15), section.view(), level))
    {
    }

    // Gives null for a name the window lacks; form() checks for that, the other users rely on it.
    QLineEdit *edit(const char *name) const { return win->findChild<QLineEdit *>(name); }
    QStringList texts() const
    {
        QStringList shown;
        for (const char *name : Registers)
            shown << edit(name)->text();
        return shown;
    }
    // As the user types: the whole field selected, then the keys.
    void type(const char *name, const QString &keys)
    {
        QLineEdit *field = edit(name);
        // The field opens with eight digits already in it, so the selection is what lets the first
        // key replace them all. Without characters to type, Delete empties the field.
        field->selectAll();
        if (keys.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, keys);
    }
    void click(const char *text) { clickButton(win.get(), text); }

    std::unique_ptr<WDevMac> win;
};

QStringList zeros()
{
    return QVector<QString>(6, QStringLiteral("00000000")).toList();
}

// The values come as int because bytes such as 0xFF do not fit a signed char without a narrowing
// error in a braced list.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

} // namespace

class TstMac : public QObject
{
    Q_OBJECT

private slots:
    void levelZeroWritesZeros();
    void form();
    void loadAndSave_data();
    void loadAndSave();
    void typedValues_data();
    void typedValues();
    void resetAndClose();
};

void TstMac::levelZeroWritesZeros()
{
    // The filler differs from zero in all bytes, so a register left unwritten would be seen.
    Guarded section(24, '\xA5');
    Page page(section, 0);
    QVERIFY(!page.win->isVisible());
    QCOMPARE(section.section(), QByteArray(24, '\0'));
    QVERIFY(section.guardsIntact());
}

void TstMac::form()
{
    Guarded section(24);
    Page page(section, 12);
    QStringList labels;
    for (QLabel *label : page.win->findChildren<QLabel *>())
        labels << label->text();
    QVERIFY(labels.contains(tr8("Регистры ETHERNET MAC")));
    QCOMPARE(labels.count(QStringLiteral("0x")), 6);
    for (const char *name : Registers) {
        QVERIFY(labels.contains(QLatin1String(name)));
        QLineEdit *edit = page.edit(name);
        QVERIFY(edit);
        QCOMPARE(edit->maxLength(), 8);
        // The mask limits the fields to hexadecimal digits, eight for a 32-bit value.
        QCOMPARE(edit->inputMask(), QStringLiteral("HHHHHHHH"));
    }
}

// The bytes 0D 0C 0B 0A show as 0A0B0C0D. The values 80000000 and FFFFFFFF have the top bit set
// and would go wrong if read as signed, and 00000001 needs its leading zeros.
void TstMac::loadAndSave_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("zeros") << QByteArray(24, '\0')
                           << zeros();
    // Little-endian values, upper-case digits, unsigned.
    QTest::newRow("values")
        << bytes({0x0D, 0x0C, 0x0B, 0x0A, 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF,
                  0x01, 0x00, 0x00, 0x00, 0xEF, 0xBE, 0xAD, 0xDE, 0x00, 0x10, 0x00, 0x00})
        << QStringList({"0A0B0C0D", "80000000", "FFFFFFFF", "00000001", "DEADBEEF", "00001000"});
}

// What is loaded is saved back byte for byte.
void TstMac::loadAndSave()
{
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, shown);
    Guarded section(24);
    section.setSection(stored);
    Page page(section, 12);
    QCOMPARE(page.texts(), shown);
    QSignalSpy closed(page.win.get(), SIGNAL(sgClose(int)));
    page.click("Сохранить");
    QCOMPARE(closed.count(), 1);
    QCOMPARE(section.section(), stored);
    QVERIFY(section.guardsIntact());
}

// Three digits make a whole number, not a prefix: "1a2" is 0x000001A2 and is stored as A2 01 00
// 00. An emptied field counts as zero.
void TstMac::typedValues_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("saved"); // the first value's bytes
    QTest::newRow("lower case, three digits") << "1a2" << bytes({0xA2, 0x01, 0, 0});
    QTest::newRow("emptied") << "" << bytes({0, 0, 0, 0});
    QTest::newRow("all eight") << "c0ffee01" << bytes({0x01, 0xEE, 0xFF, 0xC0});
}

// A partly filled field is the number its characters form; the mask's blanks
// count for nothing.
void TstMac::typedValues()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, saved);
    Guarded section(24, '\x11');
    Page page(section, 12);
    page.type("FFR", typed);
    page.click("Сохранить");
    // The other five registers, 20 bytes, were not edited and must come back as the filler they
    // were loaded from.
    QCOMPARE(section.section(), saved + QByteArray(20, '\x11'));
}

void TstMac::resetAndClose()
{
    Guarded section(24, '\x42');
    Page page(section, 1);
    page.click("Сброс");
    // Reset clears the fields alone; the section keeps its 0x42 bytes until a save, and closing
    // leaves them too.
    QCOMPARE(page.texts(), zeros());
    QCOMPARE(section.section(), QByteArray(24, '\x42'));
    QSignalSpy closed(page.win.get(), SIGNAL(sgClose(int)));
    page.click("Закрыть");
    QCOMPARE(closed.count(), 1);
    QCOMPARE(section.section(), QByteArray(24, '\x42'));
    // The window object outlives its close signal, so the same page can show that reset followed
    // by save does write the zeros.
    page.click("Сброс");
    page.click("Сохранить");
    QCOMPARE(section.section(), QByteArray(24, '\0'));
}

QTEST_MAIN(TstMac)
#include "tst_wdevmac.moc"
