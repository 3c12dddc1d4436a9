/*
 * Exercises TIpAddrEdit, a line edit that works as a dotted IPv4 address or as a name and keeps a
 * stored value for each mode. The tests fill it by setters, setText or simulated keys, read it
 * with address() or name(), and switch modes with setType() to bring the stored value into view. A
 * read in the wrong mode returns false and leaves the caller's variable alone, as does reading an
 * address with a part above 255.
 */
#include "kit/tipaddredit.h"

#include "typing.h"

#include <QtTest>

class TstIpAddrEdit : public QObject
{
    Q_OBJECT

private slots:
    void readAddress_data();
    void readAddress();
    void typedAddress();
    void modesKeepTheirValues();
    void longNameIsCut();
    void heldNamesOnlyInNameMode();
};

void TstIpAddrEdit::readAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint32>("value");
    QTest::newRow("empty") << QString() << true << 0u;
    // Read as octal, the last part 010 would be 8; the expected 0x0A shows that it is taken as
    // decimal 10.
    QTest::newRow("leading zeros are decimal") << "192.168.001.010" << true << 0xC0A8010Au;
    QTest::newRow("octal look") << "010.001.000.005" << true << 0x0A010005u;
    // A group left blank counts as 0, so 10.1..5 reads as 10.1.0.5.
    QTest::newRow("empty group") << "10.1..5" << true << 0x0A010005u;
    QTest::newRow("all ones") << "255.255.255.255" << true << 0xFFFFFFFFu;
    QTest::newRow("first part above 255") << "300.1.1.1" << false << 0u;
    QTest::newRow("third part 256") << "255.255.256.0" << false << 0u;
    QTest::newRow("999") << "1.2.3.999" << false << 0u;
}

void TstIpAddrEdit::readAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(quint32, value);

    TIpAddrEdit edit(nullptr, IpAddrAddress, 16);
    edit.setAddress(0x01020304);
    edit.setText(text);
    // A marker that no row expects: a failed read must leave it in place, a good one replaces it.
    quint32 out = 0xDEADBEEF;
    QCOMPARE(edit.address(out), valid);
    QCOMPARE(out, valid ? value : 0xDEADBEEFu);

    // The stored address is what a mode switch shows again.
    edit.setType(IpAddrName);
    edit.setType(IpAddrAddress);
    QCOMPARE(edit.text(), valid ? TIpAddrEdit::addressText(value) : QStringLiteral("1.2.3.4"));
}

void TstIpAddrEdit::typedAddress()
{
    TIpAddrEdit edit(nullptr, IpAddrAddress, 16);
    quint32 out = 1;
    QVERIFY(edit.address(out));
    QCOMPARE(out, 0u);

    edit.selectAll();
    QTest::keyClicks(&edit, "10.254.300.20");
    QVERIFY(!edit.address(out));
    edit.selectAll();
    QTest::keyClicks(&edit, "10.254.254.20");
    QVERIFY(edit.address(out));
    QCOMPARE(out, 0x0AFEFE14u);
}

void TstIpAddrEdit::modesKeepTheirValues()
{
    TIpAddrEdit edit(nullptr, IpAddrName, 16);
    QCOMPARE(edit.type(), IpAddrName);
    QCOMPARE(edit.text(), QString());
    QString name = QStringLiteral("x");
    quint32 addr = 7;
    QVERIFY(edit.name(name));
    QCOMPARE(name, QString());
    QVERIFY(!edit.address(addr));
    QCOMPARE(addr, 7u);

    edit.setName(QStringLiteral("gateway"));
    edit.setAddress(0x0A000001); // not shown in name mode
    QCOMPARE(edit.text(), QStringLiteral("gateway"));

    // The same mode again keeps a half-typed text.
    edit.setText(QStringLiteral("gate"));
    edit.setType(IpAddrName);
    QCOMPARE(edit.text(), QStringLiteral("gate"));

    // Switching shows the stored value of the new mode, not what was typed.
    edit.setType(IpAddrAddress);
    QCOMPARE(edit.type(), IpAddrAddress);
    QCOMPARE(edit.text(), QStringLiteral("10.0.0.1"));
    QVERIFY(!edit.name(name));
    edit.setText(QStringLiteral("192.168.0.1"));
    edit.setType(IpAddrName);
    QCOMPARE(edit.text(), QStringLiteral("gateway"));
    edit.setType(IpAddrAddress);
    QCOMPARE(edit.text(), QStringLiteral("10.0.0.1"));
}

void TstIpAddrEdit::longNameIsCut()
{
    TIpAddrEdit edit(nullptr, IpAddrAddress, 16);
    // The limit of 16 also applies to a name set in address mode: "controller" (10), a hyphen,
    // "name" (4) and a hyphen use it up.
    edit.setName(QStringLiteral("controller-name-too-long"));
    edit.setType(IpAddrName);
    QCOMPARE(edit.text(), QStringLiteral("controller-name-"));
    QString name;
    QVERIFY(edit.name(name));
    QCOMPARE(name, QStringLiteral("controller-name-"));
}

// A held name takes only what a host name field keeps; the address mode
// keeps its mask and no rule of names.
void TstIpAddrEdit::heldNamesOnlyInNameMode()
{
    TIpAddrEdit edit(nullptr, IpAddrAddress, 16);
    edit.holdNames(TTextKind::HostName);
    edit.selectAll();
    QTest::keyClicks(&edit, "10.1.2.3");
    quint32 out = 0;
    QVERIFY(edit.address(out));
    QCOMPARE(out, 0x0A010203u);

    edit.setType(IpAddrName);
    // The space and the four Cyrillic letters are dropped, so "gw" and "-7" close up to "gw-7".
    typeText(&edit, QString::fromUtf8("gw шлюз-7"));
    QCOMPARE(edit.text(), QStringLiteral("gw-7"));
    QString name;
    QVERIFY(edit.name(name));
    QCOMPARE(name, QStringLiteral("gw-7"));
}

QTEST_MAIN(TstIpAddrEdit)
#include "tst_tipaddredit.moc"
