// The encoder and loop-back encoder windows: one base, two record pairs.

#include "guarded.h"
#include "tests/shell/formrow.h"

#include "kit/tpagekind.h"
#include "pages/audio/wdevencoder.h"
#include "pages/audio/wdevencoderback.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

// The sources hold Cyrillic captions as UTF-8, so they are decoded explicitly before being
// compared with what the widgets show.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// fromHex skips characters that are not hex digits, so the spaces in the literals only separate
// bytes for the reader.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Builds the ten bytes both record kinds share: flags in byte 0, zero in byte 1, then four
// little-endian words at offsets 2, 4, 6 and 8. For example record(0x01, 16384, 5, 3277, 25) gives
// 01 00 00 40 05 00 CD 0C 19 00.
QByteArray record(quint8 flags, quint16 a, quint16 b, quint16 c, quint16 d)
{
    QByteArray bytes(10, '\0');
    bytes[0] = char(flags);
    qToLittleEndian<quint16>(a, bytes.data() + 2);
    qToLittleEndian<quint16>(b, bytes.data() + 4);
    qToLittleEndian<quint16>(c, bytes.data() + 6);
    qToLittleEndian<quint16>(d, bytes.data() + 8);
    return bytes;
}

// The two gains sit above bit 6 of their words, so the default 0x3F00 is a gain of 126 (126 << 7),
// the value an encoder gets at level 0.
QByteArray coding(quint8 flags, quint16 rate, quint16 frames, quint16 vad = 0x3F00,
                  quint16 anc = 0x3F00)
{
    return record(flags, rate, frames, vad, anc);
}

// Levels as words, times in 20 ms steps.
QByteArray vox(quint8 flags, quint16 on, quint16 onTime, quint16 off, quint16 offTime)
{
    return record(flags, on, onTime, off, offTime);
}

// Reads a word as it is stored, whatever the byte order of the host; the offset must leave two
// bytes in the array.
quint16 word(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

const QByteArray SampleVox = vox(0x01, 16384, 5, 3277, 25); // on, 500 mV / 100 mV
// Two frames of 20 ms are within the three that rate code 12 allows, so an untouched load and save
// returns this record unchanged.
const QByteArray SampleCoding = coding(0x00, 12, 2);

// One encoder window of either kind on its two records, with guards.
struct Encoder
{
    // The records are filled before the window is made, because the window reads them while it is
    // being constructed. At level 0 the constructor writes to them instead, and the tests look at
    // the result without calling save().
    Encoder(int kind, int level, const QByteArray &voxBytes = SampleVox,
            const QByteArray &codingBytes = SampleCoding)
        : voxRecord(10)
        , codingRecord(10)
    {
        voxRecord.setSection(voxBytes);
        codingRecord.setSection(codingBytes);
        const int id = makePageId(kind, 1);
        // The loop-back window is held through the base pointer, so the helpers below serve both
        // kinds. A kind other than PageEncoderBack gives the plain encoder.
        if (kind == PageEncoderBack)
            win.reset(new WDevEncoderBack(nullptr, id, nullptr, voxRecord.view(),
                                          codingRecord.view(), level));
        else
            win.reset(new WDevEncoder(nullptr, id, nullptr, voxRecord.view(), codingRecord.view(),
                                      level));
    }

    // Looks a control up by its object name at any depth below the window. The result is null if
    // there is no such child of type T, which one test uses to prove a control absent; the other
    // callers dereference it directly.
    template<class T>
    T *get(const char *key) const
    {
        return win->findChild<T *>(QLatin1String(key));
    }
    QComboBox *rate() const { return get<QComboBox>("comboRate"); }
    QSpinBox *duration() const { return get<QSpinBox>("spinDuration"); }
    QComboBox *detector() const { return get<QComboBox>("comboVox"); }
    QCheckBox *flag(int i) const
    {
        // The temporary byte array lives until the end of the full expression, so the key is still
        // valid while get() searches.
        return get<QCheckBox>(QStringLiteral("checkFlag%1").arg(i).toLatin1().constData());
    }
    QSpinBox *onLevel() const { return get<QSpinBox>("spinOnLevel"); }
    QSpinBox *offLevel() const { return get<QSpinBox>("spinOffLevel"); }

    // As the user chooses a row.
    static void pick(QComboBox *combo, int value)
    {
        // Rows are found by the rate code or value they carry, not by position: in the full rate
        // list code 10 is in row 12.
        const int row = combo->findData(value);
        // A failed check returns from this helper alone; the test is marked as failed but its
        // remaining lines still run.
        QVERIFY(row >= 0);
        combo->setCurrentIndex(row);
        // setCurrentIndex emits currentIndexChanged, and that only if the row differs. A choice by
        // the user also emits activated, even for the row already shown, so it is sent by hand.
        emit combo->activated(row);
    }
    void click(const char *text) { clickButton(win.get(), text); }
    // Saves through the button and demands exactly one close signal, then checks that neither
    // record was written past its ends. The tests read the records after this call.
    void save()
    {
        QSignalSpy closed(win.get(), SIGNAL(sgClose(int)));
        click("Сохранить");
        QCOMPARE(closed.count(), 1);
        QVERIFY(voxRecord.guardsIntact() && codingRecord.guardsIntact());
    }

    // The records are declared before the window and so are destroyed after it: the window holds
    // views into both.
    Guarded voxRecord;
    Guarded codingRecord;
    std::unique_ptr<WDevEncoder> win;
};

// Lists the codes in the order of the rows, so a comparison checks the order as well as the
// contents.
QList<int> rowValues(const QComboBox *combo)
{
    QList<int> values;
    for (int i = 0; i < combo->count(); ++i)
        values << combo->itemData(i).toInt();
    return values;
}

// The order is that of the rows on screen, with code 10 last. rateTable_data pairs its texts and
// limits with these codes by index, so a new code needs an entry at the same place in all three
// lists.
const QList<int> EveryRate = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 10};
// The loop-back window offers this shorter list at the levels other than 6 and 12.
const QList<int> LoopBackRates = {0, 11, 12, 10};

} // namespace

// Qt Test runs the private slots in turn; a slot with a twin ending in _data runs once for each
// row the twin adds. The tests build their own windows and records, so none depends on an earlier
// one.
class TstEncoder : public QObject
{
    Q_OBJECT

private slots:
    void levelZeroWritesDefaults_data();
    void levelZeroWritesDefaults();
    void resetGivesDefaults_data();
    void resetGivesDefaults();
    void levelWord_data();
    void levelWord();
    void everyLevelReadsBack();
    void levelsLoadAndSave_data();
    void levelsLoadAndSave();
    void levelsStayApart();
    void rateTable_data();
    void rateTable();
    void durationLoad_data();
    void durationLoad();
    void rateChangeHoldsDuration();
    void typedTimesDropTheRemainder();
    void voxFlagFollowsDetector_data();
    void voxFlagFollowsDetector();
    void extraControlsByLevel_data();
    void extraControlsByLevel();
    void zeroGainsLoadAsOne();
    void rateListByLevel_data();
    void rateListByLevel();
    void loopBackRateKept_data();
    void loopBackRateKept();
    void loopBackRateGivenUp();
    void voxStatusBit_data();
    void voxStatusBit();
};

// The encoder's levels are 655 and 33 (20 and 1 mV) with times of 2 and 25 steps, 40 and 500 ms.
// The loop-back has 3277 and 328 (100 and 10 mV), 5 and 25 steps, flag bit 0 set and gains of 127
// (0x3F80) in place of 126.
void TstEncoder::levelZeroWritesDefaults_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("voxBytes");
    QTest::addColumn<QByteArray>("codingBytes");
    QTest::newRow("encoder") << int(PageEncoder) << hex("00 00 8F 02 02 00 21 00 19 00")
                             << hex("00 00 0C 00 01 00 00 3F 00 3F");
    QTest::newRow("loop-back") << int(PageEncoderBack) << hex("00 00 CD 0C 05 00 48 01 19 00")
                               << hex("01 00 0C 00 01 00 80 3F 80 3F");
}

void TstEncoder::levelZeroWritesDefaults()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, voxBytes);
    QFETCH(QByteArray, codingBytes);
    // The filler 0x33 differs from every default byte, so a byte the constructor left alone,
    // including the zero in offset 1, would show up in the comparison.
    Encoder page(kind, 0, QByteArray(10, '\x33'), QByteArray(10, '\x33'));
    QVERIFY(!page.win->isVisible());
    QCOMPARE(page.voxRecord.section(), voxBytes);
    QCOMPARE(page.codingRecord.section(), codingBytes);
    QVERIFY(page.voxRecord.guardsIntact() && page.codingRecord.guardsIntact());

    // A new configuration's records come back unchanged at a user's and at the
    // service level (the loop-back's 100 and 10 mV pass the level rules).
    for (int level : {1, 12}) {
        Encoder opened(kind, level, voxBytes, codingBytes);
        opened.save();
        QCOMPARE(opened.voxRecord.section(), voxBytes);
        QCOMPARE(opened.codingRecord.section(), codingBytes);
    }
}

void TstEncoder::resetGivesDefaults_data()
{
    levelZeroWritesDefaults_data();
}

// After a record far from the defaults: the switch-off level of 900 mV must
// not hold the default switch-on level up.
void TstEncoder::resetGivesDefaults()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, voxBytes);
    QFETCH(QByteArray, codingBytes);
    // Everything is moved off the defaults: the top level word, all five flags, rate code 1 with
    // its full 33 frames, and the extreme gains 255 (0x7F80) and 1 (0x0080).
    Encoder page(kind, 12, vox(0x03, 32767, 50, WDevEncoder::levelWord(900), 1),
                 coding(0x1F, 1, 33, 0x7F80, 0x0080));
    // Confirms that the far values really were loaded; otherwise the reset below could pass
    // without having changed anything.
    QCOMPARE(page.onLevel()->value(), 1000);
    QCOMPARE(page.offLevel()->value(), 900);
    page.click("Сброс");
    page.save();
    QCOMPARE(page.voxRecord.section(), voxBytes);
    QCOMPARE(page.codingRecord.section(), codingBytes);
}

// The rows fit millivolts x 32767 / 1000, rounded: 20 mV gives 655.34, so 655, and 500 mV gives
// 16383.5, which goes up to 16384.
void TstEncoder::levelWord_data()
{
    QTest::addColumn<int>("millivolts");
    QTest::addColumn<int>("word");
    QTest::newRow("1 mV") << 1 << 33;
    QTest::newRow("20 mV") << 20 << 655;
    QTest::newRow("500 mV, a half upward") << 500 << 16384;
    QTest::newRow("1000 mV") << 1000 << 32767;
}

void TstEncoder::levelWord()
{
    QFETCH(int, millivolts);
    QFETCH(int, word);
    QCOMPARE(int(WDevEncoder::levelWord(millivolts)), word);
    QCOMPARE(WDevEncoder::levelMillivolts(quint16(word)), millivolts);
}

// Neighbouring millivolts lie almost 33 words apart, so rounding to a whole word must not make two
// of them read alike. A whole range is walked because an error in rounding may hit single values
// only.
void TstEncoder::everyLevelReadsBack()
{
    for (int mv = 1; mv <= 1000; ++mv)
        QCOMPARE(WDevEncoder::levelMillivolts(WDevEncoder::levelWord(mv)), mv);
    // Words outside the range of the controls are held to its ends, 1 and 1000 mV, rather than
    // read as 0 or about 2000.
    QCOMPARE(WDevEncoder::levelMillivolts(0), 1);
    QCOMPARE(WDevEncoder::levelMillivolts(65535), 1000);
}

// Each row gives the stored words, the millivolts they show and the words a save makes of those.
// With 100 mV on and 500 mV off, the off level is held at 99 mV and saved as 3244.
void TstEncoder::levelsLoadAndSave_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("onWord");
    QTest::addColumn<int>("offWord");
    QTest::addColumn<int>("onShown");
    QTest::addColumn<int>("offShown");
    QTest::addColumn<int>("onSaved");
    QTest::addColumn<int>("offSaved");
    QTest::newRow("500 and 1 mV") << int(PageEncoder) << 16384 << 33 << 500 << 1 << 16384 << 33;
    QTest::newRow("words 65535 and 0") << int(PageEncoder) << 65535 << 0 << 1000 << 1 << 32767
                                       << 33;
    QTest::newRow("20 and 19 mV") << int(PageEncoder) << 655 << 623 << 20 << 19 << 655 << 623;
    QTest::newRow("off above on is held below it")
        << int(PageEncoder) << 3277 << 16384 << 100 << 99 << 3277 << 3244;
    // Below the loop-back defaults (10 mV off): kept as stored.
    QTest::newRow("loop-back 5 and 3 mV") << int(PageEncoderBack) << 164 << 98 << 5 << 3 << 164
                                          << 98;
    QTest::newRow("loop-back words 65535 and 0")
        << int(PageEncoderBack) << 65535 << 0 << 1000 << 1 << 32767 << 33;
}

void TstEncoder::levelsLoadAndSave()
{
    QFETCH(int, kind);
    QFETCH(int, onWord);
    QFETCH(int, offWord);
    QFETCH(int, onShown);
    QFETCH(int, offShown);
    QFETCH(int, onSaved);
    QFETCH(int, offSaved);
    // Nothing is edited before the save, so a stored word that no control can show is replaced by
    // the word of the value shown. The times of 5 and 25 steps must come through untouched.
    Encoder page(kind, 1, vox(0x01, quint16(onWord), 5, quint16(offWord), 25));
    QCOMPARE(page.onLevel()->value(), onShown);
    QCOMPARE(page.offLevel()->value(), offShown);
    page.save();
    QCOMPARE(page.voxRecord.section(), vox(0x01, quint16(onSaved), 5, quint16(offSaved), 25));
}

void TstEncoder::levelsStayApart()
{
    // The words 655 and 33 open as 20 mV on and 1 mV off.
    Encoder page(PageEncoder, 1, vox(0x01, 655, 2, 33, 25));
    // Each level bounds the other with a gap of 1 mV: the off level may reach 20 - 1 = 19 and the
    // on level must stay at 1 + 1 = 2 or more.
    QCOMPARE(page.offLevel()->maximum(), 19);
    QCOMPARE(page.onLevel()->minimum(), 2);
    page.onLevel()->setValue(1);
    QCOMPARE(page.onLevel()->value(), 2);
    // 2 mV leaves the maximum at 19; the switch-on level follows up.
    page.offLevel()->setValue(500);
    // The 500 is cut to the standing maximum of 19, and the on level, at 2 until now, is pushed to
    // 20 to keep the gap.
    QCOMPARE(page.offLevel()->value(), 19);
    QCOMPARE(page.onLevel()->value(), 20);
    // Raising the on level to 700 lifts the limit of the off level to 699, which is where the 800
    // ends up; the on level then cannot go below 700.
    page.onLevel()->setValue(700);
    page.offLevel()->setValue(800);
    QCOMPARE(page.offLevel()->value(), 699);
    QCOMPARE(page.onLevel()->minimum(), 700);
}

void TstEncoder::rateTable_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("longest");
    const char *const texts[] = {"Отключено",    " 6.0 кбит/с",  " 6.1 кбит/с",     " 7.2 кбит/с",
                                 " 8.0 кбит/с",  "11.0 кбит/с",  "11.8 кбит/с",     "15.0 кбит/с",
                                 "17.6 кбит/с",  "18.2 кбит/с",  "A-Law 64 кбит/с", "Mu-Law 64 кбит/с",
                                 "128 кбит/с"};
    // The limits are whole frames in milliseconds: 660 is 33 frames of 20 ms, 60 is three and 20
    // is a single one.
    const int longest[] = {0, 660, 660, 540, 500, 360, 320, 260, 220, 200, 60, 60, 20};
    for (int row = 0; row < EveryRate.size(); ++row)
        QTest::newRow(texts[row]) << EveryRate.at(row) << utf8(texts[row]) << longest[row];
    // A null text marks a code that has no row in the list. Such a code must still get a frame
    // limit of 0 and not read past the table.
    QTest::newRow("code 13") << 13 << QString() << 0;
    QTest::newRow("code 65535") << 65535 << QString() << 0;
}

void TstEncoder::rateTable()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(int, longest);
    // The static limit is checked before a window exists, so it covers the unlisted codes too.
    QCOMPARE(WDevEncoder::FrameMs * WDevEncoder::frameLimit(code), longest);
    if (text.isNull())
        return;
    Encoder page(PageEncoder, 12);
    const int row = EveryRate.indexOf(code);
    QCOMPARE(page.rate()->itemText(row), text);
    QCOMPARE(page.rate()->itemData(row).toInt(), code);
    // Picking the rate must carry the same limit over to the duration control.
    Encoder::pick(page.rate(), code);
    QCOMPARE(page.duration()->maximum(), longest);
}

// Frames are shown as milliseconds and cut to the limit of the rate: code 9 allows ten frames, so
// 40 stored frames show as 200 ms and are saved as 10. An unknown rate turns into code 0, which
// leaves no frames.
void TstEncoder::durationLoad_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("shownRate");
    QTest::addColumn<int>("shownMs");
    QTest::addColumn<int>("savedFrames");
    QTest::newRow("18.2 holds 40 frames to 10") << 9 << 40 << 9 << 200 << 10;
    QTest::newRow("6.0 at its limit") << 1 << 33 << 1 << 660 << 33;
    QTest::newRow("6.0 above its limit") << 1 << 34 << 1 << 660 << 33;
    QTest::newRow("128, no frames") << 10 << 0 << 10 << 0 << 0;
    QTest::newRow("off keeps no frames") << 0 << 7 << 0 << 0 << 0;
    QTest::newRow("unknown code 13") << 13 << 5 << 0 << 0 << 0;
    QTest::newRow("unknown code 65535") << 65535 << 65535 << 0 << 0 << 0;
}

void TstEncoder::durationLoad()
{
    QFETCH(int, rate);
    QFETCH(int, frames);
    QFETCH(int, shownRate);
    QFETCH(int, shownMs);
    QFETCH(int, savedFrames);
    // The two levels must agree, as both list the full set of rates for this window.
    for (int level : {1, 12}) {
        Encoder page(PageEncoder, level, SampleVox, coding(0, quint16(rate), quint16(frames)));
        QCOMPARE(page.rate()->currentData().toInt(), shownRate);
        QCOMPARE(page.duration()->value(), shownMs);
        page.save();
        QCOMPARE(page.codingRecord.section(),
                 coding(0, quint16(shownRate), quint16(savedFrames)));
    }
}

void TstEncoder::rateChangeHoldsDuration()
{
    // Five frames at code 1 are 100 ms, well inside that rate's 660 ms.
    Encoder page(PageEncoder, 1, SampleVox, coding(0, 1, 5));
    QCOMPARE(page.duration()->value(), 100);
    Encoder::pick(page.rate(), 11); // A-Law 64
    QCOMPARE(page.duration()->maximum(), 60);
    QCOMPARE(page.duration()->value(), 60);
    // Going back to the slower rate widens the limit but does not bring back the 100 ms lost on
    // the way; the value stays at 60.
    Encoder::pick(page.rate(), 1); // 6.0
    QCOMPARE(page.duration()->maximum(), 660);
    QCOMPARE(page.duration()->value(), 60);
    Encoder::pick(page.rate(), 0);
    QCOMPARE(page.duration()->value(), 0);
}

// The controls accept any millisecond while the records count steps of 20 ms, so 35 is stored as 1
// and the odd 15 ms are dropped, not rounded up to 2.
void TstEncoder::typedTimesDropTheRemainder()
{
    Encoder page(PageEncoder, 1);
    // The three controls work alike, and 35 ms is within the 60 ms that the sample's rate allows.
    for (const char *key : {"spinDuration", "spinOnTime", "spinOffTime"})
        page.get<QSpinBox>(key)->setValue(35);
    page.save();
    QCOMPARE(word(page.codingRecord.section(), WDevEncoder::OffDuration), quint16(1));
    QCOMPARE(word(page.voxRecord.section(), WDevEncoder::OffOnTime), quint16(1));
    QCOMPARE(word(page.voxRecord.section(), WDevEncoder::OffOffTime), quint16(1));
}

// The stored VOX flag is set in all rows, so the last column tells whether the detector lets it
// show.
void TstEncoder::voxFlagFollowsDetector_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("detector");
    QTest::addColumn<bool>("flagShown");
    QTest::newRow("detector off") << int(PageEncoder) << 0 << false;
    QTest::newRow("detector on") << int(PageEncoder) << 1 << true;
    QTest::newRow("loop-back, detector off") << int(PageEncoderBack) << 0 << false;
    QTest::newRow("loop-back, detector on") << int(PageEncoderBack) << 1 << true;
}

void TstEncoder::voxFlagFollowsDetector()
{
    QFETCH(int, kind);
    QFETCH(int, detector);
    QFETCH(bool, flagShown);
    // FlagVox is a bit number, not a mask, so it is shifted before it goes into the flags byte.
    const quint8 flags = 1 << WDevEncoder::FlagVox;
    Encoder page(kind, 1, vox(quint8(detector), 16384, 5, 3277, 25), coding(flags, 12, 2));
    const bool on = detector != 0;
    QCOMPARE(page.flag(WDevEncoder::FlagVox)->isChecked(), flagShown);
    // These controls are enabled and disabled together with the detector. The status choice exists
    // in the encoder window alone, so it is added for that kind and proved missing for the other.
    QStringList rows = {"checkFlag1", "spinOnLevel", "spinOnTime", "spinOffLevel", "spinOffTime"};
    if (kind == PageEncoder)
        rows << "comboVoxStatus";
    else
        QVERIFY(!page.get<QComboBox>("comboVoxStatus"));
    for (const QString &key : rows)
        QCOMPARE(page.get<QWidget>(key.toLatin1().constData())->isEnabled(), on);

    // The user turns it the other way: off clears the flag, on leaves it off.
    Encoder::pick(page.detector(), on ? 0 : 1);
    // Switching the detector off clears the flag, and switching it on does not recall the flag
    // that was stored. Both directions therefore save a flags byte of 0.
    QVERIFY(!page.flag(WDevEncoder::FlagVox)->isChecked());
    for (const QString &key : rows)
        QCOMPARE(page.get<QWidget>(key.toLatin1().constData())->isEnabled(), !on);
    // Disabled rows keep their values and are saved all the same.
    page.save();
    QCOMPARE(page.voxRecord.section(), vox(quint8(on ? 0 : 1), 16384, 5, 3277, 25));
    QCOMPARE(page.codingRecord.section(), coding(0, 12, 2));
}

// Levels 6 and 12 show the extra controls; 5, 7 and 11 are their neighbours and would expose a
// comparison by "at least" in place of the two exact levels.
void TstEncoder::extraControlsByLevel_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("shown");
    for (int kind : {int(PageEncoder), int(PageEncoderBack)}) {
        const char *name = kind == PageEncoder ? "encoder" : "loop-back";
        for (int level : {1, 5, 6, 7, 11, 12})
            QTest::newRow(qPrintable(QStringLiteral("%1 level %2").arg(QLatin1String(name)).arg(level)))
                << kind << level << (level == 6 || level == 12);
    }
}

// Hidden or not, the VAD, VBR and ANC flags and both gains go back unchanged.
void TstEncoder::extraControlsByLevel()
{
    QFETCH(int, kind);
    QFETCH(int, level);
    QFETCH(bool, shown);
    // 0x1B sets bits 0, 1, 3 and 4 and leaves bit 2 clear, so a hidden flag that was forced either
    // way would change the byte. The gains of 200 and 17 differ, which would reveal a swap.
    const QByteArray stored = coding(0x1B, 12, 3, 200 << 7, 17 << 7); // VBR and ANC, no VAD
    Encoder page(kind, level, SampleVox, stored);
    // isVisible is true only if the whole chain of parents is shown, so the window has to be on
    // screen before the checks below mean anything.
    page.win->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.win.get()));
    // Flags 0 and 1 are for every level and are checked separately; those from 2 on belong to the
    // extra controls.
    for (int i = 2; i < WDevEncoder::FlagCount; ++i)
        QCOMPARE(page.flag(i)->isVisible(), shown);
    QVERIFY(page.flag(0)->isVisible() && page.flag(1)->isVisible());
    QCOMPARE(page.get<QSpinBox>("spinVadGain")->isVisible(), shown);
    QCOMPARE(page.get<QSpinBox>("spinAncGain")->isVisible(), shown);
    QCOMPARE(page.get<QPushButton>("buttonControl")->isVisible(), shown);
    const QString vadLabel = utf8("Детектор голосовой акт. (VAD), усиление 1..255:");
    // The label is looked up as well as the control, so that a hidden gain does not leave its
    // caption behind.
    QCOMPARE(controlFor<QSpinBox>(page.win.get(), vadLabel) != nullptr, shown);
    const QString flagHead = utf8(kind == PageEncoder ? "DET" : "PTT");
    // findChildren also returns hidden labels, so a heading counts only if it is visible: "DET"
    // for the encoder, "PTT" for the loop-back.
    bool headed = false;
    for (QLabel *label : page.win->findChildren<QLabel *>())
        headed = headed || (label->text() == flagHead && label->isVisible());
    QVERIFY(headed);
    page.save();
    QCOMPARE(page.codingRecord.section(), stored);
    QCOMPARE(page.voxRecord.section(), SampleVox);
}

void TstEncoder::zeroGainsLoadAsOne()
{
    // 0x007F has bits below the gain and 0x8000 the one above it, so both gains read as 0 and are
    // raised to 1. The save keeps none of the stray bits and writes 1 << 7 = 0x0080.
    Encoder page(PageEncoder, 12, SampleVox, coding(0, 12, 1, 0x007F, 0x8000));
    QCOMPARE(page.get<QSpinBox>("spinVadGain")->value(), 1);
    QCOMPARE(page.get<QSpinBox>("spinAncGain")->value(), 1);
    page.save();
    QCOMPARE(page.codingRecord.section(), coding(0, 12, 1, 0x0080, 0x0080));
}

// The plain encoder lists all the rates at any level tested; the loop-back does so at 6 and 12 and
// offers its short list at the others.
void TstEncoder::rateListByLevel_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("level");
    QTest::addColumn<QList<int>>("rates");
    for (int level : {1, 6, 12})
        QTest::newRow(qPrintable(QStringLiteral("encoder level %1").arg(level)))
            << int(PageEncoder) << level << EveryRate;
    for (int level : {1, 2, 5, 6, 7, 11, 12})
        QTest::newRow(qPrintable(QStringLiteral("loop-back level %1").arg(level)))
            << int(PageEncoderBack) << level
            << (level == 6 || level == 12 ? EveryRate : LoopBackRates);
}

void TstEncoder::rateListByLevel()
{
    QFETCH(int, kind);
    QFETCH(int, level);
    QFETCH(QList<int>, rates);
    Encoder page(kind, level);
    QCOMPARE(rowValues(page.rate()), rates);
}

// Codes 1 to 9 are exactly those missing from LoopBackRates.
void TstEncoder::loopBackRateKept_data()
{
    QTest::addColumn<int>("rate");
    for (int rate = 1; rate <= 9; ++rate)
        QTest::newRow(qPrintable(QStringLiteral("code %1").arg(rate))) << rate;
}

// A rate the user level does not list is shown as "Отключено" but kept: a
// VOX-only save at level 1 stores what a save at level 12 stores.
void TstEncoder::loopBackRateKept()
{
    QFETCH(int, rate);
    // The 40 frames exceed the limit of each of these rates, so the test also covers the cut to
    // the limit for a rate that is not shown.
    const QByteArray stored = coding(0x01, quint16(rate), 40);
    Encoder service(PageEncoderBack, 12, SampleVox, stored);
    QCOMPARE(service.rate()->currentData().toInt(), rate);
    service.save();
    // The service-level save serves as the reference, and the two checks after it make sure the
    // reference itself holds the rate and its limit of frames.
    const QByteArray expected = service.codingRecord.section();
    QCOMPARE(int(word(expected, WDevEncoder::OffRate)), rate);
    QCOMPARE(int(word(expected, WDevEncoder::OffDuration)), WDevEncoder::frameLimit(rate));

    Encoder user(PageEncoderBack, 1, SampleVox, stored);
    // What the user sees is "off" with no duration, although the page still holds the stored rate
    // for the save.
    QCOMPARE(user.rate()->currentText(), utf8("Отключено"));
    QCOMPARE(user.duration()->value(), 0);
    // Changes the VOX record alone. The rate must not count as chosen just because something else
    // on the page was edited.
    Encoder::pick(user.detector(), 0);
    user.save();
    QCOMPARE(user.codingRecord.section(), expected);
    QCOMPARE(user.voxRecord.section(), vox(0x00, 16384, 5, 3277, 25));
}

// Once the user picks a row, or resets, the row's rate is stored.
void TstEncoder::loopBackRateGivenUp()
{
    const QByteArray stored = coding(0x01, 5, 10);
    {
        Encoder page(PageEncoderBack, 1, SampleVox, stored);
        // Row 0 is already current, so currentIndexChanged does not fire; activated is the sole
        // sign that the user has really chosen "off".
        Encoder::pick(page.rate(), 0);
        page.save();
        QCOMPARE(page.codingRecord.section(), coding(0x01, 0, 0));
    }
    {
        Encoder page(PageEncoderBack, 1, SampleVox, stored);
        Encoder::pick(page.rate(), 11);
        // 40 ms are two frames, which code 11 allows; neither the old rate nor its ten frames may
        // return.
        page.get<QSpinBox>("spinDuration")->setValue(40);
        page.save();
        QCOMPARE(page.codingRecord.section(), coding(0x01, 11, 2));
    }
    {
        Encoder page(PageEncoderBack, 1, SampleVox, stored);
        page.click("Сброс");
        page.save();
        QCOMPARE(page.codingRecord.section(), hex("01 00 0C 00 01 00 80 3F 80 3F"));
    }
}

// Bit 0 is the detector and bit 1 the status. 0xFD has bit 0 set and bit 1 clear, so an encoder
// saves it as 0x01, while the loop-back keeps bit 0 alone.
void TstEncoder::voxStatusBit_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("saved");
    QTest::newRow("encoder keeps the status") << int(PageEncoder) << 0x03 << 0x03;
    QTest::newRow("encoder, status alone") << int(PageEncoder) << 0x02 << 0x02;
    QTest::newRow("encoder drops bits 2-7") << int(PageEncoder) << 0xFD << 0x01;
    QTest::newRow("loop-back has no status") << int(PageEncoderBack) << 0x03 << 0x01;
    QTest::newRow("loop-back, status alone") << int(PageEncoderBack) << 0x02 << 0x00;
}

void TstEncoder::voxStatusBit()
{
    QFETCH(int, kind);
    QFETCH(int, stored);
    QFETCH(int, saved);
    QByteArray bytes = SampleVox;
    bytes[0] = char(stored);
    // Byte 1 belongs to no control; whatever it held, a save writes it as zero, as in SampleVox.
    bytes[1] = '\x77';
    Encoder page(kind, 1, bytes);
    page.save();
    QByteArray expected = SampleVox;
    expected[0] = char(saved);
    QCOMPARE(page.voxRecord.section(), expected);
}

// The test class is defined in this source file, so the code moc generates for it is included
// below, after the class.
QTEST_MAIN(TstEncoder)
#include "tst_wdevencoder.moc"
