/*
 * Runs the connection dialog modally on a TLinkConfig record and checks what it shows, what it
 * accepts and which bytes it writes back. exec() blocks, so a test first queues its actions on a
 * zero timer; they run inside the dialog's event loop through Form, press a button, and the test
 * then compares the record. Confirming writes to the record, while closing or a refused
 * confirmation leaves it untouched. The last test takes the same path through the main window,
 * where the accepted record goes on to the link and connects or disconnects it.
 */
#include "formrow.h"

#include "emuusb.h"
#include "link/tbytes.h"
#include "link/tdevlink.h"
#include "link/tlinkconfig.h"
#include "shell/clogedit.h"
#include "shell/px920.h"
#include "kit/tipaddredit.h"
#include "shell/wdevconnect.h"

#include <QAction>
#include <QApplication>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <functional>

namespace {

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// A raw copy of the whole record, so that a comparison catches a change in fields a test does not
// name. Offsets into it follow the struct layout: the kind is byte 0 and devAddr starts at byte 8.
QByteArray bytesOf(const TLinkConfig &config)
{
    return QByteArray(reinterpret_cast<const char *>(&config), sizeof config);
}

// The dialog's controls, found by their row labels.
struct Form
{
    // Looks up the controls once, including those hidden for the current kind. The pointers are
    // borrowed from the dialog, so a Form must not be used after the dialog is deleted. A changed
    // row label in the dialog has to be changed here too.
    explicit Form(WDevConnect *dialog)
        : dialog(dialog)
        , kind(controlFor<QComboBox>(dialog, utf8("Тип соединения с контроллером:")))
        , iface(controlFor<QComboBox>(dialog, utf8("Адрес сетевого интерфейса:")))
        , method(controlFor<QComboBox>(dialog, utf8("Метод адресации")))
        , dev(controlFor<TIpAddrEdit>(dialog, utf8("Сетевой адрес контроллера:")))
        , port(controlFor<QSpinBox>(dialog, utf8("TCP порт контроллера, 1025..65535")))
        , user(controlFor<QLineEdit>(dialog, utf8("Имя")))
        , show(controlFor<QCheckBox>(dialog, utf8("Показать пароль")))
        , password(controlFor<QLineEdit>(dialog, utf8("Установить пароль")))
    {
    }

    void click(const char *text) { clickButton(dialog, text); }

    WDevConnect *dialog;
    QComboBox *kind;
    QComboBox *iface;
    QComboBox *method;
    TIpAddrEdit *dev;
    QSpinBox *port;
    QLineEdit *user;
    QCheckBox *show;
    QLineEdit *password;
};

// Answers the next connection dialog from inside its exec: act works in it and
// closes it (a failed check inside act leaves it open: it is then rejected).
void answerNextDialog(const std::function<void(Form &)> &act)
{
    // Needs to be queued before exec() is called, because the timer fires only once an event loop
    // runs. The lambda holds its own copy of act, since this function has returned by then.
    QTimer::singleShot(0, [act] {
        QPointer<WDevConnect> dialog
            = qobject_cast<WDevConnect *>(QApplication::activeModalWidget());
        // The check macros return only from the function they stand in, here the lambda, and do
        // not stop the test that queued it.
        QVERIFY(dialog);
        Form form(dialog);
        act(form);
        // The guarded pointer covers a dialog already deleted by act. Without the reject, a failed
        // check would leave exec() waiting for good.
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
}

// Runs the dialog modally on the record; returns exec's result. The dialog
// must be gone afterwards.
int runDialog(TLinkConfig *config, const std::function<void(Form &)> &act)
{
    // Allocated on the heap with no parent, and no delete follows: the dialog is expected to
    // delete itself when it closes.
    QPointer<WDevConnect> dialog = new WDevConnect(nullptr, config);
    answerNextDialog(act);
    const int result = dialog->exec();
    // Deferred deletions wait for an event loop, and exec() has just ended its own, so they are
    // delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (dialog)
        qWarning("the dialog outlived its closing");
    // -1 is neither Accepted (1) nor Rejected (0), so a caller that compares the result fails when
    // the dialog is still alive.
    return dialog ? -1 : result;
}

TLinkConfig defaults()
{
    TLinkConfig config;
    config.setDefaults();
    return config;
}

} // namespace

class TstDevConnect : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();
    void record_data();
    void record();
    void staticAddress();
    void methodSwitchShowsTheRecord();
    void noInterface();
    void passwordMasked();
    void closeRejects();
    void mainWindowHandsTheRecordToTheLink();
};

void TstDevConnect::init()
{
    // Runs before each test and data row, so a provider replaced by one test does not reach the
    // next. The order matters: row 0 is the fallback for an unmatched local address, and row 1 is
    // 0x0AFEFE01.
    WDevConnect::setInterfaceProvider([] {
        return QStringList({QStringLiteral("192.168.0.5"), QStringLiteral("10.254.254.1")});
    });
}

void TstDevConnect::cleanupTestCase()
{
    // The provider is set on the class and not on a dialog, so it would otherwise stay in place
    // after the tests.
    WDevConnect::setInterfaceProvider({});
}

void TstDevConnect::record_data()
{
    QTest::addColumn<int>("kindIn");
    QTest::addColumn<int>("pickRow"); // -1: leave the kind as loaded
    QTest::addColumn<int>("portIn");
    QTest::addColumn<QString>("textIn"); // user and password
    QTest::addColumn<QString>("kindShown");
    QTest::addColumn<int>("kindOut");
    QTest::addColumn<int>("portOut");
    QTest::addColumn<QString>("textOut");

    const QString longText = QStringLiteral("abcdefghijklmnopqrst");
    const QString cut = longText.left(16);
    QTest::newRow("usb kept") << 1 << -1 << 30100 << "u"
                              << "USB" << 1 << 30100 << "u";
    QTest::newRow("network to usb") << 2 << 1 << 30100 << "u"
                                    << "NETWORK" << 1 << 30100 << "u";
    // Kind 5 has no row in the list: the dialog shows the first row and confirming stores 0.
    QTest::newRow("unknown kind") << 5 << -1 << 30100 << "u" << utf8("Отключено") << 0 << 30100
                                  << "u";
    // The spin box starts at 1025, so a stored port of 0 is raised to 1025 on loading and is
    // written back that way.
    QTest::newRow("port 0") << 2 << -1 << 0 << "u"
                            << "NETWORK" << 2 << 1025 << "u";
    QTest::newRow("long login") << 2 << -1 << 30100 << longText << "NETWORK" << 2 << 30100 << cut;
    // The port is hidden while the kind is 0, yet 40000 must be loaded already, because picking
    // the network row later shows and stores it.
    QTest::newRow("none to network")
        << 0 << 2 << 40000 << "u" << utf8("Отключено") << 2 << 40000 << "u";
}

void TstDevConnect::record()
{
    QFETCH(int, kindIn);
    QFETCH(int, pickRow);
    QFETCH(int, portIn);
    QFETCH(QString, textIn);
    QFETCH(QString, kindShown);
    QFETCH(int, kindOut);
    QFETCH(int, portOut);
    QFETCH(QString, textOut);

    TLinkConfig config = defaults();
    config.kind = quint8(kindIn);
    config.tcpPort = quint16(portIn);
    StringToField(textIn, config.user, LinkTextField);
    StringToField(textIn, config.password, LinkTextField);
    // Taken after the fields are filled, so that it holds exactly what the dialog is given.
    const TLinkConfig before = config;

    const int result = runDialog(&config, [&](Form &form) {
        QCOMPARE(form.kind->currentText(), kindShown);
        QCOMPARE(form.port->isVisible(), kindIn == LinkNet);
        if (kindIn == LinkNet) {
            QCOMPARE(form.port->value(), portOut);
            QCOMPARE(form.user->text(), textOut);
            QCOMPARE(form.password->text(), textOut);
        }
        if (pickRow >= 0)
            form.kind->setCurrentIndex(pickRow);
        // The network controls follow the chosen kind at once, before anything is confirmed.
        QCOMPARE(form.port->isVisible(), kindOut == LinkNet);
        form.click("Ввод");
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(int(config.kind), kindOut);

    // For the other kinds the network fields must survive, so that going back to the network later
    // finds the old settings.
    if (kindOut != LinkNet) {
        // Only the kind byte is written.
        QCOMPARE(bytesOf(config).mid(1), bytesOf(before).mid(1));
        return;
    }
    QCOMPARE(int(config.tcpPort), portOut);
    QCOMPARE(FieldToString(config.user, LinkTextField), textOut);
    QCOMPARE(FieldToString(config.password, LinkTextField), textOut);
    QCOMPARE(config.localAddr, 0xC0A80005u); // no match: the first interface
    // Method 1 addresses the controller by name, so the name is written and devAddr keeps its old
    // value.
    QCOMPARE(int(config.method), 1);
    QCOMPARE(FieldToString(config.devName, LinkTextField), QStringLiteral("R740-0000"));
    QCOMPARE(config.devAddr, before.devAddr);
}

void TstDevConnect::staticAddress()
{
    TLinkConfig config = defaults();
    config.kind = LinkNet;
    config.method = 0;
    config.localAddr = 0x0AFEFE01; // the second interface
    const TLinkConfig before = config;

    const int result = runDialog(&config, [&](Form &form) {
        QCOMPARE(form.iface->currentIndex(), 1);
        // The list rows run opposite to the stored values: method 0 is row 1, and method 1 is row
        // 0.
        QCOMPARE(form.method->currentText(), utf8("Вручную (Статический)"));
        QCOMPARE(form.dev->text(), QStringLiteral("10.254.254.10"));

        // An invalid address keeps the dialog open, the typed values and the record.
        form.iface->setCurrentIndex(0);
        form.dev->setText(QStringLiteral("10.254.300.20"));
        form.user->setText(QStringLiteral("operator"));
        form.click("Ввод");
        QVERIFY(form.dialog->isVisible());
        QCOMPARE(form.dev->text(), QStringLiteral("10.254.300.20"));
        QCOMPARE(form.user->text(), QStringLiteral("operator"));
        // The record is captured by reference, so it is inspected while the dialog is still open.
        // The changed interface and user must not be in it yet: the address is checked before
        // anything is written.
        QCOMPARE(bytesOf(config), bytesOf(before));

        form.dev->setText(QStringLiteral("10.254.254.20"));
        form.click("Ввод");
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(config.devAddr, 0x0AFEFE14u);
    QCOMPARE(config.localAddr, 0xC0A80005u);
    QCOMPARE(FieldToString(config.user, LinkTextField), QStringLiteral("operator"));
    // By address: the name field keeps its bytes.
    QCOMPARE(QByteArray(config.devName, LinkTextField), QByteArray(before.devName, LinkTextField));
    // Stored little-endian: the last dotted part first.
    QCOMPARE(bytesOf(config).mid(8, 4), QByteArray("\x14\xFE\xFE\x0A", 4));
}

void TstDevConnect::methodSwitchShowsTheRecord()
{
    TLinkConfig config = defaults();
    config.kind = LinkNet;
    StringToField(QStringLiteral("ctrl-7"), config.devName, LinkTextField);

    const int result = runDialog(&config, [&](Form &form) {
        QCOMPARE(form.dev->type(), IpAddrName);
        QCOMPARE(form.dev->text(), QStringLiteral("ctrl-7"));
        // Row 1 is the static method, so the edit turns to the address from the record, 0x0AFEFE0A
        // or 10.254.254.10.
        form.method->setCurrentIndex(1);
        QCOMPARE(form.dev->text(), QStringLiteral("10.254.254.10"));
        form.dev->setText(QStringLiteral("1.2.3.4"));
        form.method->setCurrentIndex(0);
        form.dev->setText(QStringLiteral("typed"));
        form.method->setCurrentIndex(1);
        QCOMPARE(form.dev->text(), QStringLiteral("10.254.254.10"));
        form.method->setCurrentIndex(0);
        QCOMPARE(form.dev->text(), QStringLiteral("ctrl-7"));
        form.dev->setText(QStringLiteral("ctrl-8"));
        form.click("Ввод");
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(FieldToString(config.devName, LinkTextField), QStringLiteral("ctrl-8"));
    // Confirmed by name, so the address typed on the way has left no trace.
    QCOMPARE(config.devAddr, 0x0AFEFE0Au);
}

void TstDevConnect::noInterface()
{
    WDevConnect::setInterfaceProvider({});
    // The loopback address is no use for reaching a controller over the network and must not be
    // offered.
    QVERIFY(!WDevConnect::localInterfaces().contains(QStringLiteral("127.0.0.1")));

    WDevConnect::setInterfaceProvider([] { return QStringList(); });
    TLinkConfig config = defaults();
    config.kind = LinkNet;
    const TLinkConfig before = config;
    const int result = runDialog(&config, [&](Form &form) {
        form.click("Ввод");
        QVERIFY(form.dialog->isVisible()); // the network cannot be confirmed
        // Row 1 is USB, which needs no local interface, so the same dialog can now be confirmed.
        form.kind->setCurrentIndex(1);
        form.click("Ввод");
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(int(config.kind), int(LinkUsb));
    QCOMPARE(bytesOf(config).mid(1), bytesOf(before).mid(1));
}

void TstDevConnect::passwordMasked()
{
    TLinkConfig config = defaults();
    config.kind = LinkNet;
    // The result is not needed here; the dialog still has to be closed for exec() to return.
    runDialog(&config, [&](Form &form) {
        QCOMPARE(form.password->echoMode(), QLineEdit::Password);
        form.show->setChecked(true);
        QCOMPARE(form.password->echoMode(), QLineEdit::Normal);
        form.show->setChecked(false);
        QCOMPARE(form.password->echoMode(), QLineEdit::Password);
        form.click("Закрыть");
    });
}

void TstDevConnect::closeRejects()
{
    TLinkConfig config = defaults();
    const TLinkConfig before = config;
    const int result = runDialog(&config, [&](Form &form) {
        QVERIFY(form.dialog->windowTitle() == utf8("PX-920, Соединение с контроллером"));
        QVERIFY(form.dialog->width() >= 410);
        form.kind->setCurrentIndex(2);
        form.user->setText(QStringLiteral("other"));
        form.click("Закрыть");
    });
    QCOMPARE(result, int(QDialog::Rejected));
    // The edits above lived in the controls only, so even the kind byte is unchanged.
    QCOMPARE(bytesOf(config), bytesOf(before));
}

void TstDevConnect::mainWindowHandsTheRecordToTheLink()
{
    EmuUsb::reset();
    // The emulated controller is plugged in before the main window exists, so the link can find it
    // once USB is chosen.
    EmuUsb::plugController();
    PX920 w;
    TDevLink *link = w.devLink();
    QAction *connectAct = nullptr;
    for (QAction *action : w.findChildren<QAction *>()) {
        // The action is found by its full text, with the ampersand that marks its shortcut letter.
        if (action->text() == utf8("&Соединение с контроллером"))
            connectAct = action;
    }
    QVERIFY(connectAct);
    TLinkConfig before;
    link->getConfig(&before);

    // Closed: whatever the dialog wrote stays in its copy.
    answerNextDialog([](Form &form) {
        form.kind->setCurrentIndex(1);
        form.click("Закрыть");
    });
    // Blocks until the queued answer has closed the dialog, so the record can be read right after
    // it.
    connectAct->trigger();
    TLinkConfig now;
    link->getConfig(&now);
    QCOMPARE(bytesOf(now), bytesOf(before));

    answerNextDialog([](Form &form) {
        form.kind->setCurrentIndex(1);
        form.click("Ввод");
    });
    connectAct->trigger();
    link->getConfig(&now);
    QCOMPARE(int(now.kind), int(LinkUsb));
    // Connecting takes time after the dialog has closed, so the check is repeated for up to 8
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(link->isConnected(), 8000);

    answerNextDialog([](Form &form) {
        form.kind->setCurrentIndex(0);
        form.click("Ввод");
    });
    connectAct->trigger();
    // Disconnecting, by contrast, must be complete when trigger() returns.
    QVERIFY(!link->isConnected());
    link->getConfig(&now);
    QCOMPARE(int(now.kind), int(LinkNone));
    // The newest log entry is the first line. Only its end is compared, so text in front of the
    // message does not matter.
    const QString top = w.logEdit()->toPlainText().section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(top.endsWith(utf8("Контроллер отключен от программы")), qPrintable(top));
}

QTEST_MAIN(TstDevConnect)
#include "tst_wdevconnect.moc"
