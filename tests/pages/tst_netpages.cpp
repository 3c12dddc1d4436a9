#include "tests/shell/formrow.h"

#include "pages/network/wdevnetarp.h"
#include "pages/network/wdevnetdhcp.h"
#include "pages/network/wdevnetmux.h"
#include "shell/px920.h"
#include "kit/tconfigimage.h"
#include "kit/tpagekind.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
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
    std::memcpy(bytes + ImageLayout::NetName.offset, "gw-1", 4);
    qToLittleEndian<quint16>(31007, bytes + ImageLayout::Serial.offset);
    std::memset(bytes + ImageLayout::Mux.offset, 2, 8);
    bytes[ImageLayout::Mux.offset + 5] = 1;
    return image;
}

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
    QPointer<PX920> w;
};

void TstNetPages::init()
{
    w = new PX920;
}

void TstNetPages::cleanup()
{
    delete w.data();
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
        QCOMPARE(bytesAt(w, ImageLayout::Net.offset, 2), QByteArray("\x2C\x01", 2));
        break;
    }
    case PageNetMux: {
        QVERIFY(qobject_cast<WDevNetMux *>(page));
        const QList<QCheckBox *> boxes = page->findChildren<QCheckBox *>();
        QCOMPARE(boxes.size(), 16);
        int checked = 0;
        for (QCheckBox *box : boxes)
            checked += box->isChecked();
        QCOMPARE(checked, 1);
        clickButton(page, "Сброс");
        clickButton(page, "Сохранить");
        QCOMPARE(bytesAt(w, ImageLayout::Mux.offset, 8),
                 QByteArray("\x00\x02\x02\x02\x02\x02\x02\x02", 8));
        break;
    }
    default:
        QFAIL("no such kind");
    }
    QVERIFY(!w->openPage(id));
}

void TstNetPages::newConfigurationHoldsTheDefaults()
{
    QByteArray image(TConfigImage::Size, '\0');
    uchar *bytes = reinterpret_cast<uchar *>(image.data());
    qToLittleEndian<quint16>(31007, bytes + ImageLayout::Serial.offset);
    const QList<int> built = w->fillDefaultConfig(bytes);
    for (int kind : {PageNetArp, PageNetName, PageNetMux})
        QVERIFY(built.contains(makePageId(kind)));

    // The serial number as it stands once the pages before have run.
    const quint16 serial = qFromLittleEndian<quint16>(bytes + ImageLayout::Serial.offset);
    QCOMPARE(TConfigImage::netName(bytes), WDevNetDhcp::defaultName(serial));
    QCOMPARE(image.mid(ImageLayout::Net.offset, 2), QByteArray("\x78\x00", 2));
    QCOMPARE(image.at(ImageLayout::Net.offset + WDevNetDhcp::OffDnsMode), '\x01');
    QCOMPARE(image.mid(ImageLayout::Mux.offset, 8), QByteArray("\x00\x02\x02\x02\x02\x02\x02\x02", 8));
}

QTEST_MAIN(TstNetPages)
#include "tst_netpages.moc"
