/*
 * Drives the main window through its network pages and checks the configuration bytes each one
 * leaves behind. One test walks a table of page kinds: it installs a prepared image, opens the
 * page by id, checks what the controls show, presses the save button and compares the bytes the
 * window then holds. The other works on a bare buffer, letting the window fill in defaults and
 * checking the same sections. Both take every position from ImageLayout, so the tests and the
 * pages must agree on that layout.
 */
#include "tests/shell/formrow.h"

#include "pages/network/wdevmac.h"
#include "pages/network/wdevnetarp.h"
#include "pages/network/wdevnetch.h"
#include "pages/network/wdevnetdhcp.h"
#include "pages/network/wdevnetmux.h"
#include "pages/network/wdevphy.h"
#include "shell/px920.h"
#include "kit/tconfigimage.h"
#include "kit/tpagekind.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>
#include <QtEndian>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// An image with a value of its own in each field the network windows show.
std::unique_ptr<TConfigImage> sampleImage()
{
    auto image = std::make_unique<TConfigImage>();
    uchar *bytes = image->data();
    qToLittleEndian<quint16>(300, bytes + ImageLayout::Net.offset);
    // Copies four characters without a terminator, so the name ends only if the byte after it
    // already ends it.
    std::memcpy(bytes + ImageLayout::NetName.offset, "gw-1", 4);
    qToLittleEndian<quint16>(31007, bytes + ImageLayout::Serial.offset);
    std::memset(bytes + ImageLayout::Mux.offset, 2, 8);
    bytes[ImageLayout::Mux.offset + 5] = 1;
    // The sixth 32-bit word of the section. Its top bit is set, so the value also exceeds a signed
    // 32-bit integer.
    qToLittleEndian<quint32>(0x8000ABCD, bytes + ImageLayout::Mac.offset + 20);
    qToLittleEndian<quint16>(0x1234, bytes + ImageLayout::Phy.offset + 6);
    bytes[ImageLayout::NetChannel.offset] = 1; // IP channel 1 in the network
    return image;
}

// Returns a copy taken from the main window's image, not from the page, so it can be read after
// the page has closed.
QByteArray bytesAt(const PX920 *w, int offset, int size)
{
    return QByteArray(reinterpret_cast<const char *>(w->configData() + offset), size);
}

} // namespace

class TstNetPages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pageTableOpensEachKind_data();
    void pageTableOpensEachKind();
    void newConfigurationHoldsTheDefaults();

private:
    // Becomes null if the window is destroyed early, which makes the delete in cleanup() harmless.
    QPointer<PX920> w;
};

// Qt Test calls this before every data row too, so no row sees the level, image or pages of
// another.
void TstNetPages::init()
{
    w = new PX920;
}

void TstNetPages::cleanup()
{
    delete w.data();
    // Objects released with deleteLater() would otherwise wait for an event loop; this destroys
    // them before the next row starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TstNetPages::pageTableOpensEachKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("title");
    QTest::newRow("ARP") << int(PageNetArp) << 12 << utf8("Сеть - ARP");
    QTest::newRow("network name") << int(PageNetName) << 1 << utf8("Сеть - Сетевое имя");
    QTest::newRow("multiplexer") << int(PageNetMux) << 1
                                 << utf8("Сеть - IP Радио - Коммутатор");
    QTest::newRow("MAC") << int(PageMac) << 12 << utf8("Сеть - MAC");
    QTest::newRow("PHY") << int(PagePhy) << 1 << utf8("Сеть - Драйвер");
    QTest::newRow("IP channel") << int(PageNetCh) << 1 << utf8("Сеть - IP Радио - IP Канал 1");
}

// Each window opens on its section of the held image and saves into it.
void TstNetPages::pageTableOpensEachKind()
{
    QFETCH(int, kind);
    QFETCH(int, level);
    QFETCH(QString, title);
    w->setServiceLevel(level);
    w->installConfig(sampleImage());
    const int id = makePageId(kind);
    w->slWinOpen(id);
    // Gives the page already open under this id, or null if there is none; the last check of the
    // test relies on that null.
    WWinSub *page = w->openPage(id);
    QVERIFY(page);
    QCOMPARE(page->windowTitle(), title);

    switch (kind) {
    case PageNetArp: {
        QVERIFY(qobject_cast<WDevNetArp *>(page));
        auto *hold = page->findChild<QSpinBox *>();
        QCOMPARE(hold->value(), 300);
        hold->setValue(7);
        clickButton(page, "Сохранить");
        // The explicit length keeps the zero byte, at which a plain C string would end.
        QCOMPARE(bytesAt(w, ImageLayout::Net.offset, 2), QByteArray("\x07\x00", 2));
        break;
    }
    case PageNetName: {
        QVERIFY(qobject_cast<WDevNetDhcp *>(page));
        auto *name = controlFor<QLineEdit>(page, utf8("Имя контроллера в сети"));
        QCOMPARE(name->text(), QStringLiteral("gw-1"));
        // The default name carries the serial number of the held image.
        clickButton(page, "Сброс");
        clickButton(page, "Сохранить");
        QCOMPARE(TConfigImage::netName(w->configData()), QStringLiteral("R740-31007"));
        // Still 300: resetting and saving the name leaves alone the value that the ARP page edits
        // in the same section.
        QCOMPARE(bytesAt(w, ImageLayout::Net.offset, 2), QByteArray("\x2C\x01", 2));
        break;
    }
    case PageNetMux: {
        QVERIFY(qobject_cast<WDevNetMux *>(page));
        const QList<QCheckBox *> boxes = page->findChildren<QCheckBox *>();
        QCOMPARE(boxes.size(), 16);
        int checked = 0;
        // Eight bytes feed sixteen boxes, and only the 1 at byte 5 checks one; a 2 checks none.
        for (QCheckBox *box : boxes)
            checked += box->isChecked();
        QCOMPARE(checked, 1);
        clickButton(page, "Сброс");
        clickButton(page, "Сохранить");
        QCOMPARE(bytesAt(w, ImageLayout::Mux.offset, 8),
                 QByteArray("\x00\x02\x02\x02\x02\x02\x02\x02", 8));
        break;
    }
    case PageMac: {
        QVERIFY(qobject_cast<WDevMac *>(page));
        QCOMPARE(page->findChild<QLineEdit *>("RTP")->text(), QStringLiteral("8000ABCD"));
        // The text is hexadecimal and lands in the first word, C8 00 00 00, while the untouched
        // sixth word must survive the save.
        page->findChild<QLineEdit *>("FFR")->setText(QStringLiteral("C8"));
        clickButton(page, "Сохранить");
        QCOMPARE(bytesAt(w, ImageLayout::Mac.offset, 24),
                 QByteArray::fromHex("C8000000" "00000000" "00000000" "00000000" "00000000"
                                     "CDAB0080"));
        break;
    }
    case PagePhy: {
        QVERIFY(qobject_cast<WDevPhy *>(page));
        QCOMPARE(page->findChild<QTabWidget *>()->count(), 1);
        QCOMPARE(page->findChild<QLineEdit *>("SWSCR2")->text(), QStringLiteral("1234"));
        // Saved without an edit. Each four bytes are a register number and then its value, both
        // low byte first: 0A 00 34 12 is register 0x0A holding 0x1234.
        clickButton(page, "Сохранить");
        // A zero record is a straight cable, speed 0, 150 m, each with a register number.
        QCOMPARE(bytesAt(w, ImageLayout::Phy.offset, 24),
                 QByteArray::fromHex("0B000000" "0A003412" "09000000" "12000000" "11000000"
                                     "AE000000"));
        break;
    }
    case PageNetCh: {
        QVERIFY(qobject_cast<WDevNetCh *>(page));
        auto *enable = page->findChild<QComboBox *>(QStringLiteral("comboConn"));
        QCOMPARE(enable->currentText(), utf8("Разрешено"));
        // A missing text would give index -1 and clear the selection, so the wording must match
        // the combo box exactly.
        enable->setCurrentIndex(enable->findText(utf8("Запрешено")));
        clickButton(page, "Сохранить");
        QCOMPARE(bytesAt(w, ImageLayout::NetChannel.offset, 1), QByteArray(1, '\0'));
        break;
    }
    default:
        QFAIL("no such kind");
    }
    // Saving must also have closed the page, which is why the cases above read their results
    // through the main window and not through the page.
    QVERIFY(!w->openPage(id));
}

// The sections start with known contents, and the 0x5A filler is nonzero so that a default of zero
// can be told from a section nobody wrote.
void TstNetPages::newConfigurationHoldsTheDefaults()
{
    QByteArray image(TConfigImage::Size, '\0');
    // Points into the array's own storage, so what is written through it shows in the later mid()
    // and at() checks; resizing the array would invalidate it.
    uchar *bytes = reinterpret_cast<uchar *>(image.data());
    qToLittleEndian<quint16>(31007, bytes + ImageLayout::Serial.offset);
    // Whatever the MAC and PHY sections held goes.
    std::memset(bytes + ImageLayout::Mac.offset, 0x5A, size_t(ImageLayout::Mac.size + ImageLayout::Phy.size));
    const QList<int> built = w->fillDefaultConfig(bytes);
    for (int kind : {PageNetArp, PageNetName, PageNetMux, PageMac, PagePhy})
        QVERIFY(built.contains(makePageId(kind)));

    // The serial number as it stands once the pages before have run.
    const quint16 serial = qFromLittleEndian<quint16>(bytes + ImageLayout::Serial.offset);
    QCOMPARE(TConfigImage::netName(bytes), WDevNetDhcp::defaultName(serial));
    // 0x78 is 120, unlike the 300 of the sample image.
    QCOMPARE(image.mid(ImageLayout::Net.offset, 2), QByteArray("\x78\x00", 2));
    QCOMPARE(image.at(ImageLayout::Net.offset + WDevNetDhcp::OffDnsMode), '\x01');
    QCOMPARE(image.mid(ImageLayout::Mux.offset, 8), QByteArray("\x00\x02\x02\x02\x02\x02\x02\x02", 8));
    QCOMPARE(image.mid(ImageLayout::Mac.offset, 24), QByteArray(24, '\0'));
    // The same six registers in the same order as a saved zero record, now with default values: 09
    // 00 01 F8 is register 0x09 holding 0xF801.
    QCOMPARE(image.mid(ImageLayout::Phy.offset, 24),
             QByteArray::fromHex("0B000000" "0A000400" "090001F8" "12002000" "11000B01" "AE000100"));
}

// Supplies a main() with the application object that widgets need. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstNetPages)
#include "tst_netpages.moc"
