// The connector pin pages: the default pins of each interface type (and
// radio model), the level rule, stored values the lists lack, and which
// interface words keep the user's pins.

#include "tabarea.h"
#include "kit/tpinlabels.h"
#include "kit/ttexts.h"
#include "pages/radio/wdevradiopin.h"

#include <QComboBox>
#include <QLabel>
#include <QtTest>

#include <memory>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The values index OwnType and travel as int through the data rows, so a kind added here needs its
// type number at the same place there.
enum Kind { Apx, Dm, Rep, Io, Tm };

// Indexed by Kind: the low byte of the interface word that selects each page, so Apx is 5, Dm 4,
// Rep 3, Io 1 and Tm 6.
const int OwnType[] = {5, 4, 3, 1, 6};

// Tm takes the default branch, so a kind added without a case of its own would silently get the
// operator page. The caller owns the result although it has a Qt parent; deleting it first takes
// it off that parent.
WDevRadioPin *newPage(int kind, QWidget *parent, int level)
{
    switch (kind) {
    case Apx:
        return new WDevRadioApxPin(parent, level);
    case Dm:
        return new WDevRadioDmPin(parent, level);
    case Rep:
        return new WDevRadioRepPin(parent, level);
    case Io:
        return new WDevRadioSmPin(parent, level);
    default:
        return new WDevRadioTmPin(parent, level);
    }
}

// Type in the low byte, model in the high one: Io with model 4 gives 1 | 0x0400 = 0x0401.
quint16 word(int kind, int model)
{
    return quint16(OwnType[kind] | model << 8);
}

// The pin table (16 bytes) a store writes into a record of 0xEE.
QByteArray stored(WDevRadioPin *page)
{
    // Two bytes in front, the 16 of the table, two behind. The filler 0xEE is no value the tests
    // expect, so a byte left unwritten shows up in the comparison.
    QByteArray record(20, '\xEE');
    // Failures come back as text instead of a table, so the caller's comparison fails and its
    // output still tells which check it was.
    if (!page->store(reinterpret_cast<uchar *>(record.data())))
        return QByteArray("refused");
    if (record.left(2) != hex("eeee") || record.mid(18) != hex("eeee"))
        return QByteArray("wrote outside the table");
    return record.mid(2, 16);
}

// Takes the full 16-byte table. The page gets the start of the record, not of the table, because
// the table lies at offset 2 behind the control word.
void load(WDevRadioPin *page, const QByteArray &table)
{
    const QByteArray record = hex("eeee") + table + hex("eeee");
    page->load(reinterpret_cast<const uchar *>(record.constData()));
}

} // namespace

// Qt Test calls initTestCase first and cleanupTestCase last, and runs a slot once for each row of
// the slot named like it with _data appended. Renaming one of such a pair cuts the test off from
// its rows.
class TstWDevRadioPin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void defaults_data();
    void defaults();
    void wordsKeepOrResetPins_data();
    void wordsKeepOrResetPins();
    void levelRule_data();
    void levelRule();
    void choosingOffResetsTheLevel();
    void valuesNotListed_data();
    void valuesNotListed();
    void rows();

private:
    // Supplies the parent widget of each page built here, so it has to be open before the first
    // test and closed after the last.
    TabArea tabArea;
};

void TstWDevRadioPin::initTestCase()
{
    tabArea.open();
}

void TstWDevRadioPin::cleanupTestCase()
{
    tabArea.close();
}

// Pins in the order "3", "16", "4", "17", "5", "18", "6", "19".
void TstWDevRadioPin::defaults_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("table");
    const QByteArray none = QByteArray(16, '\0');
    // Each pin takes two bytes, function then level. Read in the pin order above, this is 1 on
    // "3", 3 on "4", 4 on "17", 5 on "5" and 6 on "18", with the levels low and the other pins
    // off.
    const QByteArray gm = hex("01000000030004000500060000000000");
    // Here "4" carries 2, "5" is off and "18" carries 5, so the two tables differ in three pins.
    const QByteArray dm1000 = hex("01000000020004000000050000000000");
    QTest::newRow("radio IO, undefined") << int(Io) << 0 << none;
    QTest::newRow("radio IO, CM") << int(Io) << 1 << dm1000;
    QTest::newRow("radio IO, GM") << int(Io) << 2 << gm;
    QTest::newRow("radio IO, GM350") << int(Io) << 3 << gm;
    QTest::newRow("radio IO, DM1000") << int(Io) << 4 << dm1000;
    QTest::newRow("radio IO, DM2600") << int(Io) << 5 << gm;
    QTest::newRow("radio IO, DM4000") << int(Io) << 6 << gm;
    const QByteArray repeater = hex("01000000000002000000000000000000");
    QTest::newRow("repeater, undefined") << int(Rep) << 0 << none;
    // The repeater's defaults depend only on whether a model is set: 1 to 6 give the same table, 0
    // an empty one.
    for (int model = 1; model <= 6; ++model)
        QTest::addRow("repeater, model %d", model) << int(Rep) << model << repeater;
    const QByteArray ptt = hex("01000000000000000000000000000000");
    QTest::newRow("APX") << int(Apx) << 0 << ptt;
    QTest::newRow("DM") << int(Dm) << 6 << ptt;
    QTest::newRow("operator position") << int(Tm) << 0
                                       << hex("00000000010009000000000000000000");
}

void TstWDevRadioPin::defaults()
{
    QFETCH(int, kind);
    QFETCH(int, model);
    QFETCH(QByteArray, table);
    std::unique_ptr<WDevRadioPin> page(newPage(kind, tabArea.get(), 12));
    // The word has to come before the store: it brings in the defaults, and a page whose type was
    // not selected writes nothing.
    page->slRad(word(kind, model));
    QCOMPARE(stored(page.get()).toHex(), table.toHex());
}

// The user's pin "16" after the first word; the words that follow -> kept.
void TstWDevRadioPin::wordsKeepOrResetPins_data()
{
    QTest::addColumn<int>("kind");
    // The words sent one after the other, by model. The user's change is made after the first, so
    // {4, 3} means: choose DM1000, edit, switch to GM350.
    QTest::addColumn<QList<int>>("models"); // -1: another type
    QTest::addColumn<bool>("kept");
    QTest::newRow("radio IO, same word") << int(Io) << QList<int>({4, 4}) << true;
    QTest::newRow("radio IO, another model") << int(Io) << QList<int>({4, 3}) << false;
    QTest::newRow("repeater, same word") << int(Rep) << QList<int>({1, 1}) << true;
    QTest::newRow("repeater, another model") << int(Rep) << QList<int>({1, 2}) << false;
    QTest::newRow("DM, another model") << int(Dm) << QList<int>({6, 5}) << true;
    // APX and DM ignore a change of model but start again from their defaults when their type is
    // left and chosen anew.
    QTest::newRow("DM, away and back") << int(Dm) << QList<int>({6, -1, 6}) << false;
    QTest::newRow("APX, away and back") << int(Apx) << QList<int>({0, -1, 0}) << false;
    QTest::newRow("operator position, same word") << int(Tm) << QList<int>({0, 0}) << true;
}

void TstWDevRadioPin::wordsKeepOrResetPins()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, models);
    QFETCH(bool, kept);
    std::unique_ptr<WDevRadioPin> page(newPage(kind, tabArea.get(), 12));
    for (int i = 0; i < models.size(); ++i) {
        // Type 7 belongs to none of the pages under test, so it deactivates whichever one is open.
        page->slRad(models.at(i) < 0 ? quint16(0x0007) : word(kind, models.at(i)));
        // Done after the first word, since selecting the type would overwrite it. Pin "16" is off
        // in every default table, so a reset cannot leave it at index 1 by chance.
        if (i == 0)
            page->functionBox(1)->setCurrentIndex(1);
    }
    QCOMPARE(page->functionBox(1)->currentIndex() == 1, kept);
}

// A stored pin "16" (function, level) at a service level -> its level box
// enabled, the level shown, and the table a store writes back for it.
void TstWDevRadioPin::levelRule_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("level");
    QTest::addColumn<QByteArray>("pin");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("saved");
    const QString low = tr8("Низкий");
    const QString high = tr8("Высокий");
    // Off with a high level: kept (disabled) on radio IO, APX and DM.
    QTest::newRow("radio IO, off high") << int(Io) << 1 << hex("0001") << false << high << hex("0001");
    // Loading an off pin differs from the user choosing off: these pages keep the stored level
    // here, while in choosingOffResetsTheLevel the same radio IO page drops it.
    QTest::newRow("APX, off high") << int(Apx) << 1 << hex("0001") << false << high << hex("0001");
    QTest::newRow("DM, off high") << int(Dm) << 1 << hex("0001") << false << high << hex("0001");
    // The repeater and the operator position drop the level of an off pin already on load, so the
    // next store changes the record from 0001 to 0000.
    QTest::newRow("repeater, off high") << int(Rep) << 1 << hex("0001") << false << low << hex("0000");
    QTest::newRow("operator, off high") << int(Tm) << 12 << hex("0001") << false << low << hex("0000");
    QTest::newRow("radio IO, PTT high") << int(Io) << 1 << hex("0101") << true << high << hex("0101");
    QTest::newRow("repeater, CSQ high") << int(Rep) << 1 << hex("0201") << true << high << hex("0201");
    // The operator position's levels are editable at level 12 only.
    QTest::newRow("operator 12, HOOK high") << int(Tm) << 12 << hex("0901") << true << high << hex("0901");
    // Being disabled does not lose the level: below 12 it cannot be edited but is still shown and
    // written back.
    QTest::newRow("operator 11, HOOK high") << int(Tm) << 11 << hex("0901") << false << high << hex("0901");
}

void TstWDevRadioPin::levelRule()
{
    QFETCH(int, kind);
    QFETCH(int, level);
    QFETCH(QByteArray, pin);
    QFETCH(bool, enabled);
    QFETCH(QString, shown);
    QFETCH(QByteArray, saved);
    std::unique_ptr<WDevRadioPin> page(newPage(kind, tabArea.get(), level));
    page->slRad(word(kind, 1));
    // Pin "16" goes from a function to the stored one, as from a file.
    page->functionBox(1)->setCurrentIndex(1);
    // Pin "16" is entry 1 and so takes bytes 2 and 3: 2 + 2 + 12 = 16 bytes.
    const QByteArray table = hex("0000") + pin + QByteArray(12, '\0');
    load(page.get(), table);
    // isEnabledTo asks about the box relative to its page, so the state of the widgets around the
    // page does not affect the answer.
    QCOMPARE(page->levelBox(1)->isEnabledTo(page.get()), enabled);
    QCOMPARE(page->levelBox(1)->currentText(), shown);
    QCOMPARE(stored(page.get()).mid(2, 2).toHex(), saved.toHex());
}

void TstWDevRadioPin::choosingOffResetsTheLevel()
{
    for (int level : {1, 12}) {
        WDevRadioTmPin handset(tabArea.get(), level);
        WDevRadioSmPin io(tabArea.get(), level);
        // The casts give the braced list one element type; with two different pointer types the
        // loop would not compile.
        for (WDevRadioPin *page : {static_cast<WDevRadioPin *>(&handset),
                                   static_cast<WDevRadioPin *>(&io)}) {
            page->slRad(quint16(page->ownType()));
            // Radio IO lets the level be edited at both service levels, the operator position only
            // at 12.
            const bool levels = page == &io || level == 12;
            QComboBox *function = page->functionBox(3);
            QComboBox *pinLevel = page->levelBox(3);
            function->setCurrentIndex(1);
            QCOMPARE(pinLevel->isEnabledTo(page), levels);
            // Raised first so that the reset to index 0 below can be seen. Setting an index from
            // code works on a disabled box too, which the operator position at level 1 relies on.
            pinLevel->setCurrentIndex(1);
            function->setCurrentIndex(0);
            QVERIFY(!pinLevel->isEnabledTo(page));
            QCOMPARE(pinLevel->currentIndex(), 0);
            // Choosing a function again must bring the level box back, not leave it disabled from
            // the off state.
            function->setCurrentIndex(2);
            QCOMPARE(pinLevel->isEnabledTo(page), levels);
        }
    }
}

// A stored (function, level) a pin's lists lack -> what a store writes back.
void TstWDevRadioPin::valuesNotListed_data()
{
    QTest::addColumn<int>("kind");
    // An index into the table, not the printed number: 4 is the pin labelled "5", at bytes 8 and
    // 9.
    QTest::addColumn<int>("pin");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QByteArray>("saved");
    // An unlisted function falls back to off by itself; radio IO then keeps the high level beside
    // it, so 0201 becomes 0001.
    QTest::newRow("radio IO: carrier on pin 3") << int(Io) << 0 << hex("0201") << hex("0001");
    QTest::newRow("radio IO: bit 6 on pin 3") << int(Io) << 0 << hex("0801") << hex("0801");
    QTest::newRow("radio IO: function 9") << int(Io) << 1 << hex("0901") << hex("0001");
    // An unlisted level falls back to low and leaves the function alone: 0102 becomes 0100.
    QTest::newRow("radio IO: level 2") << int(Io) << 1 << hex("0102") << hex("0100");
    // The same entry as on radio IO loses its level as well, because the repeater clears the level
    // of an off pin.
    QTest::newRow("repeater: carrier on pin 3") << int(Rep) << 0 << hex("0201") << hex("0000");
    QTest::newRow("repeater: function 3") << int(Rep) << 1 << hex("0300") << hex("0000");
    QTest::newRow("DM: carrier on pin 3") << int(Dm) << 0 << hex("0200") << hex("0000");
    QTest::newRow("APX: function 5") << int(Apx) << 2 << hex("0500") << hex("0000");
    QTest::newRow("operator: PTT on pin 3") << int(Tm) << 0 << hex("0100") << hex("0000");
    QTest::newRow("operator: HOOK on pin 3") << int(Tm) << 0 << hex("0900") << hex("0000");
    QTest::newRow("operator: function 2") << int(Tm) << 4 << hex("0200") << hex("0000");
}

void TstWDevRadioPin::valuesNotListed()
{
    QFETCH(int, kind);
    QFETCH(int, pin);
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, saved);
    std::unique_ptr<WDevRadioPin> page(newPage(kind, tabArea.get(), 12));
    page->slRad(word(kind, 1));
    QByteArray table(16, '\0');
    table.replace(2 * pin, 2, entry);
    load(page.get(), table);
    QCOMPARE(stored(page.get()).mid(2 * pin, 2).toHex(), saved.toHex());
}

// Every member labels its pins in the table's order; the operator position
// shows its handset rows at every level; a page of another type stores
// nothing.
void TstWDevRadioPin::rows()
{
    QStringList labels;
    for (int i = 0; i < PinCount; ++i)
        labels << QLatin1String(pinLabel(i));
    QCOMPARE(labels, QStringList({"3", "16", "4", "17", "5", "18", "6", "19"}));
    // An index on either side of the range gives a dash, so the range check has to cover negative
    // values too.
    QCOMPARE(QLatin1String(pinLabel(PinCount)), QLatin1String("-"));
    QCOMPARE(QLatin1String(pinLabel(-1)), QLatin1String("-"));
    for (int kind : {Apx, Dm, Rep, Io, Tm}) {
        for (int level : {1, 12}) {
            std::unique_ptr<WDevRadioPin> page(newPage(kind, tabArea.get(), level));
            QStringList texts;
            for (QLabel *label : page->findChildren<QLabel *>())
                texts << label->text();
            // Skips the three labels found ahead of the pin numbers. A label added in front of the
            // rows shifts this window and needs the 3 changed.
            const QStringList pins = texts.mid(3, PinCount);
            QCOMPARE(pins, labels);
            const QStringList handset = {"9", "22", "23", "11"};
            for (const QString &number : handset)
                QCOMPARE(texts.contains(number), kind == Tm);
            // Pin "3" offers a single item on the operator position, which is why PTT and HOOK
            // stored there come back as off.
            QCOMPARE(page->functionBox(0)->count(), kind == Tm ? 1 : (kind == Io ? 8 : 2));

            page->slRad(0x0007);
            QByteArray record(20, '\x33');
            // The store has to report success although it writes nothing; false would mean a
            // refusal.
            QVERIFY(page->store(reinterpret_cast<uchar *>(record.data())));
            QCOMPARE(record, QByteArray(20, '\x33'));
        }
    }
}

// Starts the application object widgets need and runs the slots. The .moc include has to follow,
// as Q_OBJECT is used in a .cpp file.
QTEST_MAIN(TstWDevRadioPin)
#include "tst_wdevradiopin.moc"
