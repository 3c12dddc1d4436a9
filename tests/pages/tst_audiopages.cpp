// The encoder and decoder windows opened through their rows: the records each
// port and channel gets, and the "Контроль" button against the emulated
// controller.

#include "emuusb.h"
#include "workersettled.h"
#include "temumodel.h"

#include "kit/tpagekind.h"
#include "kit/tpagerow.h"
#include "kit/wwinsub.h"
#include "link/tdevlink.h"
#include "link/tlinkconfig.h"
#include "pages/audio/audiopages.h"

#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

// Spaces in the text are skipped by fromHex, so records can be written byte by byte.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The least a page needs to be built: the configuration image, a service level and perhaps a link.
// Firmware reads are refused and a device reset does nothing.
class Host : public TPageHost
{
public:
    Host(TDevLink *link, QByteArray &image, int level)
        : link(link)
        , view(image)
        , level(level)
    {
    }
    // With no parent the page is a top-level widget, so the test that opened it has to delete it.
    QWidget *parentWidget() const override { return nullptr; }
    int serviceLevel() const override { return level; }
    TDevLink *devLink() const override { return link; }
    TSection image() const override { return view; }
    bool readFirmware(TFirmware, QByteArray &) override { return false; }
    void resetDevice() override {}

private:
    TDevLink *link;
    // A view of the caller's bytes: what a page writes lands in the test's own image, which must
    // therefore outlive the page.
    TSection view;
    int level;
};

} // namespace

class TstAudioPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newConfigurationRecords_data();
    void newConfigurationRecords();
    void eachInstanceItsRecords_data();
    void eachInstanceItsRecords();
    void controlFollowsTheLink_data();
    void controlFollowsTheLink();

private:
    // The caller owns the page returned. Without a link the page is built with a null one.
    WWinSub *open(int id, int level, QByteArray &image, TDevLink *link = nullptr);

    TPageRegistry pages;
};

void TstAudioPages::initTestCase()
{
    registerAudioPages(pages);
}

WWinSub *TstAudioPages::open(int id, int level, QByteArray &image, TDevLink *link)
{
    // The host dies when this function returns, so a page may take the link and the image view
    // from it while being built but must not keep the host itself.
    Host host(link, image, level);
    // The row is found by the kind alone, while the full id also tells the maker which port or
    // channel to open.
    return pages.row(pageKind(id))->maker(host, id);
}

void TstAudioPages::newConfigurationRecords_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("codec registers") << makePageId(PageCodecReg) << 40
                                     << hex("00 00 80 01 00 02 00 65 00 66 20 04 1E 05 00 06 01 0B "
                                            "91 03 0A 07 C0 08 40 09 50 0C E0 25 06 26 80 28 4A 2A "
                                            "00 2B 00 2C");
    // Each of these records is 10 bytes long, the same as the step between ports. The four groups
    // therefore lie end to end: VOX at 3368 and 3378, loop-back VOX at 3388 and 3398, coding at
    // 3408 and 3418, loop-back coding at 3428 and 3438.
    const QByteArray encoder = hex("00 00 8F 02 02 00 21 00 19 00");
    const QByteArray backVox = hex("00 00 CD 0C 05 00 48 01 19 00");
    const QByteArray coding = hex("00 00 0C 00 01 00 00 3F 00 3F");
    const QByteArray backCoding = hex("01 00 0C 00 01 00 80 3F 80 3F");
    for (int port = 0; port < 2; ++port) {
        const QByteArray p = QByteArray::number(port);
        QTest::newRow("encoder VOX " + p) << makePageId(PageEncoder, port) << 3368 + 10 * port
                                          << encoder;
        QTest::newRow("encoder coding " + p) << makePageId(PageEncoder, port) << 3408 + 10 * port
                                             << coding;
        QTest::newRow("loop-back VOX " + p) << makePageId(PageEncoderBack, port)
                                            << 3388 + 10 * port << backVox;
        QTest::newRow("loop-back coding " + p) << makePageId(PageEncoderBack, port)
                                               << 3428 + 10 * port << backCoding;
    }
    // The decoder records follow at 3448 in steps of 6 bytes, so the last one, for n = 7, starts
    // at 3490.
    for (int n = 0; n < 8; ++n)
        QTest::newRow("decoder " + QByteArray::number(n))
            << makePageId(PageDecoder, n) << 3448 + 6 * n << hex("00 00 02 00 00 00");
}

// Built at level 0, a page writes its defaults at its own offsets.
void TstAudioPages::newConfigurationRecords()
{
    QFETCH(int, id);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    // None of the expected records contains 0x5A, so a byte the page failed to write cannot pass
    // for a default, not even where the default is zero.
    QByteArray image(ImageLayout::Image.size, '\x5A');
    QPointer<WWinSub> page = open(id, 0, image);
    QVERIFY(page);
    // The page is gone before the image is read, so the comparison sees its final state.
    delete page.data();
    QCOMPARE(image.mid(offset, bytes.size()), bytes);
}

void TstAudioPages::eachInstanceItsRecords_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("valueMs");
    // The stored byte counts units of 20 ms. Encoder port 1 holds 3 at offset 3422, which is 60
    // ms, and decoder 7 holds 8 at offset 3492, which is 160 ms.
    for (int port = 0; port < 2; ++port) {
        const QByteArray p = QByteArray::number(port);
        QTest::newRow("encoder " + p) << makePageId(PageEncoder, port) << 3408 + 10 * port + 4
                                      << 20 * (port + 2);
        QTest::newRow("loop-back " + p) << makePageId(PageEncoderBack, port)
                                        << 3428 + 10 * port + 4 << 20 * (port + 4);
    }
    for (int n = 0; n < 8; ++n)
        QTest::newRow("decoder " + QByteArray::number(n))
            << makePageId(PageDecoder, n) << 3448 + 6 * n + 2 << 20 * (n + 1);
}

// Each instance opens on its own record: the packet duration (encoders) or
// buffer time (decoders) stored there is what it shows.
void TstAudioPages::eachInstanceItsRecords()
{
    QFETCH(int, id);
    QFETCH(int, offset);
    QFETCH(int, valueMs);
    QByteArray image(ImageLayout::Image.size, '\0');
    for (int port = 0; port < 2; ++port) {
        image[3408 + 10 * port + 2] = 12; // Mu-Law 64: up to 3 frames
        image[3408 + 10 * port + 4] = char(port + 2);
        image[3428 + 10 * port + 2] = 10; // 128: 1 frame
        image[3428 + 10 * port + 4] = char(port + 4);
    }
    // The decoders get 1 to 8, all different, so a page that opened on a neighbour's record would
    // show the wrong time.
    for (int n = 0; n < 8; ++n)
        image[3448 + 6 * n + 2] = char(n + 1);
    // The loop-back records hold more than their rate allows: clamped to 20 ms.
    const int shown = pageKind(id) == PageEncoderBack ? 20 : valueMs;
    // Level 12 here, since a page built at level 0 would write its defaults over the prepared
    // records.
    std::unique_ptr<WWinSub> page(open(id, 12, image));
    auto *spin = page->findChild<QSpinBox *>(
        pageKind(id) == PageDecoder ? QStringLiteral("spinBuffer") : QStringLiteral("spinDuration"));
    QVERIFY(spin);
    QCOMPARE(spin->value(), shown);
    // Clamping is for display only: loop-back port 1 shows 20 ms while its record still holds 5.
    // Opening a page must not rewrite what is stored.
    QCOMPARE(int(image.at(offset)), valueMs / 20);
}

void TstAudioPages::controlFollowsTheLink_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("level");
    for (int kind : {int(PageEncoder), int(PageEncoderBack), int(PageDecoder)}) {
        // The level decides only whether the button can be seen. Its state has to follow the link
        // at both levels.
        for (int level : {1, 12})
            QTest::newRow(qPrintable(QStringLiteral("kind %1 level %2").arg(kind).arg(level)))
                << makePageId(kind, 1) << level;
    }
}

// Disabled and up while not connected, enabled and up once connected,
// released at every change; pressed, it sends nothing.
void TstAudioPages::controlFollowsTheLink()
{
    QFETCH(int, id);
    QFETCH(int, level);
    EmuUsb::reset();
    // Declared before the page, so that the page is destroyed first and never outlives the link it
    // was given.
    TDevLink link(nullptr, 1);
    QByteArray image(ImageLayout::Image.size, '\0');
    std::unique_ptr<WWinSub> page(open(id, level, image, &link));
    auto *control = page->findChild<QPushButton *>(QStringLiteral("buttonControl"));
    QVERIFY(control);
    QCOMPARE(control->text(), QString::fromUtf8("Контроль"));
    QVERIFY(control->isCheckable());
    QVERIFY(!control->isEnabled());
    QVERIFY(!control->isChecked());
    page->show();
    // isVisible() is false for any child of a window not yet shown, so this check has to come
    // after show().
    QCOMPARE(control->isVisible(), level == 12);

    EmuUsb::plugController();
    TLinkConfig config;
    config.setDefaults();
    config.kind = LinkUsb;
    link.setConfig(&config);
    // Waits for the button and not for the link, because the link may be connected a moment before
    // its windows have been told.
    QVERIFY(QTest::qWaitFor([&] { return control->isEnabled(); }, 8000));
    QVERIFY(link.isConnected());
    QVERIFY(!control->isChecked());
    // The identity check that follows the connect is over.
    QVERIFY(workerSettled(link));

    // Cleared only once the worker has settled, so every request found from here on would come
    // from the press, the edits or the disconnect.
    EmuUsb::model().clearLog();
    // click() does nothing on a disabled button, so this needs the connection made above. It does
    // work on a hidden one, as at level 1.
    control->click();
    QVERIFY(control->isChecked());
    // Each kind of page has its own fields, so an edit is made only where the field exists. A
    // change while the button is pressed is what might have led to a packet.
    if (auto *spin = page->findChild<QSpinBox *>(QStringLiteral("spinOnTime")))
        spin->setValue(200);
    if (auto *spin = page->findChild<QSpinBox *>(QStringLiteral("spinBuffer")))
        spin->setValue(60);
    // An absence gives nothing to wait for, so the worker gets a fixed time in which a stray
    // request would appear.
    QTest::qWait(100);
    QVERIFY(EmuUsb::model().requests().isEmpty());

    link.disconnectDevice();
    // Checked with no wait in between, so the page must have released and disabled the button by
    // the time disconnectDevice() returns.
    QVERIFY(!control->isEnabled());
    QVERIFY(!control->isChecked());
    // The log was not cleared since the press, so this also covers the forced release: it must
    // send nothing either.
    QVERIFY(EmuUsb::model().requests().isEmpty());
}

QTEST_MAIN(TstAudioPages)
#include "tst_audiopages.moc"
