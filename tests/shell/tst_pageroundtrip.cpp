// What the program saved comes back: every registered editor kind, opened on
// the program's own output and saved unchanged at the same level, writes the
// same bytes again. The output is a new configuration, and one with typical
// edits made through the controls at that level. Only what a row declares it
// rewrites by design may differ.

#include "pagerig.h"
#include "typicaledits.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <functional>

using namespace pagerig;

namespace {

const int Levels[] = {1, 4, 7, 12};

} // namespace

class TstPageRoundTrip : public QObject, public PageRig
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void editsAreSaved_data();
    void editsAreSaved();
    void ownOutputComesBack_data();
    void ownOutputComesBack();

private:
    // The program's output at a level: a new configuration, with the edits.
    QByteArray edited(int level);

    QByteArray fresh;
    QMap<int, QByteArray> editedAt;
};

void TstPageRoundTrip::initTestCase()
{
    QVERIFY(startRig());
    fresh = newConfiguration();
}

void TstPageRoundTrip::cleanupTestCase()
{
    stopRig();
}

QByteArray TstPageRoundTrip::edited(int level)
{
    if (!editedAt.contains(level)) {
        const QByteArray bytes = withTypicalEdits(*this, fresh, level);
        if (bytes.isEmpty())
            return bytes;
        editedAt.insert(level, bytes);
    }
    return editedAt.value(level);
}

void TstPageRoundTrip::editsAreSaved_data()
{
    QTest::addColumn<int>("level");
    for (int level : Levels)
        QTest::addRow("level %d", level) << level;
}

// The edits reach the image (so that the round trip below has them to keep):
// the interface types, the server's name and address, the DHCP client port,
// the static address.
void TstPageRoundTrip::editsAreSaved()
{
    QFETCH(int, level);
    QByteArray bytes = edited(level);
    QVERIFY2(!bytes.isEmpty(), "every edit was made and saved");
    const TSection image(bytes);
    using namespace ImageLayout;
    const TSection port0 = image.sub(Radio, 0);
    const TSection port1 = image.sub(Radio, 1);
    QCOMPARE(int(port0.u8(0)), int(RadioDm));
    QCOMPARE(int(port1.u8(0)), int(RadioApx));
    const auto server = [](const TSection &port, const TSpan &record) {
        return port.sub(record.offset + RadioNet::Block.offset + RadioNet::Channel.offset
                            + Channel::TcpSocket.at(SocketRadioPort).offset,
                        Channel::TcpSocket.size);
    };
    QCOMPARE(server(port0, RadioPort::Dm).sub(4, 8).toByteArray(), QByteArray("dispatch"));
    QCOMPARE(server(port1, RadioPort::Apx).u32(0), 0x0A141E28u);
    if (level == 12) {
        const TSection udp = port1.sub(RadioPort::Apx.offset + RadioNet::Block.offset
                                           + RadioNet::Channel.offset + Channel::UdpPorts.offset,
                                       Channel::UdpPorts.size);
        QCOMPARE(int(udp.u16(2 * UdpDhcp)), 100);
    }
    const TSection channel0 = image.sub(NetChannel, 0);
    QCOMPARE(channel0.sub(Channel::Ip.offset, 4).u32(0), 0x0A010203u);
    QVERIFY(bytes != fresh);
}

void TstPageRoundTrip::ownOutputComesBack_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("withEdits");
    for (int id : editorIds()) {
        for (int level : Levels) {
            for (bool withEdits : {false, true}) {
                QTest::newRow(
                    qPrintable(kindName(id) + QStringLiteral(" level %1 ").arg(level)
                               + (withEdits ? QStringLiteral("edited") : QStringLiteral("new"))))
                    << id << level << withEdits;
            }
        }
    }
}

// Opened and saved at the same level with no change: byte for byte the same,
// but for what the row rewrites by design at that level.
void TstPageRoundTrip::ownOutputComesBack()
{
    QFETCH(int, id);
    QFETCH(int, level);
    QFETCH(bool, withEdits);
    const QByteArray before = withEdits ? edited(level) : fresh;
    QVERIFY2(!before.isEmpty(), "every edit was made and saved");
    Image image(before);
    QVERIFY2(save(id, level, image), qPrintable(failure));
    const QList<TSpan> rewritten = pages.row(pageKind(id))->rewrittenAt(pageIndex(id), level);
    const QList<int> changed = changedOutside(before, image.content(), rewritten);
    QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("changed bytes ") + listed(changed)));
}

QTEST_MAIN(TstPageRoundTrip)
#include "tst_pageroundtrip.moc"
