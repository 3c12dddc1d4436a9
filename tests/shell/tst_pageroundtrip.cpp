// What the program saved comes back: every registered editor kind, opened on
// the program's own output and saved unchanged at the same level, writes the
// same bytes again. The output is a new configuration, and one with typical
// edits made through the controls at that level. Only what a row declares it
// rewrites by design may differ.

#include "pagerig.h"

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

// The page shown as the tab of that text, or null.
QWidget *tab(QWidget *window, const QString &text)
{
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == text)
                return tabs->widget(i);
        }
    }
    return nullptr;
}

template<class Control>
Control *control(QWidget *page, const char *key)
{
    return page ? page->findChild<Control *>(QLatin1String(key)) : nullptr;
}

// What a user does on one window: the controls found by tab and object name.
struct Step
{
    QString what; // for the messages
    int id;
    std::function<bool(QWidget *window, int level)> act; // false: a control was not found
};

bool choose(QWidget *page, const char *key, int value)
{
    auto *box = control<QComboBox>(page, key);
    const int row = box ? box->findData(value) : -1;
    if (row < 0)
        return false;
    box->setCurrentIndex(row);
    return true;
}

bool type(QWidget *page, const char *key, const QString &text)
{
    auto *edit = control<QLineEdit>(page, key);
    if (edit)
        edit->setText(text);
    return edit;
}

bool set(QWidget *page, const char *key, int value)
{
    auto *spin = control<QSpinBox>(page, key);
    if (spin)
        spin->setValue(value);
    return spin;
}

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

enum : int {
    DnsManual = 0,
    DnsAutomatic = 1,
    AddrStatic = 0,
    ModeClient = 0,
    RadioDm = 4,
    RadioApx = 5,
};

// The typical edits: a radio port's server by host name and the other's by
// address, each on another interface type, at level 12 a DHCP client port;
// an IP radio channel with a static address as a client of a named server,
// and a service channel with a static address.
QList<Step> typicalEdits()
{
    const QString net = u("Сеть");
    return {
        {QStringLiteral("port 0, DM, a host name"), makePageId(PageRadio, 0),
         [net](QWidget *window, int) {
             return choose(tab(window, u("Режим")), "comboType", RadioDm)
                 && choose(tab(window, net), "comboDns", DnsAutomatic)
                 && type(tab(window, net), "editAddrDst", QStringLiteral("dispatch"))
                 && set(tab(window, net), "spinPortDst", 30552);
         }},
        {QStringLiteral("port 1, APX, an address"), makePageId(PageRadio, 1),
         [net](QWidget *window, int level) {
             return choose(tab(window, u("Режим")), "comboType", RadioApx)
                 && choose(tab(window, net), "comboDns", DnsManual)
                 && type(tab(window, net), "editAddrDst", QStringLiteral("10.20.30.40"))
                 && set(tab(window, net), "spinPortDst", 30553)
                 && (level != 12 || set(tab(window, QStringLiteral("DHCP")), "spinPort", 100));
         }},
        {QStringLiteral("channel 1, static, client of a name"), makePageId(PageNetCh, 0),
         [net](QWidget *window, int) {
             QWidget *page = tab(window, net);
             return choose(page, "comboDhcp", AddrStatic)
                 && type(page, "editIpAddr", QStringLiteral("10.1.2.3"))
                 && type(page, "editIpMask", QStringLiteral("255.255.0.0"))
                 && type(page, "editIpGate", QStringLiteral("10.1.0.1"))
                 && choose(page, "comboMode", ModeClient) && choose(page, "comboDns", DnsAutomatic)
                 && type(page, "editAddrDst", QStringLiteral("server"))
                 && set(page, "spinPortDst", 30600);
         }},
        {QStringLiteral("service channel, static"), makePageId(PageNetCh, 8),
         [net](QWidget *window, int) {
             QWidget *page = tab(window, net);
             return choose(page, "comboDhcp", AddrStatic)
                 && type(page, "editIpAddr", QStringLiteral("10.1.2.8"));
         }},
    };
}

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
    // Shown and saved unchanged, or after a step; false when it stayed open.
    bool save(int id, int level, Image &image, const Step *step = nullptr);
    // The program's output at a level: a new configuration, with the edits.
    QByteArray edited(int level);

    QByteArray fresh;
    QMap<int, QByteArray> editedAt;
    QString failure;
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

bool TstPageRoundTrip::save(int id, int level, Image &image, const Step *step)
{
    refusals = 0;
    QPointer<WWinSub> page = show(id, level, image);
    if (!page) {
        failure = QStringLiteral("nothing opens");
        return false;
    }
    if (step && !step->act(page, level)) {
        failure = QStringLiteral("a control was not found");
        delete page.data();
        return false;
    }
    bool closed = false;
    connect(page, &WWinSub::sgClose, this, [&closed] { closed = true; });
    QMetaObject::invokeMethod(page, "slSave");
    delete page.data();
    failure = refusals ? QStringLiteral("the save was refused") : QString();
    return closed && refusals == 0 && image.guardsIntact();
}

QByteArray TstPageRoundTrip::edited(int level)
{
    if (!editedAt.contains(level)) {
        Image image(fresh);
        for (const Step &step : typicalEdits()) {
            if (!save(step.id, level, image, &step)) {
                qWarning("%s at level %d: %s", qPrintable(step.what), level, qPrintable(failure));
                return QByteArray();
            }
        }
        editedAt.insert(level, image.content());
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
    for (const TPageRow *row : pages.rows()) {
        if (!row->isEditor() || !row->maker)
            continue;
        for (int index = 0; index < row->instanceCount; ++index) {
            const int id = makePageId(row->kind, index);
            for (int level : Levels) {
                for (bool withEdits : {false, true}) {
                    QTest::newRow(qPrintable(
                        kindName(id) + QStringLiteral(" level %1 ").arg(level)
                        + (withEdits ? QStringLiteral("edited") : QStringLiteral("new"))))
                        << id << level << withEdits;
                }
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
