/*
 * Runs the DHCP and DNS settings page against a section of raw bytes and checks both its widgets
 * and the bytes it leaves behind. Each test fills a Guarded buffer with a known section, builds a
 * Page on its view, drives the widgets or buttons, then compares the whole section or parts of it.
 * Expected bytes come from the same sample builder, so a stray write outside the field under test
 * shows up as a difference. The buffer has to be declared before the Page, because the window
 * works on it until destroyed.
 */
#include "guarded.h"
#include "tests/shell/formrow.h"

#include "pages/network/wdevnetdhcp.h"
#include "kit/tipaddredit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

const int SectionSize = WDevNetDhcp::SectionSize;

// Stores the low byte first at the given offset. The array must already hold offset + 2 bytes,
// since nothing here grows it.
void put16(QByteArray &bytes, int offset, quint16 value)
{
    qToLittleEndian<quint16>(value, bytes.data() + offset);
}

// A global part with no default in it, in front of patterned channel records.
QByteArray sampleSection()
{
    QByteArray s(SectionSize, '\0');
    // The records get a non-zero pattern (i * 7 + 3, cut to one byte) so that a page writing past
    // its global part changes something a comparison can see.
    for (int i = WDevNetDhcp::GlobalSize; i < SectionSize; ++i)
        s[i] = char(i * 7 + 3);
    put16(s, 0, 0x1234); // ARP hold time
    s.replace(WDevNetDhcp::OffName, 11, "px-gw.local");
    put16(s, WDevNetDhcp::OffDhcpPort, 999);
    put16(s, WDevNetDhcp::OffDhcpTimeout, 77);
    // The first part of the address is the high byte of the number, so in the section the bytes
    // run 0A 01 A8 C0.
    qToLittleEndian<quint32>(0xC0A8010A, s.data() + WDevNetDhcp::OffDnsAddress); // 192.168.1.10
    // 1000 and the time-out of 1 below sit exactly on the limits of their ranges, so a round trip
    // also proves that the limits themselves are accepted.
    put16(s, WDevNetDhcp::OffDnsPort, 1000);
    put16(s, WDevNetDhcp::OffDnsTimeout, 1);
    s[WDevNetDhcp::OffDnsMode] = 0;
    return s;
}

// Replaces the warning hook with a counter, so a refused save can be asserted without anything
// waiting for the user. The count only grows during the life of the window.
class DhcpWin : public WDevNetDhcp
{
public:
    using WDevNetDhcp::WDevNetDhcp;
    void warnInvalid() override { ++warnings; }
    int warnings = 0;
};

// Finds a group through the exact text of a label lying directly in it. Returns null if no label
// matches, and spinsOf must not be given that null.
QWidget *groupOf(QWidget *root, const QString &labelText)
{
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (label->text() == labelText)
            return label->parentWidget();
    }
    return nullptr;
}

// The port and the time-out spin box of a group, in that order.
QList<QSpinBox *> spinsOf(QWidget *group)
{
    // Only direct children are taken, and they come in the order they were added to the group. The
    // spin boxes are found this way because a lookup by label gives null when the service rows are
    // hidden.
    return group->findChildren<QSpinBox *>(QString(), Qt::FindDirectChildrenOnly);
}

// These texts are lookup keys and must equal what the page shows, odd spellings included. The name
// and mode labels also locate the two groups.
const char *const NameLabel = "Имя контроллера в сети";
const char *const ModeLabel = "Адрес сервера DNS";
const char *const ServerLabel = "Cервер DNS"; // Latin C
const char *const PortLabel = "UDP порт сервера, 1..1000";
const char *const TimeoutLabel = "Врямя ожидания ответа сервера, 1..100 сек.";

// Opens the page and gathers its controls once. The member order matters: win is initialised first
// because the lookups search it, and the groups come before spins, which is built from them. The
// raw pointers belong to the window and die with it.
struct Page
{
    Page(Guarded &net, int level, quint16 serial = 12)
        : win(new DhcpWin(nullptr, makePageId(11), net.view(), serial, level))
        , name(controlFor<QLineEdit>(win.get(), utf8(NameLabel)))
        , mode(controlFor<QComboBox>(win.get(), utf8(ModeLabel)))
        , dns(controlFor<TIpAddrEdit>(win.get(), utf8(ServerLabel)))
        , dhcpGroup(groupOf(win.get(), utf8(NameLabel)))
        , dnsGroup(groupOf(win.get(), utf8(ModeLabel)))
        , spins(spinsOf(dhcpGroup) + spinsOf(dnsGroup))
    {
    }

    void click(const char *text) { clickButton(win.get(), text); }

    std::unique_ptr<DhcpWin> win;
    QLineEdit *name;
    QComboBox *mode;
    TIpAddrEdit *dns;
    QWidget *dhcpGroup;
    QWidget *dnsGroup;
    QList<QSpinBox *> spins; // DHCP port, DHCP time-out, DNS port, DNS time-out
};

// The sample with the defaults of the window in its global part.
QByteArray withDefaults(QByteArray s, const QByteArray &name)
{
    // Clears the name and all fields after it up to offset 81, the DNS address included, but
    // leaves the ARP hold time at offset 0. Without the clearing, the 9 characters of "R740-0012"
    // would leave the last two of "px-gw.local" behind them.
    s.replace(2, 80, QByteArray(80, '\0'));
    s.replace(2, name.size(), name);
    put16(s, WDevNetDhcp::OffDhcpPort, 67);
    put16(s, WDevNetDhcp::OffDhcpTimeout, 4);
    put16(s, WDevNetDhcp::OffDnsPort, 53);
    put16(s, WDevNetDhcp::OffDnsTimeout, 5);
    s[WDevNetDhcp::OffDnsMode] = 1;
    return s;
}

} // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data, and does not run
// the _data slots as tests.
class TstNetDhcp : public QObject
{
    Q_OBJECT

private slots:
    void levelZeroWritesDefaults_data();
    void levelZeroWritesDefaults();
    void serviceRowsByLevel_data();
    void serviceRowsByLevel();
    void outOfRangeNormalised_data();
    void outOfRangeNormalised();
    void dnsModeGatesTheServer_data();
    void dnsModeGatesTheServer();
    void nameField_data();
    void nameField();
    void invalidDnsServerRefused_data();
    void invalidDnsServerRefused();
    void resetAndCloseLeaveTheSection();
};

void TstNetDhcp::levelZeroWritesDefaults_data()
{
    QTest::addColumn<int>("serial");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("0") << 0 << QByteArray("R740-0000");
    QTest::newRow("12") << 12 << QByteArray("R740-0012");
    QTest::newRow("31007") << 31007 << QByteArray("R740-31007");
    QTest::newRow("65535") << 65535 << QByteArray("R740-65535");
}

// At level 0 the constructor alone does the work: nothing is shown or clicked, yet the defaults
// are already in the section. As the sample holds no default value, every defaulted field must
// really have been written.
void TstNetDhcp::levelZeroWritesDefaults()
{
    QFETCH(int, serial);
    QFETCH(QByteArray, name);
    // The serial is padded to at least four digits and not cut, so 12 gives 0012 while 31007 keeps
    // its five digits.
    QCOMPARE(WDevNetDhcp::defaultName(quint16(serial)), QString::fromLatin1(name));

    Guarded net(SectionSize);
    net.setSection(sampleSection());
    Page page(net, 0, quint16(serial));
    QVERIFY(!page.win->isVisible());
    QCOMPARE(net.section(), withDefaults(sampleSection(), name));
    QVERIFY(net.guardsIntact());
}

// The level is not a simple threshold: 4 shows the service rows, 5 and 11 hide them, and 12 shows
// them again.
void TstNetDhcp::serviceRowsByLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("shown");
    QTest::newRow("1") << 1 << false;
    QTest::newRow("3") << 3 << false;
    QTest::newRow("4") << 4 << true;
    QTest::newRow("5") << 5 << false;
    QTest::newRow("11") << 11 << false;
    QTest::newRow("12") << 12 << true;
}

void TstNetDhcp::serviceRowsByLevel()
{
    QFETCH(int, level);
    QFETCH(bool, shown);
    Guarded net(SectionSize);
    net.setSection(sampleSection());
    Page page(net, level);
    // Needed for the visibility checks below, since a child of a window not yet shown reports
    // itself invisible at any level.
    page.win->show();
    QVERIFY(page.name && page.mode && page.dns);
    QCOMPARE(page.name->text(), QStringLiteral("px-gw.local"));
    QCOMPARE(page.dns->text(), QStringLiteral("192.168.1.10"));

    QCOMPARE(page.spins.size(), 4);
    for (QWidget *group : {page.dhcpGroup, page.dnsGroup}) {
        QCOMPARE(controlFor<QSpinBox>(group, utf8(PortLabel)) != nullptr, shown);
        QCOMPARE(controlFor<QSpinBox>(group, utf8(TimeoutLabel)) != nullptr, shown);
    }
    QList<int> values;
    // Hidden spin boxes must still carry the loaded values, because saving takes all fields and
    // not only the visible ones.
    for (QSpinBox *spin : page.spins) {
        QCOMPARE(spin->isVisible(), shown);
        QCOMPARE(spin->isEnabled(), shown);
        values << spin->value();
    }
    QCOMPARE(values, QList<int>({999, 77, 1000, 1}));

    // Shown or not, the loaded values go back byte for byte.
    QSignalSpy closed(page.win.get(), SIGNAL(sgClose(int)));
    page.click("Сохранить");
    QCOMPARE(closed.count(), 1);
    // The signal carries the page id that was given to the constructor.
    QCOMPARE(closed.at(0).at(0).toInt(), makePageId(11));
    QCOMPARE(net.section(), sampleSection());
    QVERIFY(net.guardsIntact());
}

void TstNetDhcp::outOfRangeNormalised_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("saved");
    // 16-bit fields, except the mode and reserved bytes from offset 78 on.
    QTest::newRow("DHCP port 0") << int(WDevNetDhcp::OffDhcpPort) << 0 << 1;
    // Numbers are clamped to the nearer limit, so 101 becomes 100 and 0 becomes 1. An unknown mode
    // is not clamped but falls back to 0. The casts keep the cells of type int, as the column was
    // declared.
    QTest::newRow("DHCP time-out 101") << int(WDevNetDhcp::OffDhcpTimeout) << 101 << 100;
    QTest::newRow("DNS port 65535") << int(WDevNetDhcp::OffDnsPort) << 65535 << 1000;
    QTest::newRow("DNS time-out 300") << int(WDevNetDhcp::OffDnsTimeout) << 300 << 100;
    QTest::newRow("DNS time-out 0") << int(WDevNetDhcp::OffDnsTimeout) << 0 << 1;
    QTest::newRow("DNS mode 7") << int(WDevNetDhcp::OffDnsMode) << 7 << 0;
    QTest::newRow("DNS mode 0x81") << int(WDevNetDhcp::OffDnsMode) << 0x81 << 0;
    QTest::newRow("reserved byte") << int(WDevNetDhcp::OffReserved) + 1 << 0xAA << 0;
}

void TstNetDhcp::outOfRangeNormalised()
{
    QFETCH(int, offset);
    QFETCH(int, stored);
    QFETCH(int, saved);
    auto withField = [offset](int value) {
        QByteArray s = sampleSection();
        // The mode and reserved fields are single bytes; a 16-bit write there would also overwrite
        // the neighbour.
        if (offset < WDevNetDhcp::OffDnsMode)
            put16(s, offset, quint16(value));
        else
            s[offset] = char(value);
        return s;
    };
    // One level with the service rows hidden and one with them shown, as normalising must not
    // depend on visibility.
    for (int level : {1, 12}) {
        Guarded net(SectionSize);
        net.setSection(withField(stored));
        Page page(net, level);
        page.click("Сохранить");
        QCOMPARE(net.section(), withField(saved));
        QVERIFY(net.guardsIntact());
    }
}

void TstNetDhcp::dnsModeGatesTheServer_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("row");
    QTest::newRow("manual") << 0 << 0;
    QTest::newRow("automatic") << 1 << 1;
    QTest::newRow("unknown 7 opens manual") << 7 << 0;
}

void TstNetDhcp::dnsModeGatesTheServer()
{
    QFETCH(int, stored);
    QFETCH(int, row);
    Guarded net(SectionSize);
    QByteArray s = sampleSection();
    s[WDevNetDhcp::OffDnsMode] = char(stored);
    net.setSection(s);
    Page page(net, 1);
    QCOMPARE(page.mode->currentIndex(), row);
    QCOMPARE(page.dns->isEnabled(), row == 0);
    // Switches to the other row and back, so the server field has to follow each change and not
    // just the loaded mode. With mode 7 stored, row 0 opens enabled, row 1 disables it and row 0
    // enables it again.
    page.mode->setCurrentIndex(1 - row);
    QCOMPARE(page.dns->isEnabled(), row == 1);
    page.mode->setCurrentIndex(row);
    QCOMPARE(page.dns->isEnabled(), row == 0);
}

void TstNetDhcp::nameField_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("typed"); // null: left as loaded
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("reopened");
    const QByteArray full(64, 'A');
    QTest::newRow("Cyrillic as ?") << QByteArray("R740-0012") << utf8("АБВГДЕЖЗИК")
                                   << QByteArray("??????????") << QString("??????????");
    // Each of these letters takes one byte in the section, so ü is stored as FC and not as its two
    // UTF-8 bytes.
    QTest::newRow("Latin-1 kept") << QByteArray() << utf8("Zürich-ÿ")
                                  << QByteArray("Z\xFCrich-\xFF") << utf8("Zürich-ÿ");
    // The last byte is kept for the terminating zero: of 64 stored letters 63 are loaded, and
    // saving writes those 63 and a zero.
    QTest::newRow("full field, no zero") << full << QString() << full.left(63)
                                         << QString(63, QLatin1Char('A'));
    // QString("") is empty but not null, so the test does type it and clears the old name. A null
    // QString would leave the field alone.
    QTest::newRow("empty") << QByteArray("old") << QString("") << QByteArray() << QString();
}

void TstNetDhcp::nameField()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, typed);
    QFETCH(QByteArray, written);
    QFETCH(QString, reopened);
    Guarded net(SectionSize);
    QByteArray s = sampleSection();
    s.replace(WDevNetDhcp::OffName, WDevNetDhcp::NameSize, stored.leftJustified(64, '\0'));
    net.setSection(s);
    {
        // The block destroys the first window before the second one opens, so the reopened name
        // can only come from the section.
        Page page(net, 1);
        if (!typed.isNull())
            page.name->setText(typed);
        page.click("Сохранить");
    }
    QCOMPARE(net.section().mid(WDevNetDhcp::OffName, WDevNetDhcp::NameSize),
             written.leftJustified(64, '\0'));
    QCOMPARE(net.section().mid(WDevNetDhcp::OffName + WDevNetDhcp::NameSize),
             s.mid(WDevNetDhcp::OffName + WDevNetDhcp::NameSize));
    Page page(net, 1);
    QCOMPARE(page.name->text(), reopened);
}

void TstNetDhcp::invalidDnsServerRefused_data()
{
    QTest::addColumn<QString>("bad");
    QTest::newRow("first part 300") << "300.1.1.1";
    QTest::newRow("third part 256") << "255.255.256.0";
}

// An address that does not read used to be dropped while the rest was saved
// and the window closed; now the save is refused and nothing is written.
void TstNetDhcp::invalidDnsServerRefused()
{
    QFETCH(QString, bad);
    Guarded net(SectionSize);
    net.setSection(sampleSection());
    Page page(net, 1);
    QSignalSpy closed(page.win.get(), SIGNAL(sgClose(int)));
    // A valid edit made beside the bad address shows that the refusal covers the whole page: this
    // name must not reach the section either.
    page.name->setText(QStringLiteral("edited"));
    page.dns->setText(bad);
    page.click("Сохранить");
    QCOMPARE(page.win->warnings, 1);
    QCOMPARE(closed.count(), 0);
    QCOMPARE(net.section(), sampleSection());
    // What the user typed is still there to be mended.
    QCOMPARE(page.dns->text(), bad);

    page.dns->setText(QStringLiteral("10.0.0.1"));
    page.click("Сохранить");
    QCOMPARE(page.win->warnings, 1);
    QCOMPARE(closed.count(), 1);
    // The explicit lengths here and below keep the zero bytes in the comparison; the seventh byte
    // of the name proves that the longer old name was cut off.
    QCOMPARE(net.section().mid(WDevNetDhcp::OffDnsAddress, 4), QByteArray("\x01\x00\x00\x0A", 4));
    QCOMPARE(net.section().mid(WDevNetDhcp::OffName, 7), QByteArray("edited\0", 7));
}

void TstNetDhcp::resetAndCloseLeaveTheSection()
{
    Guarded net(SectionSize);
    net.setSection(sampleSection());
    {
        Page page(net, 12);
        QSignalSpy closed(page.win.get(), SIGNAL(sgClose(int)));
        // Reset changes only the widgets. Closing then drops those values, while the second half
        // shows that saving after a reset does write them.
        page.click("Сброс");
        QCOMPARE(page.name->text(), QStringLiteral("R740-0012"));
        QCOMPARE(page.mode->currentIndex(), 1);
        QVERIFY(!page.dns->isEnabled());
        QCOMPARE(page.dns->text(), QStringLiteral("0.0.0.0"));
        page.click("Закрыть");
        QCOMPARE(closed.count(), 1);
        QCOMPARE(net.section(), sampleSection());
    }
    // Level 1 hides the ports and time-outs, yet the expected section has their defaults too, so
    // reset must also reach the hidden rows.
    Page page(net, 1);
    page.click("Сброс");
    page.click("Сохранить");
    QCOMPARE(net.section(), withDefaults(sampleSection(), "R740-0012"));
}

// Supplies main with the application object that widgets need. The .moc include follows because
// the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TstNetDhcp)
#include "tst_wdevnetdhcp.moc"
