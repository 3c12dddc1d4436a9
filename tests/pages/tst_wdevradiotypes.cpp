// The type pages of the radio port window: the control words they store,
// their UTF-16 names and model texts, the GM model number, and that a page
// of another type keeps its record.

#include "guarded.h"
#include "tabarea.h"
#include "typing.h"

#include "kit/tinvalidinput.h"
#include "kit/tpagekind.h"
#include "kit/ttexts.h"
#include "layout/timagelayout.h"
#include "pages/radio/wdevradio.h"
#include "pages/radio/wdevradioapx.h"
#include "pages/radio/wdevradioaud.h"
#include "pages/radio/wdevradiogm.h"
#include "pages/radio/wdevradiomode.h"
#include "pages/radio/wdevradiorep.h"
#include "pages/radio/wdevradiotm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <memory>

using namespace ImageLayout;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Low byte first, with no zero unit at the end: "П", U+041F, becomes 1f 04. Callers add the zero
// where the record is expected to hold one.
QByteArray utf16(const QString &text)
{
    QByteArray bytes;
    for (QChar unit : text) {
        bytes.append(char(unit.unicode() & 0xFF));
        bytes.append(char(unit.unicode() >> 8));
    }
    return bytes;
}

// Runs from 0xA0 to 0xDF and then repeats, so no byte is zero: a zero found later was written by
// the page, and neighbouring bytes differ enough to show a shifted write.
QByteArray filled(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(0xA0 + i % 0x40);
    return bytes;
}

// One page type under test, with the low byte of its control word, the size of its part of the
// record and a way to build it.
struct Kind
{
    const char *name;
    int type;
    int size;
    // Hands over a new page that the caller has to own; the tests put it into a unique_ptr.
    WDevRadioTypePage *(*make)(QWidget *parent);
};

// Gives the constructors of the different pages one function type, so that they fit into the table
// below. The pages are built at level 1.
template<class Page>
WDevRadioTypePage *make(QWidget *parent)
{
    return new Page(parent, 1);
}

const Kind Kinds[] = {
    {"aud", WDevRadioMode::TypeAudio, RadioPort::Aud.size, make<WDevRadioAud>},
    {"tm", WDevRadioMode::TypeTerminal, RadioPort::Tm.size, make<WDevRadioTm>},
    {"apx", WDevRadioMode::TypeApx, RadioPort::Apx.size, make<WDevRadioApx>},
    {"dm", WDevRadioMode::TypeDm, RadioPort::Dm.size, make<WDevRadioDm>},
    {"gm", WDevRadioMode::TypeGm, RadioPort::Gm.size, make<WDevRadioGm>},
    {"rep", WDevRadioMode::TypeRepeater, RadioPort::Rep.size, make<WDevRadioRep>},
};

// The name has to be one from Kinds. There is no failure result: reaching the end is undefined
// behaviour, so a misspelt page in a data row does not simply fail its test.
const Kind &kind(const QString &name)
{
    for (const Kind &k : Kinds) {
        if (name == QLatin1String(k.name))
            return k;
    }
    Q_UNREACHABLE();
}

// Looks the control up by object name and gives null when there is none, so a renamed control
// breaks these tests, not the build.
QComboBox *combo(QWidget *root, const QString &key)
{
    return root->findChild<QComboBox *>(key);
}

QLineEdit *line(QWidget *root, const char *key)
{
    return root->findChild<QLineEdit *>(QLatin1String(key));
}

QSpinBox *spin(QWidget *root, const char *key)
{
    return root->findChild<QSpinBox *>(QLatin1String(key));
}

using Choices = QList<QPair<QString, int>>;

} // namespace

// Lets a Choices value travel through a test data column. It has to stand at global scope, and the
// alias is needed because the comma inside QPair would split the macro's argument.
Q_DECLARE_METATYPE(Choices)

class TstWDevRadioTypes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void otherTypeKeepsRecord();
    void wordLoadStore_data();
    void wordLoadStore();
    void wordFromControls_data();
    void wordFromControls();
    void names_data();
    void names();
    void defaultsStored();
    void spinsClamp();

    void gmModel_data();
    void gmModel();
    void gmRecord();
    void gmNumberTyped_data();
    void gmNumberTyped();
    void gmShortNumberRefusesSave();

private:
    // An active page of the kind with the record loaded.
    WDevRadioTypePage *open(const Kind &k, Guarded &record)
    {
        // The word goes in before the record: a page that is not active reads nothing on load. The
        // caller owns the page.
        WDevRadioTypePage *page = k.make(tabArea.get());
        page->slRad(quint16(k.type));
        page->load(record.data());
        return page;
    }

    TabArea tabArea;
};

void TstWDevRadioTypes::initTestCase()
{
    tabArea.open();
}

void TstWDevRadioTypes::cleanupTestCase()
{
    tabArea.close();
}

// Another interface type (the model in the high byte ignored): the defaults
// show, a store writes nothing and succeeds.
void TstWDevRadioTypes::otherTypeKeepsRecord()
{
    for (const Kind &k : Kinds) {
        Guarded record(k.size);
        const QByteArray bytes = filled(k.size);
        record.setSection(bytes);
        std::unique_ptr<WDevRadioTypePage> page(k.make(tabArea.get()));
        // The low byte is a neighbouring type and the high byte the page's own, so type 3 gives
        // 0x0304 and type 6 wraps to 0x0600. A page that looked at the wrong byte would wake up
        // here.
        page->slRad(quint16(((k.type + 1) % 7) | k.type << 8));
        QVERIFY(!page->isActive());
        page->load(record.data());
        // Success without writing: a window can go through its pages on save without the inactive
        // ones stopping it.
        QVERIFY2(page->store(record.data()), k.name);
        QCOMPARE(record.section(), bytes);
        QVERIFY(record.guardsIntact());
        QCOMPARE(page->objectName(), tr8("Параметры"));
    }
    WDevRadioRep rep(tabArea.get(), 1);
    rep.slRad(WDevRadioMode::TypeRepeater);
    // A typed name is there to be lost: after the change of type the default must show again. The
    // null record proves that load leaves the pointer alone on an inactive page.
    line(&rep, "name")->setText(QStringLiteral("x"));
    rep.slRad(WDevRadioMode::TypeTerminal);
    rep.load(nullptr); // a disabled page reads nothing
    QCOMPARE(line(&rep, "name")->text(), tr8("Ретраслятор") + " 1");
}

// The control word as stored -> as a load and store without a change write
// it: the high bits kept, a value no choice carries stored as the first
// choice's.
void TstWDevRadioTypes::wordLoadStore_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("saved");
    // Operator position: mode 0, audio 1, headset 2-3, microphone 4-11.
    QTest::newRow("tm all kept") << "tm" << 0xF023 << 0xF023;
    // The microphone field holds 0x09, which no item carries, so the first item's value 4 goes
    // back: 4 << 4 = 0x0040. The first choice need not be 0.
    QTest::newRow("tm mic 9 -> OFF") << "tm" << 0x0090 << 0x0040;
    QTest::newRow("tm headset 2 -> 0") << "tm" << 0x0008 << 0x0000;
    // Bits 0 and 1 stay set, the headset bits 2-3 are cleared and the top four bits pass through:
    // 0xA00F becomes 0xA003.
    QTest::newRow("tm headset 3 -> 0") << "tm" << 0xA00F << 0xA003;
    // APX and DM: PTT 0, RX detector 1-8.
    QTest::newRow("apx all kept") << "apx" << 0xFE11 << 0xFE11;
    QTest::newRow("apx rx 8") << "apx" << 0x0010 << 0x0010;
    // 0x13 is PTT 1 with detector 9. The detector falls to 0 while PTT and bits 9-15 stay, which
    // leaves 0xFE01.
    QTest::newRow("dm rx 9 -> OFF") << "dm" << 0xFE13 << 0xFE01;
    // All eight detector bits are set, one of them in the second byte; each has to be cleared, so
    // the field must be handled across the byte border.
    QTest::newRow("dm rx 255 -> OFF") << "dm" << 0x01FE << 0x0000;
    // Repeater: mode 0, audio 1, RX detector 2-9.
    QTest::newRow("rep all kept") << "rep" << 0xFC13 << 0xFC13;
    // 0x0417 has mode 1, audio 1 and detector 5. Bit 10 lies above the fields and is kept, so
    // 0x0400 | 3 remains.
    QTest::newRow("rep rx 5 -> OFF") << "rep" << 0x0417 << 0x0403;
}

void TstWDevRadioTypes::wordLoadStore()
{
    QFETCH(QString, page);
    QFETCH(int, stored);
    QFETCH(int, saved);
    const Kind &k = kind(page);
    Guarded record(k.size);
    QByteArray bytes = filled(k.size);
    // The word is stored low byte first.
    bytes[0] = char(stored & 0xFF);
    bytes[1] = char(stored >> 8);
    record.setSection(bytes);
    std::unique_ptr<WDevRadioTypePage> p(open(k, record));
    QVERIFY(p->store(record.data()));
    const QByteArray after = record.section();
    // Without the casts a byte above 0x7F could be sign-extended and spoil the upper half of the
    // word.
    QCOMPARE(int(uchar(after[0]) | uchar(after[1]) << 8), saved);
    // The pin table (and with APX and DM all the rest) is not these pages'.
    const int own = page == "apx" || page == "dm" ? k.size : 18;
    QCOMPARE(after.mid(2, own - 2), bytes.mid(2, own - 2));
    QVERIFY(record.guardsIntact());
}

// Choices made in the controls -> the word stored over 0xFFFF.
void TstWDevRadioTypes::wordFromControls_data()
{
    QTest::addColumn<QString>("page");
    // Pairs of a control's name and the item data to choose, which is the number that goes into
    // the word, not the item's position.
    QTest::addColumn<Choices>("choices");
    QTest::addColumn<int>("saved");
    // The page's own fields all come out as 0 and the top four bits of the 0xFFFF underneath are
    // kept.
    QTest::newRow("tm defaults") << "tm" << Choices() << 0xF000;
    // 1 for the mode, 1 << 1 for the audio, 1 << 2 for the headset and 4 << 4 for the microphone
    // add up to 0x47 below the kept 0xF000.
    QTest::newRow("tm each") << "tm"
                             << Choices({{"mode", 1}, {"audio", 1}, {"headset", 1}, {"mic", 4}})
                             << 0xF047;
    QTest::newRow("tm mic PTT & VOX") << "tm" << Choices({{"mic", 3}}) << 0xF030;
    // Detector 1 is the default: 1 << 1 = 2, with PTT 0 and bits 9-15 kept as 0xFE00.
    QTest::newRow("apx defaults") << "apx" << Choices() << 0xFE02;
    QTest::newRow("apx usb, rx 8") << "apx" << Choices({{"ptt", 1}, {"rx", 8}}) << 0xFE11;
    QTest::newRow("dm rx OFF") << "dm" << Choices({{"rx", 0}}) << 0xFE00;
    // Mode 0, audio 1 and detector 3 give 2 + 12 = 0x0E; bits 10-15 are kept as 0xFC00.
    QTest::newRow("rep defaults") << "rep" << Choices() << 0xFC0E;
    QTest::newRow("rep each") << "rep" << Choices({{"mode", 1}, {"audio", 0}, {"rx", 4}}) << 0xFC11;
}

void TstWDevRadioTypes::wordFromControls()
{
    QFETCH(QString, page);
    QFETCH(Choices, choices);
    QFETCH(int, saved);
    const Kind &k = kind(page);
    // No load follows, so the ones under the word come from the record at store time and show
    // which bits the page leaves alone.
    Guarded record(k.size, char(0xFF));
    std::unique_ptr<WDevRadioTypePage> p(k.make(tabArea.get()));
    p->slRad(quint16(k.type)); // the defaults
    for (const auto &choice : choices) {
        QComboBox *box = combo(p.get(), choice.first);
        QVERIFY2(box, qPrintable(choice.first));
        // Checked first because findData gives -1 for a missing value, which would clear the
        // selection instead of failing here.
        QVERIFY(box->findData(choice.second) >= 0);
        box->setCurrentIndex(box->findData(choice.second));
    }
    QVERIFY(p->store(record.data()));
    QCOMPARE(int(record[0] | record[1] << 8), saved);
}

// Names of 16 units: one zero unit only behind a shorter name, the tail
// behind it kept; a full field loads as its first 15 characters.
void TstWDevRadioTypes::names_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("text"); // of the model text
    for (const char *p : {"aud", "tm", "rep"}) {
        // The name takes 32 bytes: 14-45 on the audio page, 30-61 on the operator page and 18-49
        // on the repeater page, where the timer at 50 and the model text at 52 follow.
        const int offset = QByteArray(p) == "aud" ? 14 : QByteArray(p) == "tm" ? 30 : 18;
        const int text = QByteArray(p) == "aud" ? 2 : QByteArray(p) == "tm" ? 18 : 52;
        QTest::newRow(p) << QString(p) << offset << text;
    }
}

void TstWDevRadioTypes::names()
{
    QFETCH(QString, page);
    QFETCH(int, offset);
    QFETCH(int, text);
    const Kind &k = kind(page);
    const QString full = tr8("АБВГДЕЖЗИЙКЛМНОП"); // 16 units, no zero
    QCOMPARE(full.size(), 16);
    Guarded record(k.size);
    QByteArray bytes = filled(k.size);
    bytes.replace(offset, 32, utf16(full));
    // A stored model text is not kept: a save writes the page's fixed one over it, as expected
    // below.
    bytes.replace(text, 12, QByteArray("other text.."));
    // The filler would read as a timer far above the range and be clamped on load, which would
    // change bytes 50 and 51. 2c01 is 300 and passes unchanged.
    if (page == "rep") // a timer in range
        bytes.replace(50, 2, hex("2c01"));
    record.setSection(bytes);
    std::unique_ptr<WDevRadioTypePage> p(open(k, record));
    QLineEdit *name = line(p.get(), "name");
    QCOMPARE(name->text(), full.left(15));
    QVERIFY(p->store(record.data()));
    QByteArray expected = bytes;
    // 15 units and the zero unit fill the 32 bytes, so even the longest name ends with a zero
    // after a save.
    expected.replace(offset, 32, utf16(full.left(15)) + QByteArray(2, '\0'));
    expected.replace(text, 12, QByteArray("M50RNF9AA2AN"));
    // The first two bytes are left out because the filler holds control values the lists lack,
    // which a save replaces.
    QCOMPARE(record.section().mid(2), expected.mid(2));

    // A shorter name: its units and one zero unit; the old tail stays.
    name->setText(tr8("Пульт"));
    QVERIFY(p->store(record.data()));
    // Five letters and the zero unit take 12 bytes. The 20 behind them still hold the end of the
    // long name, and loading has to stop at the zero.
    expected.replace(offset, 12, utf16(tr8("Пульт")) + QByteArray(2, '\0'));
    QCOMPARE(record.section().mid(2), expected.mid(2));
    p->load(record.data());
    QCOMPARE(name->text(), tr8("Пульт"));

    // An empty name: one zero unit.
    name->clear();
    QVERIFY(p->store(record.data()));
    // Just the first unit turns to zero; the rest of the previous name stays in the record behind
    // it.
    expected.replace(offset, 2, QByteArray(2, '\0'));
    QCOMPARE(record.section().mid(2), expected.mid(2));
    if (page == "aud") // bytes 0-1 are not the audio page's
        QCOMPARE(record.section().left(2), bytes.left(2));
}

// The defaults as a save writes them.
void TstWDevRadioTypes::defaultsStored()
{
    WDevRadioTm tm(tabArea.get(), 1);
    tm.slRad(WDevRadioMode::TypeTerminal);
    Guarded record(RadioPort::Tm.size, char(0xFF));
    QVERIFY(tm.store(record.data()));
    const QByteArray after = record.section();
    // 0xF000 with the low byte first: cleared fields under the four bits the page does not own.
    QCOMPARE(after.left(2), hex("00f0"));
    QCOMPARE(after.mid(30, 22), utf16(tr8("Оператор 1")) + QByteArray(2, '\0'));
    // The name with its zero ends at byte 51. The remaining 10 bytes of its field keep what was
    // there.
    QCOMPARE(after.mid(52), QByteArray(10, char(0xFF)));

    WDevRadioAud aud(tabArea.get(), 1);
    aud.slRad(WDevRadioMode::TypeAudio);
    QCOMPARE(line(&aud, "name")->text(), tr8("АУДИО ТРАНЗИТ"));
    // One less than the 16 units of the field, which leaves room for the closing zero.
    QCOMPARE(line(&aud, "name")->maxLength(), 15);

    WDevRadioRep rep(tabArea.get(), 1);
    rep.slRad(WDevRadioMode::TypeRepeater);
    Guarded rec(RadioPort::Rep.size);
    QVERIFY(rep.store(rec.data()));
    QCOMPARE(rec.section().mid(18, 28), utf16(tr8("Ретраслятор 1")) + QByteArray(2, '\0'));
    // The timer's default 300 is 0x012c, low byte first, and the model text follows up to the end
    // of the record.
    QCOMPARE(rec.section().mid(50), hex("2c01") + QByteArray("M50RNF9AA2AN"));
}

// Stored values above the spin boxes' ranges load as their maximum.
void TstWDevRadioTypes::spinsClamp()
{
    Guarded rep(RadioPort::Rep.size);
    // 0x0FA0 is 4000. It loads as 3600, which is 0x0E10, so the save writes 10 0e: an out-of-range
    // value is replaced even when the user touches nothing.
    rep[50] = 0xA0; // 4000
    rep[51] = 0x0F;
    std::unique_ptr<WDevRadioTypePage> page(open(kind("rep"), rep));
    QCOMPARE(spin(page.get(), "timer")->value(), 3600);
    QVERIFY(page->store(rep.data()));
    QCOMPARE(rep.section().mid(50, 2), hex("100e"));

    Guarded gm(RadioPort::Gm.size);
    // Byte 0 is detector 5, which the list lacks, and bytes 2-3 are level 300. They come back as 0
    // and 255.
    gm.setSection(hex("05002c01") + QByteArray("M25RHF9AN5AE") + QByteArray(8, '\0'));
    page.reset(open(kind("gm"), gm));
    QCOMPARE(spin(page.get(), "level")->value(), 255);
    QCOMPARE(combo(page.get(), "rx")->currentData().toInt(), 0); // byte 0 = 5 -> "OFF"
    QVERIFY(page->store(gm.data()));
    QCOMPARE(gm.section().left(4), hex("0000ff00"));
}

void TstWDevRadioTypes::gmModel_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("label");
    // The eight bytes a save writes behind the number; all zero when the number is not recognised.
    QTest::addColumn<QByteArray>("descriptor");
    const QString mhz = tr8("МГц");
    const QString none = tr8("Модель не определена");
    const QByteArray d0 = hex("f790070052010301");
    const QByteArray d1 = hex("f790220852010301");
    const QByteArray d2 = hex("f790200852010301");
    const QByteArray d3 = hex("f790310852010600");
    const QByteArray zeros(8, '\0');
    // In these rows the sixth character picks the band, and the next three together with the tenth
    // and eleventh pick the model: HF9 with AN is GM360, HN9 with AN GM380, HC9 with AA GM140.
    // GM340, GM140 and GM640 share a descriptor, so it does not depend on the band.
    QTest::newRow("default 360") << "MDM25RHF9AN5AE" << "GM360 403-470 " + mhz << d2;
    QTest::newRow("380") << "MDM25BHN9AN5AE" << "GM380 29-36 " + mhz << d3;
    QTest::newRow("340") << "MDM25CHC9AN5AE" << "GM340 36-42 " + mhz << d0;
    QTest::newRow("140") << "MDM25DHC9AA5AE" << "GM140 42-50 " + mhz << d0;
    QTest::newRow("160") << "MDM25SHF9AA5AE" << "GM160 450-527 " + mhz << d1;
    QTest::newRow("660") << "MDM25KHF9CK5AE" << "GM660 136-174 " + mhz << d2;
    QTest::newRow("640") << "MDM25KHC9CK5AE" << "GM640 136-174 " + mhz << d0;
    QTest::newRow("1280 no band") << "MDM25ZHN9CK5AE" << "GM1280" << d3;
    // The two leading characters are not looked at. They are not stored either; a load puts "MD"
    // there.
    QTest::newRow("first two unseen") << "XXM25RHF9AN5AE" << "GM360 403-470 " + mhz << d2;
    QTest::newRow("not M25") << "MDM50RHF9AN5AE" << none << zeros;
    // HN9 occurs with AN and CK but has no model with AA, so known parts alone are not enough: the
    // combination must exist.
    QTest::newRow("AA with N") << "MDM25RHN9AA5AE" << none << zeros;
    QTest::newRow("other c7 c8") << "MDM25RHF9XN5AE" << none << zeros;
    QTest::newRow("short") << "MDM25RHF9AN5A" << none << zeros;
}

void TstWDevRadioTypes::gmModel()
{
    QFETCH(QString, number);
    QFETCH(QString, label);
    QFETCH(QByteArray, descriptor);
    QCOMPARE(WDevRadioGm::modelText(number), label);
    QCOMPARE(WDevRadioGm::descriptor(number), descriptor);
    // The label follows the edit as the user types.
    WDevRadioGm page(tabArea.get(), 1);
    // Set from code and before any slRad, so the label has to hang on the edit's text itself and
    // not on the page being active.
    line(&page, "number")->setText(number);
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("model"))->text(), label);
}

// The record is written whole from the controls: the number's last 12
// characters and its descriptor.
void TstWDevRadioTypes::gmRecord()
{
    Guarded record(RadioPort::Gm.size, char(0xEE));
    WDevRadioGm page(tabArea.get(), 1);
    page.slRad(WDevRadioMode::TypeGm | 3 << 8);
    QVERIFY(page.store(record.data()));
    // Detector 0, then level 127 in two bytes, low byte first, the last 12 characters of the
    // default number and the GM360 descriptor: 4 + 12 + 8 = 24 bytes, none of the filler left.
    QCOMPARE(record.section(),
             hex("00007f00") + QByteArray("M25RHF9AN5AE") + hex("f790200852010301"));

    // Long enough but not an M25 number: the save accepts it and writes a zero descriptor. "XX" is
    // lost on the way, so the load below shows "MD".
    line(&page, "number")->setText(QStringLiteral("XXM50RHF9AN5AE"));
    combo(&page, "rx")->setCurrentIndex(1);
    spin(&page, "level")->setValue(3);
    QVERIFY(page.store(record.data()));
    QCOMPARE(record.section(), hex("01000300") + QByteArray("M50RHF9AN5AE") + QByteArray(8, '\0'));
    page.load(record.data());
    QCOMPARE(line(&page, "number")->text(), QStringLiteral("MDM50RHF9AN5AE"));
    QCOMPARE(combo(&page, "rx")->currentData().toInt(), 1);
    QVERIFY(record.guardsIntact());
}

void TstWDevRadioTypes::gmNumberTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // "MD" is the field's own start: the characters shown are those kept.
    QTest::newRow("14 letters without the start") << QString(14, 'W') << "MDM25RHF9AN5AE";
    QTest::newRow("the start and 12 letters")
        << QStringLiteral("MD") + QString(12, 'W') << "MDWWWWWWWWWWWW";
    QTest::newRow("one more than it holds")
        << QStringLiteral("MD") + QString(13, 'W') << "MDWWWWWWWWWWWW";
    // The letter that does not fit is dropped by itself and the typing goes on behind it, which
    // yields the full number.
    QTest::newRow("Cyrillic") << QStringLiteral("MDM25") + QString::fromUtf8("Ж") + "RHF9AN5AE"
                              << "MDM25RHF9AN5AE";
}

// Typed over the whole number: what the field shows is what comes back.
void TstWDevRadioTypes::gmNumberTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Guarded record(RadioPort::Gm.size, char(0xEE));
    WDevRadioGm page(tabArea.get(), 1);
    page.slRad(WDevRadioMode::TypeGm | 3 << 8);
    QLineEdit *number = line(&page, "number");
    // The first accepted character replaces the whole number; without the selection the field
    // would already be full.
    number->selectAll();
    typeText(number, typed);
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(number->text(), shown);
    QVERIFY(page.store(record.data()));
    QCOMPARE(record.section().mid(4, 12), shown.mid(2).toLatin1());
    // Emptied so that the text compared at the end can come from the record alone.
    number->clear();
    page.load(record.data());
    QCOMPARE(number->text(), shown);
}

// A stored number of fewer than 12 characters loads short, and the window's
// save is refused with no byte changed until it is completed.
void TstWDevRadioTypes::gmShortNumberRefusesSave()
{
    const int gm = RadioPort::Gm.offset;
    Guarded section(RadioPort::Section.size);
    QByteArray bytes = filled(RadioPort::Section.size);
    // Makes the section one of GM type, so that the window's GM page is the active one.
    bytes[0] = char(WDevRadioMode::TypeGm);
    // The explicit length keeps the four zero bytes; without it the text would end at the first of
    // them. The number then loads as "MD" and 8 characters.
    bytes.replace(gm + 4, 12, QByteArray("M25RHF9A\0\0\0\0", 12));
    section.setSection(bytes);
    std::unique_ptr<WDevRadio> window(
        new WDevRadio(nullptr, makePageId(PageRadio, 0), section.view(), 1));
    QLineEdit *number = line(window.get(), "number");
    QCOMPARE(number->text(), QStringLiteral("MDM25RHF9A"));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("model"))->text(),
             tr8("Модель не определена"));
    QSignalSpy closed(window.get(), SIGNAL(sgClose(int)));
    // The counter belongs to the shared tab area, so it is set back before counting this save's
    // refusal.
    tabArea.refusals = 0;
    window->slSave();
    QCOMPARE(tabArea.refusals, 1);
    QCOMPARE(closed.count(), 0);
    // The whole section is compared, not just the GM part, so another page stored ahead of the
    // refusal would be noticed too.
    QCOMPARE(section.section(), bytes);

    number->setText(QStringLiteral("MDM25RHF9AN5AE"));
    // The same window must recover from a refusal: once the number has all its characters, the
    // second save writes it and closes.
    window->slSave();
    QCOMPARE(closed.count(), 1);
    // 20 bytes are the 12 characters and the 8 of the descriptor, which has to be worked out from
    // the completed number.
    QCOMPARE(section.section().mid(gm + 4, 20),
             QByteArray("M25RHF9AN5AE") + hex("f790200852010301"));
}

QTEST_MAIN(TstWDevRadioTypes)
#include "tst_wdevradiotypes.moc"
