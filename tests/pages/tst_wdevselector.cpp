/*
 * Checks the transmit audio and recorder windows by building each one on byte records held by the
 * test, then comparing its controls and the bytes it writes. A record is five two-byte words, four
 * sources and then the amplifier, with the editable value in the first byte of a word. Level 0
 * makes the constructor write the record at once, while at level 1 the stored bytes fill the
 * controls and go back on a save.
 */
#include "guarded.h"
#include "tests/shell/formrow.h"

#include "kit/tpagekind.h"
#include "kit/ttexts.h"
#include "pages/audio/wdevcodecout.h"
#include "pages/audio/wdevrecoder.h"

#include <QDial>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include <memory>

// The transmit audio windows' and the recorder's rules without a controller:
// the records they build, the value bytes, the level texts and the defaults.
namespace {

enum Kind { OutL, OutH, Recorder };

// Owns the records and the window that works on them. An empty stored array leaves its record as
// Guarded made it. The second record reaches the window just for Recorder, which also ignores the
// port.
struct Window
{
    Window(Kind kind, int port, int level, const QByteArray &stored = QByteArray(),
           const QByteArray &storedSecond = QByteArray())
        : record(WDevSelector::RecordSize)
        , second(WDevSelector::RecordSize)
    {
        if (!stored.isEmpty())
            record.setSection(stored);
        if (!storedSecond.isEmpty())
            second.setSection(storedSecond);
        switch (kind) {
        case OutL:
            win.reset(new WDevCodecOutL(nullptr, makePageId(PageCodecOutL, port), nullptr,
                                        record.view(), level));
            break;
        case OutH:
            win.reset(new WDevCodecOutH(nullptr, makePageId(PageCodecOutH, port), nullptr,
                                        record.view(), level));
            break;
        case Recorder:
            win.reset(new WDevRecoder(nullptr, makePageId(PageRecorder, 0), nullptr,
                                      record.view(), second.view(), level));
            break;
        }
    }

    template<typename T>
    T *find(const QString &name) const
    {
        T *child = win->findChild<T *>(name);
        if (!child)
            qWarning("no control %s", qPrintable(name));
        return child;
    }
    QGroupBox *source(int i) const { return find<QGroupBox>(QStringLiteral("source%1").arg(i)); }
    QDial *dial(int i) const { return find<QDial>(QStringLiteral("dial%1").arg(i)); }
    QString reading(int i) const
    {
        return find<QLineEdit>(QStringLiteral("level%1").arg(i))->text();
    }
    QGroupBox *amp() const { return find<QGroupBox>(QStringLiteral("amplifier")); }
    QDial *ampDial() const { return find<QDial>(QStringLiteral("ampDial")); }
    QSpinBox *ampGain() const { return find<QSpinBox>(QStringLiteral("ampGain")); }

    QByteArray saved()
    {
        clickButton(win.get(), "Сохранить");
        return record.section();
    }

    // The records are declared before win, so they are destroyed after the window that was given
    // views of them.
    Guarded record;
    Guarded second;
    std::unique_ptr<WDevSelector> win;
};

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

// Needed for a Kind column in the test tables. The macro must stand outside the unnamed namespace
// and before the first addColumn<Kind>.
Q_DECLARE_METATYPE(Kind)

class TstWDevSelector : public QObject
{
    Q_OBJECT

private slots:
    void levelZeroRecords_data();
    void levelZeroRecords();
    void sourceByte_data();
    void sourceByte();
    void amplifierByte_data();
    void amplifierByte();
    void levelText_data();
    void levelText();
    void titles_data();
    void titles();
    void defaultsByRadioType_data();
    void defaultsByRadioType();
    void recorderSecondRecord();
};

void TstWDevSelector::levelZeroRecords_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("record");
    // Built from any stored bytes; the L output of port 1 names 0x58 in word 3.
    QTest::newRow("116 Tx port 0") << OutL << 0 << hex("80520051005500540956");
    QTest::newRow("126 Tx port 1") << OutL << 1 << hex("805C005B00590058095D");
    // The H outputs start with each source unrouted at step 118 (0x76) and the amplifier off,
    // whereas the L outputs route their first source at 0 dB (0x80) and switch the amplifier on
    // (0x09).
    QTest::newRow("136 TxH port 0") << OutH << 0 << hex("762F762E76327631 0033");
    QTest::newRow("146 TxH port 1") << OutH << 1 << hex("763976387636763500 3A");
    QTest::newRow("156 recorder") << Recorder << 0 << hex("803C803D803F80400941");
}

void TstWDevSelector::levelZeroRecords()
{
    QFETCH(Kind, kind);
    QFETCH(int, port);
    QFETCH(QByteArray, record);
    // Each byte starts as 0xA5, which as a source byte means routed at step 37, so stored data
    // that leaked into the result would show.
    Window w(kind, port, 0, QByteArray(WDevSelector::RecordSize, '\xA5'),
             QByteArray(WDevSelector::RecordSize, '\xA5'));
    QCOMPARE(w.record.section().toHex(' '), record.toHex(' '));
    if (kind == Recorder)
        QCOMPARE(w.second.section(), hex("00430044004600470048"));
    else
        QCOMPARE(w.second.section(), QByteArray(WDevSelector::RecordSize, '\xA5'));
    QVERIFY(w.record.guardsIntact());
}

// Bit 7 of the value byte is the routing and bits 0-6 are the step, limited to 118. So 0x7F is
// step 127, unrouted: the dial shows 118 and the save writes 0x76.
void TstWDevSelector::sourceByte_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("routed");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("saved");
    QTest::newRow("off, 0 dB") << 0x00 << false << 0 << 0x00;
    QTest::newRow("routed, step 37") << 0xA5 << true << 37 << 0xA5;
    QTest::newRow("routed, step 118") << 0xF6 << true << 118 << 0xF6;
    QTest::newRow("0x7F: off, limited to 118") << 0x7F << false << 118 << 0x76;
    QTest::newRow("0xFF: routed, limited to 118") << 0xFF << true << 118 << 0xF6;
}

// Every source word of every window, with the amplifier left as stored.
void TstWDevSelector::sourceByte()
{
    QFETCH(int, stored);
    QFETCH(bool, routed);
    QFETCH(int, step);
    QFETCH(int, saved);
    for (Kind kind : {OutL, OutH, Recorder}) {
        for (int i = 0; i < WDevSelector::Sources; ++i) {
            QByteArray record(WDevSelector::RecordSize, '\0');
            record[2 * i] = char(stored);
            Window w(kind, 1, 1, record);
            QCOMPARE(w.source(i)->isChecked(), routed);
            QCOMPARE(w.dial(i)->value(), step);
            // at() returns char, which may be signed: 0xA5 would then be -91 and not equal the 165
            // from the table, hence the casts.
            QCOMPARE(quint8(w.saved().at(2 * i)), quint8(saved));
        }
    }
}

// The gain in dB is the high nibble, limited to 9, and the amplifier counts as on when bits 0 and
// 3 are both set. The save writes 9 or 0 as the low nibble: 0x2F is gain 2 and on, so 0x29, while
// 0x31 is gain 3 and off, so 0x30.
void TstWDevSelector::amplifierByte_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("saved");
    QTest::newRow("on, 0 dB") << 0x09 << true << 0 << 0x09;
    QTest::newRow("on, 9 dB") << 0x99 << true << 9 << 0x99;
    QTest::newRow("bit 0 only") << 0x31 << false << 3 << 0x30;
    QTest::newRow("bit 3 only") << 0x08 << false << 0 << 0x00;
    QTest::newRow("bits 1-2 dropped") << 0x2F << true << 2 << 0x29;
    QTest::newRow("gain 12 limited to 9") << 0xC9 << true << 9 << 0x99;
}

void TstWDevSelector::amplifierByte()
{
    QFETCH(int, stored);
    QFETCH(bool, on);
    QFETCH(int, gain);
    QFETCH(int, saved);
    for (Kind kind : {OutL, OutH, Recorder}) {
        QByteArray record(WDevSelector::RecordSize, '\0');
        record[8] = char(stored);
        Window w(kind, 0, 1, record);
        QCOMPARE(w.amp()->isChecked(), on);
        QCOMPARE(w.ampDial()->value(), gain);
        QCOMPARE(w.ampGain()->value(), gain);
        QCOMPARE(quint8(w.saved().at(8)), quint8(saved));
    }
    // The spin box and the dial follow each other.
    Window w(OutL, 0, 1);
    // The two directions use different values, so a link that worked one way would fail one of the
    // checks.
    w.ampGain()->setValue(7);
    QCOMPARE(w.ampDial()->value(), 7);
    w.ampDial()->setValue(4);
    QCOMPARE(w.ampGain()->value(), 4);
}

// The text is not simply half the step. Up to step 103 the values lie 0.5 apart within a run, but
// the change from one run to the next differs, as from 37 to 38 (-18.5 to -19.1). Step 118, the
// highest, reads as a word instead of a number.
void TstWDevSelector::levelText_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("text");
    const struct
    {
        int step;
        const char *text;
    } rows[] = {{0, "0"},       {1, "-0.5"},    {37, "-18.5"},  {38, "-19.1"},  {71, "-35.6"},
                {72, "-36.2"},  {98, "-49.2"},  {99, "-49.8"},  {103, "-51.8"}, {104, "-52.2"},
                {110, "-58.3"}, {117, "-78.3"}, {118, "Откл."}};
    for (const auto &row : rows)
        QTest::addRow("%d", row.step) << row.step << tr8(row.text);
}

void TstWDevSelector::levelText()
{
    QFETCH(int, step);
    QFETCH(QString, text);
    Window w(Recorder, 0, 1);
    for (int i = 0; i < WDevSelector::Sources; ++i) {
        // QDial signals a change just when the value differs, so the dial is first moved away: for
        // step 0 it goes to 1 and back, otherwise it starts from 0.
        w.dial(i)->setValue(step == 0 ? 1 : 0);
        w.dial(i)->setValue(step);
        QCOMPARE(w.reading(i), text);
    }
}

// The order of the titles tells which signal word i of the record routes. Port 0 begins with radio
// 1 and port 1 with radio 2, TX before RX; the recorder begins with radio 1, RX before TX.
void TstWDevSelector::titles_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("titles");
    QTest::newRow("Tx port 0") << OutL << 0 << "Радио 1 TX|Радио 1 RX|Радио 2 TX|Радио 2 RX";
    QTest::newRow("TxH port 1") << OutH << 1 << "Радио 2 TX|Радио 2 RX|Радио 1 TX|Радио 1 RX";
    QTest::newRow("recorder") << Recorder << 0 << "Радио 1 RX|Радио 1 TX|Радио 2 RX|Радио 2 TX";
}

void TstWDevSelector::titles()
{
    QFETCH(Kind, kind);
    QFETCH(int, port);
    QFETCH(QString, titles);
    Window w(kind, port, 1);
    QStringList shown;
    for (int i = 0; i < WDevSelector::Sources; ++i)
        shown << w.source(i)->title();
    QCOMPARE(shown.join('|'), titles);
    QCOMPARE(w.amp()->title(), tr8("Усилитель"));
}

void TstWDevSelector::defaultsByRadioType_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("gainL");
    // Indexed by the low bits of the radio type word; types 1 to 4 get 2 dB. The 0x0300 set in
    // each word shows that the high byte does not disturb the choice.
    const int gains[8] = {0, 2, 2, 2, 2, 0, 0, 0};
    for (int type = 0; type < 8; ++type)
        QTest::addRow("type %d", type) << (0x0300 | type) << gains[type];
}

// "Сброс" takes the port's type; the H output ignores it.
void TstWDevSelector::defaultsByRadioType()
{
    QFETCH(int, word);
    QFETCH(int, gainL);
    // No byte here equals its default, so a value that the reset and save failed to replace would
    // show.
    const QByteArray stored = hex("F5F6F7F8F9FAFBFC5900");
    Window l(OutL, 0, 1, stored);
    dynamic_cast<TRadioTypeSink *>(l.win.get())->setRadioType(quint16(word));
    clickButton(l.win.get(), "Сброс");
    QCOMPARE(l.ampGain()->value(), gainL);
    QByteArray expected = hex("80520051005500540956");
    expected[8] = char(0x09 | gainL << 4);
    QCOMPARE(l.saved().toHex(' '), expected.toHex(' '));

    Window h(OutH, 0, 1, stored);
    dynamic_cast<TRadioTypeSink *>(h.win.get())->setRadioType(quint16(word));
    clickButton(h.win.get(), "Сброс");
    QCOMPARE(h.saved(), hex("762F762E7632763100 33"));
}

void TstWDevSelector::recorderSecondRecord()
{
    // Other bytes in the second record change nothing on the controls, and a
    // save writes the fixed record; "Сброс" and "Сохранить" the defaults.
    const QByteArray first = hex("00000000000000000000");
    Window plain(Recorder, 0, 1, first);
    // 0xFF in a source byte would mean routed, so a window that took its sources from the second
    // record would show ticks here and differ from plain.
    Window odd(Recorder, 0, 1, first, hex("FFFFFFFFFFFFFFFFFFFF"));
    for (int i = 0; i < WDevSelector::Sources; ++i)
        QCOMPARE(odd.source(i)->isChecked(), plain.source(i)->isChecked());
    clickButton(odd.win.get(), "Сброс");
    QCOMPARE(odd.saved(), hex("803C803D803F80400941"));
    QCOMPARE(odd.second.section(), hex("00430044004600470048"));
    QVERIFY(odd.second.guardsIntact());
}

QTEST_MAIN(TstWDevSelector)
#include "tst_wdevselector.moc"
