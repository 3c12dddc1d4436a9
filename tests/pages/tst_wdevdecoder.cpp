/*
 * Checks a page that edits a buffer time, either fixed or adaptive, in a 6-byte record. Bit 0 of
 * byte 0 selects the mode, and bytes 2-3 hold the time, low byte first, in steps of 20 ms. Both
 * modes share that one time: loading puts it into the spin box of the stored mode and a default
 * into the other, and saving takes it from the box of the mode then selected. Tests open the page
 * on a guarded buffer, change the controls and compare the buffer after a save.
 */
#include "guarded.h"
#include "tests/shell/formrow.h"

#include "kit/tpagekind.h"
#include "pages/audio/wdevdecoder.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Builds the page on its record and looks up its three controls by their row labels, so a changed
// label text makes a lookup fail.
struct Decoder
{
    Decoder(int level, const QByteArray &stored)
        : record(WDevDecoder::RecordSize)
    {
        record.setSection(stored);
        win.reset(new WDevDecoder(nullptr, makePageId(PageDecoder, 3), nullptr, record.view(),
                                  level));
        mode = controlFor<QComboBox>(win.get(), utf8("Управление длительностью буфера:"));
        buffer = controlFor<QSpinBox>(win.get(), utf8("Длительность буфера, 20..180мс:"));
        limit = controlFor<QSpinBox>(win.get(), utf8("Ограничение длительности буфера, 20..180мс:"));
    }

    void save()
    {
        QSignalSpy closed(win.get(), SIGNAL(sgClose(int)));
        clickButton(win.get(), "Сохранить");
        QCOMPARE(closed.count(), 1);
        // The close signal has to carry the full page id, with the index 3 that the page was built
        // with.
        QCOMPARE(closed.at(0).at(0).toInt(), makePageId(PageDecoder, 3));
        QVERIFY(record.guardsIntact());
    }

    // Must outlive the page, which holds a view of it, and is therefore declared first.
    Guarded record;
    std::unique_ptr<WDevDecoder> win;
    // These three point to widgets that belong to the page, so they are valid only as long as it
    // exists.
    QComboBox *mode;
    QSpinBox *buffer;
    QSpinBox *limit;
};

} // namespace

class TstDecoder : public QObject
{
    Q_OBJECT

private slots:
    void levelZeroWritesDefaults();
    void loadAndSave_data();
    void loadAndSave();
    void modeSwitchStoresItsSpinBox();
    void typedTimeDropsTheRemainder();
    void resetAndClose();
};

void TstDecoder::levelZeroWritesDefaults()
{
    Decoder page(0, QByteArray(6, '\x33'));
    QVERIFY(!page.win->isVisible());
    // The defaults are the fixed mode and 2 steps, that is 40 ms; the remaining bytes are written
    // as 0.
    QCOMPARE(page.record.section(), hex("00 00 02 00 00 00"));
    QVERIFY(page.record.guardsIntact());
}

void TstDecoder::loadAndSave_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("buffer");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArray>("saved");
    const QString fixed = utf8("Фиксированный");
    const QString adaptive = utf8("Адаптивный");
    // The loaded time is held to 1..9 steps, so 0 becomes 20 ms and is saved as 1. The limit box
    // is not in use in this mode and shows its default of 160.
    QTest::newRow("time 0 reads as 20 ms")
        << hex("00 00 00 00 00 00") << fixed << 20 << 160 << hex("00 00 01 00 00 00");
    QTest::newRow("adaptive 80 ms")
        << hex("01 00 04 00 00 00") << adaptive << 20 << 80 << hex("01 00 04 00 00 00");
    QTest::newRow("adaptive, time 0") << hex("01 00 00 00 00 00") << adaptive << 20 << 20
                                      << hex("01 00 01 00 00 00");
    // 0x14 is 20 steps, or 400 ms. It is held to 180 ms, which is saved as 9 steps.
    QTest::newRow("400 ms held to 180")
        << hex("00 00 14 00 00 00") << fixed << 180 << 160 << hex("00 00 09 00 00 00");
    // With both bytes 0xFF the count is far above the range. It must end at the upper limit and
    // not wrap to a small time.
    QTest::newRow("65535 steps held to 180")
        << hex("01 00 FF FF 00 00") << adaptive << 20 << 180 << hex("01 00 09 00 00 00");
    // Of 0xFF only bit 0 counts, for the adaptive mode. The save writes a clean 0x01 and zeros for
    // bytes 1, 4 and 5.
    QTest::newRow("other bits and bytes dropped")
        << hex("FF AA 03 00 55 66") << adaptive << 20 << 60 << hex("01 00 03 00 00 00");
    QTest::newRow("bit 0 clear is fixed")
        << hex("FE 01 07 00 01 01") << fixed << 140 << 160 << hex("00 00 07 00 00 00");
}

void TstDecoder::loadAndSave()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, mode);
    QFETCH(int, buffer);
    QFETCH(int, limit);
    QFETCH(QByteArray, saved);
    // Levels 1 and 12 have to behave alike; the page is built anew for each one, because a save
    // changes its record.
    for (int level : {1, 12}) {
        Decoder page(level, stored);
        QVERIFY(page.mode && page.buffer && page.limit);
        QCOMPARE(page.mode->currentText(), mode);
        const bool adaptive = mode == utf8("Адаптивный");
        QCOMPARE(page.buffer->value(), buffer);
        QCOMPARE(page.limit->value(), limit);
        // Exactly one of the two boxes is enabled, the one whose time will be saved.
        QCOMPARE(page.buffer->isEnabled(), !adaptive);
        QCOMPARE(page.limit->isEnabled(), adaptive);
        page.save();
        QCOMPARE(page.record.section(), saved);
    }
}

void TstDecoder::modeSwitchStoresItsSpinBox()
{
    {
        Decoder page(1, hex("00 00 05 00 00 00"));
        QCOMPARE(page.buffer->value(), 100);
        page.mode->setCurrentIndex(1);
        QVERIFY(!page.buffer->isEnabled());
        QVERIFY(page.limit->isEnabled());
        page.save();
        // After the switch the time comes from the limit box, which still has its default: 160 /
        // 20 = 8. The loaded 100 ms is not carried over.
        QCOMPARE(page.record.section(), hex("01 00 08 00 00 00"));
    }
    {
        Decoder page(1, hex("00 00 05 00 00 00"));
        // Going there and back must not lose the first time: the disabled box keeps its 100 ms,
        // and 5 steps are saved again.
        page.mode->setCurrentIndex(1);
        page.mode->setCurrentIndex(0);
        QVERIFY(page.buffer->isEnabled());
        QVERIFY(!page.limit->isEnabled());
        page.save();
        QCOMPARE(page.record.section(), hex("00 00 05 00 00 00"));
    }
}

void TstDecoder::typedTimeDropsTheRemainder()
{
    Decoder fixed(1, hex("00 00 05 00 00 00"));
    // A time between two steps is rounded down: 50 / 20 gives 2 steps, so the record holds 40 ms.
    // In the same way 179 becomes 8 steps, not 9.
    fixed.buffer->setValue(50);
    fixed.save();
    QCOMPARE(fixed.record.section(), hex("00 00 02 00 00 00"));
    Decoder adaptive(1, hex("01 00 05 00 00 00"));
    adaptive.limit->setValue(179);
    adaptive.save();
    QCOMPARE(adaptive.record.section(), hex("01 00 08 00 00 00"));
}

void TstDecoder::resetAndClose()
{
    const QByteArray stored = hex("01 00 06 00 00 00");
    Decoder page(12, stored);
    clickButton(page.win.get(), "Сброс");
    QCOMPARE(page.mode->currentText(), utf8("Фиксированный"));
    QCOMPARE(page.buffer->value(), 40);
    QCOMPARE(page.limit->value(), 160);
    QVERIFY(page.buffer->isEnabled());
    QVERIFY(!page.limit->isEnabled());
    // Reset changes the controls alone. The record keeps its adaptive 120 ms through the reset and
    // through closing without a save.
    QCOMPARE(page.record.section(), stored);
    QSignalSpy closed(page.win.get(), SIGNAL(sgClose(int)));
    clickButton(page.win.get(), "Закрыть");
    QCOMPARE(closed.count(), 1);
    QCOMPARE(page.record.section(), stored);
    // The page object still exists after the close signal, since the unique_ptr owns it. The save
    // therefore writes the reset state, fixed with 40 ms.
    page.save();
    QCOMPARE(page.record.section(), hex("00 00 02 00 00 00"));
}

QTEST_MAIN(TstDecoder)
#include "tst_wdevdecoder.moc"
