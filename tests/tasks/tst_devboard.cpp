/*
 * Each test builds the page on a configuration image of known bytes, then checks both ends: the
 * texts in the page's widgets, found by type or object name, and the bytes of the image. init()
 * refills the image before each test and data row, and a test that needs other bytes sets them
 * before open(). The level given to open() decides whether a click stores the board record and the
 * description or the description alone; at level 0 defaults are written without a click. The last
 * two tests show the page and measure its layout.
 */
#include "desktopfont.h"

#include "kit/tconfigimage.h"
#include "kit/ttextfit.h"
#include "link/tbytes.h"
#include "tasks/wdevboard.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtEndian>
#include <QtTest>

#include <cstring>
#include <memory>

// The board information page on an image of its own.
class TstDevBoard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void showsTheBoard();
    void macFollowsTheSerialNumber_data();
    void macFollowsTheSerialNumber();
    void otherLevelsStoreOnlyTheDescription_data();
    void otherLevelsStoreOnlyTheDescription();
    void anotherControllerShowsAndStoresNothing();
    void descriptionIsCutToItsField_data();
    void descriptionIsCutToItsField();
    void cutKeepsTheCursor();
    void levelZeroWritesTheDefaults();
    void keepsItsFrame_data();
    void keepsItsFrame();
    void valuesStandApartFromTheirCaptions_data();
    void valuesStandApartFromTheirCaptions();

private:
    WDevBoard *open(int level);
    QString value(const char *name) const;
    QByteArray record() const;
    QByteArray textField() const;
    void setSerial(quint16 serial);

    // Declared before the page, so destroyed after it: the page is built on sections of this
    // image.
    TConfigImage image;
    std::unique_ptr<WDevBoard> page;
};

namespace {
QString u(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

void TstDevBoard::init()
{
    // The old page goes before the image it was built on is replaced.
    page.reset();
    image = TConfigImage();
    uchar *id = image.section(ImageLayout::Ident).data();
    // Numbers are little-endian: 0x42, 0x03 is 0x0342, shown as 3.4.2, and 0x11, 0x0A is 0x0A11,
    // the first die id word.
    const uchar ident[32] = {0x01, 0x05, 0x42, 0x03, // R-740, DSP 3.4.2
                             0x11, 0x0A, 0x22, 0x0B, 0x33, 0x0C, 0x44, 0x0D, // die id words
                             0x1F, 0x00, 0,    0, // chip id
                             0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55, // MCU uid words
                             0xCC, 0xBB, 0xAA, 0x99, 0x42, 0x03, 0,    0}; // MCU 3.4.2
    std::memcpy(id, ident, sizeof ident);
    // Six bytes of MAC address, the serial number 7, then the date: 0xE7, 0x07 is 0x07E7, the year
    // 2023, with month 7 and day 9.
    const uchar brd[12] = {0x00, 0x50, 0xC2, 0xB6, 0xAA, 0xBB, 7, 0, 0xE7, 0x07, 7, 9};
    std::memcpy(image.section(ImageLayout::BoardId).data(), brd, sizeof brd);
    StringToField(u("Щит 7"), image.section(ImageLayout::BoardText).data(), WDevBoard::TextSize);
}

WDevBoard *TstDevBoard::open(int level)
{
    page.reset(new WDevBoard(nullptr, 33, image.section(ImageLayout::Ident),
                             image.section(ImageLayout::BoardId),
                             image.section(ImageLayout::BoardText), level));
    return page.get();
}

// A missing label gives a text of its own, so the comparison fails with a readable value instead
// of following a null pointer, and cannot pass for a label that shows "-".
QString TstDevBoard::value(const char *name) const
{
    const QLabel *label = page->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<none>");
}

QByteArray TstDevBoard::record() const
{
    // This constructor copies the bytes, so a record taken before a click keeps the old ones for
    // comparison.
    return QByteArray(reinterpret_cast<const char *>(image.data()) + ImageLayout::BoardId.offset,
                      ImageLayout::BoardId.size);
}

QByteArray TstDevBoard::textField() const
{
    return QByteArray(reinterpret_cast<const char *>(image.data()) + ImageLayout::BoardText.offset,
                      WDevBoard::TextSize);
}

void TstDevBoard::setSerial(quint16 serial)
{
    qToLittleEndian<quint16>(serial, image.section(ImageLayout::Serial).data());
}

// At level 1 the MAC address is shown as stored, ending in AA:BB, not in the 02:D2 that serial
// number 7 gives at level 12.
void TstDevBoard::showsTheBoard()
{
    open(1);
    QCOMPARE(value("model"), QStringLiteral("R-740"));
    QCOMPARE(value("mac"), QStringLiteral("00:50:C2:B6:AA:BB"));
    QCOMPARE(value("dsp"), QStringLiteral("3.4.2"));
    QCOMPARE(value("dspChip"), QStringLiteral("0x1F"));
    QCOMPARE(value("dspDie"), QStringLiteral("0x0A110B220C330D44"));
    QCOMPARE(value("mcu"), QStringLiteral("3.4.2"));
    // The words are 0x11223344 and 0x55667788; the third in the image, 0x99AABBCC, is left out.
    QCOMPARE(value("mcuUid"), QStringLiteral("0x1122334455667788")); // two words, not three
    QCOMPARE(value("serial"), QStringLiteral("0007"));
    QCOMPARE(value("date"), QStringLiteral("09.07.2023"));
    auto *editor = page->findChild<QPlainTextEdit *>();
    QCOMPARE(editor->toPlainText(), u("Щит 7"));
    QVERIFY(editor->isReadOnly());
    page->findChild<QCheckBox *>()->setChecked(true);
    QVERIFY(!editor->isReadOnly());
    QCOMPARE(page->findChild<QPushButton *>()->text(), u("Закрыть"));
}

// After a fixed 00:50:C2:B6 the address ends in the serial number plus 715, high byte first: 1
// gives 716, 0x02CC; 7 gives 722, 0x02D2; 10000 gives 10715, 0x29DB.
void TstDevBoard::macFollowsTheSerialNumber_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("edited"); // 0: left as shown
    QTest::addColumn<int>("saved");
    QTest::addColumn<QString>("mac");
    QTest::newRow("1") << 12 << 1 << 0 << 1 << "00:50:C2:B6:02:CC";
    QTest::newRow("7") << 12 << 7 << 0 << 7 << "00:50:C2:B6:02:D2";
    QTest::newRow("10000") << 12 << 10000 << 0 << 10000 << "00:50:C2:B6:29:DB";
    // The default serial number 0 shows (and is saved) as 1, with its MAC address.
    QTest::newRow("0 at level 3") << 3 << 0 << 0 << 1 << "00:50:C2:B6:02:CC";
    QTest::newRow("edited at level 3") << 3 << 7 << 10000 << 10000 << "00:50:C2:B6:29:DB";
}

void TstDevBoard::macFollowsTheSerialNumber()
{
    QFETCH(int, level);
    QFETCH(int, stored);
    QFETCH(int, edited);
    QFETCH(int, saved);
    QFETCH(QString, mac);
    setSerial(quint16(stored));
    open(level);
    auto *spin = page->findChild<QSpinBox *>();
    if (edited)
        spin->setValue(edited);
    QCOMPARE(spin->value(), saved);
    QCOMPARE(value("mac"), mac);
    page->findChild<QDateEdit *>()->setDate(QDate(2024, 2, 29));

    auto *button = page->findChild<QPushButton *>();
    QCOMPARE(button->text(), u("Сохранить"));
    QSignalSpy closed(page.get(), SIGNAL(sgClose(int)));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    const QByteArray macBytes = QByteArray::fromHex(mac.remove(QLatin1Char(':')).toLatin1());
    QByteArray expected = macBytes;
    // Unlike the address, the serial number and the year go low byte first: 10000 is 0x2710,
    // stored as 0x10, 0x27, and 2024 is 0x07E8.
    expected.append(char(saved & 0xFF)).append(char(saved >> 8));
    expected.append(char(0xE8)).append(char(0x07)).append(char(2)).append(char(29));
    QCOMPARE(record(), expected);
}

void TstDevBoard::otherLevelsStoreOnlyTheDescription_data()
{
    QTest::addColumn<int>("level");
    for (int level : {1, 2, 4, 11})
        QTest::newRow(qPrintable(QString::number(level))) << level;
}

// A click at these levels must leave the board record as it was, so the stored address ending in
// AA:BB is not replaced by one computed from the serial number.
void TstDevBoard::otherLevelsStoreOnlyTheDescription()
{
    QFETCH(int, level);
    const QByteArray before = record();
    const QByteArray text = textField();
    open(level);
    // The page is not shown here, so isVisible() would be false for any child and prove nothing.
    QVERIFY(page->findChild<QSpinBox *>()->isHidden());
    QTest::mouseClick(page->findChild<QPushButton *>(), Qt::LeftButton);
    QCOMPARE(record(), before);
    // The description is written again: the same text with new filler.
    QCOMPARE(FieldToString(textField().constData(), WDevBoard::TextSize), u("Щит 7"));
    QVERIFY(textField() != text);
}

void TstDevBoard::anotherControllerShowsAndStoresNothing()
{
    // Level 12 otherwise stores the record too, so an unchanged image is down to this byte, 0x06
    // in place of 0x05.
    image.section(ImageLayout::Ident).data()[1] = 0x06;
    const QByteArray before(reinterpret_cast<const char *>(image.data()), TConfigImage::Size);
    open(12);
    QCOMPARE(value("model"), QStringLiteral("-"));
    QCOMPARE(value("mac"), QStringLiteral("00:00:00:00:00:00"));
    QCOMPARE(value("mcuUid"), QStringLiteral("-"));
    QCOMPARE(page->findChild<QPlainTextEdit *>()->toPlainText(), QString());
    QCOMPARE(page->findChild<QSpinBox *>()->value(), 1);
    QCOMPARE(page->findChild<QDateEdit *>()->date(), QDate::currentDate());
    QSignalSpy closed(page.get(), SIGNAL(sgClose(int)));
    QTest::mouseClick(page->findChild<QPushButton *>(), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    // The whole image is compared: neither the serial number 1 nor today's date, both on show, may
    // reach it.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(image.data()), TConfigImage::Size), before);
}

// The field takes 512 bytes of UTF-8 and the cut falls between characters. 256 two-byte letters
// fill it; after 511 letters a two-byte one would end at 513, and after 510 a four-byte one at
// 514, so each is dropped whole.
void TstDevBoard::descriptionIsCutToItsField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    const QString latin(600, QLatin1Char('a'));
    const QString cyrillic(300, QChar(0x0416));
    const QString smile = QString::fromUcs4(U"\U0001F600"); // four bytes, two UTF-16 units
    QTest::newRow("600 Latin letters") << latin << latin.left(512);
    QTest::newRow("300 Cyrillic letters") << cyrillic << cyrillic.left(256);
    QTest::newRow("a character across the end")
        << latin.left(511) + QChar(0x0416) << latin.left(511);
    QTest::newRow("a four-byte character across the end")
        << latin.left(510) + smile << latin.left(510);
    QTest::newRow("exactly 512 bytes") << latin.left(508) + smile << latin.left(508) + smile;
}

void TstDevBoard::descriptionIsCutToItsField()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    open(1);
    auto *editor = page->findChild<QPlainTextEdit *>();
    editor->setPlainText(typed);
    QCOMPARE(editor->toPlainText(), kept);
    QTest::mouseClick(page->findChild<QPushButton *>(), Qt::LeftButton);
    QCOMPARE(FieldToString(textField().constData(), WDevBoard::TextSize), kept);
}

// The text starts at the full 512 characters. Two more at position 3 make 514, so the cut takes
// the last two, y and z, and leaves 3 + 2 + 507 = 512. The cursor stays behind the insertion, at
// 5.
void TstDevBoard::cutKeepsTheCursor()
{
    open(1);
    auto *editor = page->findChild<QPlainTextEdit *>();
    editor->setPlainText(QString(510, QLatin1Char('a')) + QStringLiteral("yz"));
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(3);
    editor->setTextCursor(cursor);
    editor->insertPlainText(QStringLiteral("bc"));
    QCOMPARE(editor->toPlainText(), QStringLiteral("aaabc") + QString(507, QLatin1Char('a')));
    QCOMPARE(editor->textCursor().position(), 5);
}

// No button is clicked: building the page at level 0 is what writes into the blank image.
void TstDevBoard::levelZeroWritesTheDefaults()
{
    image = TConfigImage();
    open(0);
    const uchar *id = image.section(ImageLayout::Ident).data();
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(id), 4), QByteArray("\x00\x05\x42\x03", 4));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(id) + 28, 2), QByteArray("\x42\x03", 2));
    const QDate today = QDate::currentDate();
    // The last two address bytes and the serial number stay zero here; level 3 would show that
    // serial number as 1.
    QByteArray expected("\x00\x50\xC2\xB6\x00\x00\x00\x00", 8);
    expected.append(char(today.year() & 0xFF)).append(char(today.year() >> 8));
    expected.append(char(today.month())).append(char(today.day()));
    QCOMPARE(record(), expected);
    QCOMPARE(textField().at(0), '\0');
}

void TstDevBoard::keepsItsFrame_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("1") << 1;
    QTest::newRow("12") << 12;
}

// 410 x 385 with the fonts of a Linux desktop, no text cut, and the
// description as wide as the grid above it (it grew to about 495 pixels, with
// the description narrower than the grid).
void TstDevBoard::keepsItsFrame()
{
    QFETCH(int, level);
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    open(level);
    area.addSubWindow(page.get());
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QCOMPARE(page->size(), QSize(410, 385));
    auto *editor = page->findChild<QPlainTextEdit *>();
    QWidget *grid = page->findChild<QLabel *>(QStringLiteral("model"))->parentWidget();
    QCOMPARE(editor->width(), grid->width());
    QCOMPARE(editor->x(), grid->x());
    for (QWidget *widget : page->findChildren<QWidget *>()) {
        if (widget->isVisible())
            QVERIFY2(TTextFit::lack(widget) == 0, qPrintable(widget->objectName()));
    }
    // Adding the page made it a descendant of the area. Taking it out keeps the area from
    // deleting, at the end of this scope, a page that the unique_ptr owns.
    area.removeSubWindow(page.get());
}

void TstDevBoard::valuesStandApartFromTheirCaptions_data()
{
    addDesktopFontRows();
}

// A value's text starts at least a space after its caption's, where the
// caption's column is no wider than its text.
void TstDevBoard::valuesStandApartFromTheirCaptions()
{
    QFETCH(int, points);
    // Made before open(), so the page is built while it exists, and named, so it lasts until the
    // test ends.
    const DesktopFont font(points);
    open(1);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    auto *grid = qobject_cast<QGridLayout *>(
        page->findChild<QLabel *>(QStringLiteral("model"))->parentWidget()->layout());
    QVERIFY(grid);
    int pairs = 0;
    for (const char *name : {"model", "mac", "serial", "date", "dsp", "mcu"}) {
        auto *value = page->findChild<QLabel *>(QLatin1String(name));
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(grid->indexOf(value), &row, &column, &rowSpan, &columnSpan);
        auto *caption = qobject_cast<QLabel *>(grid->itemAtPosition(row, column - 1)->widget());
        QVERIFY(caption);
        const QFontMetrics metrics = caption->fontMetrics();
        // Where the caption's text ends, not its label, which may be wider. Both positions count
        // from the same parent, so their difference is the gap seen between the texts.
        const int captionEnd = caption->x() + caption->contentsMargins().left()
            + metrics.horizontalAdvance(caption->text());
        const int valueStart = value->x() + value->contentsMargins().left();
        QVERIFY2(valueStart - captionEnd >= metrics.horizontalAdvance(QLatin1Char(' ')),
                 qPrintable(caption->text() + QStringLiteral(" %1 px").arg(valueStart - captionEnd)));
        ++pairs;
    }
    QCOMPARE(pairs, 6);
}

QTEST_MAIN(TstDevBoard)
#include "tst_devboard.moc"
