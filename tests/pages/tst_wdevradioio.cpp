// The radio IO record's parameter and channel name pages: the call emulation
// IDs (big-endian, of a stored length), the control word, the fixed bytes a
// save writes, and the channel names by radio model.

#include "tabarea.h"
#include "kit/ttexts.h"
#include "pages/radio/wdevradiosm.h"
#include "pages/radio/wdevradiosmch.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

const int RecordSize = 602;

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

uchar *bytesOf(QByteArray &record)
{
    return reinterpret_cast<uchar *>(record.data());
}

// The word of a radio IO port of a model.
quint16 radioIo(int model)
{
    return quint16(1 | model << 8);
}

QByteArray utf16(const QString &text)
{
    QByteArray bytes;
    for (QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

} // namespace

class TstWDevRadioIo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void ids_data();
    void ids();
    void savedFields();
    void loadedOutOfList();
    void callTypeEnablesTheIds();

    void defaultNames_data();
    void defaultNames();
    void storedNames();
    void modelChangeResetsNames();

private:
    QSpinBox *spin(QWidget *page, const char *key)
    {
        return page->findChild<QSpinBox *>(QLatin1String(key));
    }
    QComboBox *combo(QWidget *page, const char *key)
    {
        return page->findChild<QComboBox *>(QLatin1String(key));
    }

    TabArea tabArea;
};

void TstWDevRadioIo::initTestCase()
{
    tabArea.open();
}

void TstWDevRadioIo::cleanupTestCase()
{
    tabArea.close();
}

// A stored length byte and the bytes behind it -> the ID shown (the box
// holds 24 bits) and the bytes a save writes there: length 3, the ID.
void TstWDevRadioIo::ids_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("length 0") << hex("00aabbccdd") << 0 << hex("03000000");
    QTest::newRow("length 2") << hex("020102eeee") << 258 << hex("03000102");
    QTest::newRow("length 3") << hex("030a1b2cee") << 662316 << hex("030a1b2c");
    QTest::newRow("length 3, 24-bit limit") << hex("03ffffffee") << 0xFFFFFF << hex("03ffffff");
    QTest::newRow("length 4") << hex("0400abcdef") << 11259375 << hex("03abcdef");
    QTest::newRow("length 4, above 24 bits") << hex("0401020304") << 0xFFFFFF << hex("03ffffff");
    // Mended: four bytes with the top bit set are above the range too, not 0.
    QTest::newRow("length 4, top bit set") << hex("0480000000") << 0xFFFFFF << hex("03ffffff");
    QTest::newRow("length 4, all ones") << hex("04ffffffff") << 0xFFFFFF << hex("03ffffff");
    QTest::newRow("length 4, below the top bit")
        << hex("047fffffff") << 0xFFFFFF << hex("03ffffff");
    // Mended: a length byte from a file reads no more than 4 bytes.
    QTest::newRow("length 255") << hex("ff00001234") << 0x1234 << hex("03001234");
}

void TstWDevRadioIo::ids()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, id);
    QFETCH(QByteArray, saved);
    struct Field
    {
        const char *key;
        int length; // offset of the length byte
        QByteArray before; // bytes in front of it that a save writes
        QByteArray after; // the 16-bit zero of an address
    };
    const Field fields[] = {{"spinOwnId", 569, hex("01"), hex("0000")},
                            {"spinSubscriberId", 583, hex("01"), hex("0000")},
                            {"spinGroupId", 596, QByteArray(), QByteArray()}};
    for (const Field &field : fields) {
        QByteArray record(RecordSize, '\xEE');
        record.replace(field.length, stored.size(), stored);
        WDevRadioSm page(tabArea.get(), 1);
        page.slRad(radioIo(0));
        page.load(bytesOf(record));
        QCOMPARE(spin(&page, field.key)->value(), id);
        QByteArray out = record;
        QVERIFY(page.store(bytesOf(out)));
        const int from = field.length - field.before.size();
        QCOMPARE(out.mid(from, field.before.size() + 4 + field.after.size()).toHex(),
                 (field.before + saved + field.after).toHex());
    }
}

// A duplex group call with its identifiers and timer saved as the controller
// reads them, and every byte no field owns kept.
void TstWDevRadioIo::savedFields()
{
    QByteArray record(RecordSize, '\0');
    for (int i = 0; i < RecordSize; ++i)
        record[i] = char(i * 7 + 3);
    record[0] = '\xCD';
    record[1] = '\xAB';
    WDevRadioSm page(tabArea.get(), 1);
    page.slRad(radioIo(2));
    page.load(bytesOf(record));
    combo(&page, "comboAudioMode")->setCurrentIndex(1); // "Дуплекс"
    combo(&page, "comboDetector")->setCurrentIndex(4); // "CSQ & VOX"
    combo(&page, "comboCallType")->setCurrentIndex(2); // "Group"
    spin(&page, "spinOwnId")->setValue(662316);
    spin(&page, "spinSubscriberId")->setValue(2);
    spin(&page, "spinGroupId")->setValue(11259375);
    spin(&page, "spinTimer")->setValue(100);
    QByteArray out = record;
    QVERIFY(page.store(bytesOf(out)));
    // Simplex is 0 here, duplex 1; bits 9-15 kept.
    QCOMPARE(out.mid(0, 2).toHex(), QByteArray("09aa"));
    QCOMPARE(out.mid(554, 12), QByteArray("M50RNF9AA2AN"));
    QCOMPARE(out.mid(566, 2).toHex(), QByteArray("0600"));
    QCOMPARE(out.mid(568, 7).toHex(), QByteArray("01030a1b2c0000"));
    QCOMPARE(out.mid(582, 7).toHex(), QByteArray("01030000020000"));
    QCOMPARE(out.mid(596, 4).toHex(), QByteArray("03abcdef"));
    QCOMPARE(out.mid(600, 2).toHex(), QByteArray("6400"));
    for (const auto &kept : {qMakePair(2, 552), qMakePair(575, 7), qMakePair(589, 7)})
        QCOMPARE(out.mid(kept.first, kept.second), record.mid(kept.first, kept.second));
}

// Stored values outside the lists: the first item, a timer held to 1..100.
void TstWDevRadioIo::loadedOutOfList()
{
    QByteArray record(RecordSize, '\0');
    record[0] = char(5 << 1 | 1); // RX detector 5
    record[566] = 5; // no such call type
    WDevRadioSm page(tabArea.get(), 1);
    page.slRad(radioIo(0));
    spin(&page, "spinTimer")->setValue(50);
    page.load(bytesOf(record));
    QCOMPARE(combo(&page, "comboAudioMode")->currentText(), tr8("Дуплекс"));
    QCOMPARE(combo(&page, "comboDetector")->currentText(), QStringLiteral("OFF"));
    QCOMPARE(combo(&page, "comboCallType")->currentText(), QStringLiteral("Off"));
    QCOMPARE(spin(&page, "spinTimer")->value(), 1);
    QVERIFY(!spin(&page, "spinOwnId")->isEnabledTo(&page));
    QByteArray out = record;
    QVERIFY(page.store(bytesOf(out)));
    QCOMPARE(out.mid(0, 2).toHex(), QByteArray("0100"));
    QCOMPARE(out.mid(566, 2).toHex(), QByteArray("0000"));
    QCOMPARE(out.mid(600, 2).toHex(), QByteArray("0100"));
}

void TstWDevRadioIo::callTypeEnablesTheIds()
{
    WDevRadioSm page(tabArea.get(), 1);
    page.slRad(radioIo(0));
    const char *keys[] = {"spinOwnId", "spinSubscriberId", "spinGroupId", "spinTimer"};
    const auto enabled = [&] {
        int count = 0;
        for (const char *key : keys)
            count += spin(&page, key)->isEnabledTo(&page) ? 1 : 0;
        return count;
    };
    QCOMPARE(enabled(), 0); // the default call type is "Off"
    QCOMPARE(spin(&page, "spinTimer")->value(), 5);
    QComboBox *callType = combo(&page, "comboCallType");
    callType->setCurrentIndex(callType->findText(QStringLiteral("Private")));
    QCOMPARE(enabled(), 4);
    spin(&page, "spinOwnId")->setValue(77);
    callType->setCurrentIndex(callType->findText(QStringLiteral("Off")));
    QCOMPARE(enabled(), 0);
    // Disabled, still stored.
    QByteArray out(RecordSize, '\0');
    QVERIFY(page.store(bytesOf(out)));
    QCOMPARE(out.mid(568, 5).toHex(), QByteArray("010300004d"));
}

void TstWDevRadioIo::defaultNames_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("channels");
    QTest::newRow("undefined") << 0 << 16;
    QTest::newRow("CM") << 1 << 8;
    QTest::newRow("GM") << 2 << 16;
    QTest::newRow("DM1000") << 4 << 8;
    QTest::newRow("DM2600") << 5 << 16;
}

// The names a model's defaults store: code 0 names the last channel; the
// codes a radio lacks are disabled and stored as the unused name.
void TstWDevRadioIo::defaultNames()
{
    QFETCH(int, model);
    QFETCH(int, channels);
    WDevRadioSmCh page(tabArea.get(), 1);
    page.slRad(radioIo(model));
    QByteArray out(RecordSize, '\xEE');
    QVERIFY(page.store(bytesOf(out)));
    for (int code = 0; code < 16; ++code) {
        QString name = tr8("Ch--: Канал --");
        if (code < channels)
            name = QStringLiteral("Ch%1: ").arg(code) + tr8("Канал ")
                + QString::number(code == 0 ? channels : code);
        QCOMPARE(out.mid(18 + 30 * code, 2 * name.size() + 2), utf16(name) + hex("0000"));
        auto *edit = page.findChild<QLineEdit *>(QStringLiteral("editName%1").arg(code));
        QCOMPARE(edit->isEnabledTo(&page), code < channels);
    }
    QCOMPARE(out.left(18), QByteArray(18, '\xEE'));
    QCOMPARE(out.mid(498), QByteArray(RecordSize - 498, '\xEE'));
}

// A full 15-unit name loads as 14 characters and is stored with a zero unit;
// behind a shorter name's zero the old units stay; the codes an 8-channel
// radio lacks store back what they held.
void TstWDevRadioIo::storedNames()
{
    QByteArray record(RecordSize, '\0');
    const QString full = tr8("АБВГДЕЁЖЗИЙКЛМН"); // 15 units
    record.replace(18, 30, utf16(full));
    record.replace(48, 30, utf16(QStringLiteral("ab")) + hex("0000") + utf16(tr8("ОПРСТУФХЦЧШЩ")));
    record.replace(18 + 30 * 12, 8, utf16(QStringLiteral("Ch12")));
    WDevRadioSmCh page(tabArea.get(), 1);
    page.slRad(radioIo(1));
    page.load(bytesOf(record));
    const auto edit = [&page](int code) {
        return page.findChild<QLineEdit *>(QStringLiteral("editName%1").arg(code));
    };
    QCOMPARE(edit(0)->text(), full.left(14));
    QCOMPARE(edit(1)->text(), QStringLiteral("ab"));
    QVERIFY(!edit(12)->isEnabledTo(&page));
    QCOMPARE(edit(12)->text(), QStringLiteral("Ch12"));
    edit(1)->setText(QStringLiteral("x"));
    QByteArray out = record;
    QVERIFY(page.store(bytesOf(out)));
    QCOMPARE(out.mid(18, 30), utf16(full.left(14)) + hex("0000"));
    QCOMPARE(out.mid(48, 30), utf16(QStringLiteral("x")) + hex("0000") + record.mid(52, 26));
    QCOMPARE(out.mid(18 + 30 * 12, 10), utf16(QStringLiteral("Ch12")) + hex("0000"));
}

// With radio IO chosen, another model resets every name for its channels.
void TstWDevRadioIo::modelChangeResetsNames()
{
    WDevRadioSmCh page(tabArea.get(), 1);
    page.slRad(radioIo(2));
    auto *edit0 = page.findChild<QLineEdit *>(QStringLiteral("editName0"));
    auto *edit9 = page.findChild<QLineEdit *>(QStringLiteral("editName9"));
    edit0->setText(QStringLiteral("mine"));
    page.slRad(radioIo(2));
    QCOMPARE(edit0->text(), QStringLiteral("mine"));
    page.slRad(radioIo(1));
    QCOMPARE(edit0->text(), tr8("Ch0: Канал 8"));
    QVERIFY(!edit9->isEnabledTo(&page));
    page.slRad(radioIo(2));
    QCOMPARE(edit0->text(), tr8("Ch0: Канал 16"));
    QVERIFY(edit9->isEnabledTo(&page));
    QCOMPARE(edit9->text(), tr8("Ch9: Канал 9"));
}

QTEST_MAIN(TstWDevRadioIo)
#include "tst_wdevradioio.moc"
