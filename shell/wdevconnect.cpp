/*
 * Builds the modal form for one connection record, fills it from the record and writes it back
 * only on a successful Enter. The constructor creates the widgets, connects the slots and then
 * calls loadConfig(), which runs slMode() and slAddr() itself so that the form matches the record.
 * slMode() puts the network group into the layout or takes it out, and slAddr() switches the
 * address editor between a name and an address. slEnter() lets storeConfig() fill a copy and
 * copies that back into the caller's record, which must therefore outlive the dialog.
 */
#include "wdevconnect.h"

#include "kit/tipaddredit.h"
#include "kit/ttextfit.h"
#include "kit/wdevpage.h"
#include "link/tbytes.h"
#include "link/tlinkconfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QIcon>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPair>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const int Width = 410;
const int NameLength = 16;

// Returns a reference, so setInterfaceProvider() assigns straight into the static. The static sits
// inside the function and is built on the first call, whichever caller comes first.
std::function<QStringList()> &provider()
{
    static std::function<QStringList()> current;
    return current;
}

QStringList systemInterfaces()
{
    QStringList list;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        if (!(iface.flags() & QNetworkInterface::IsUp))
            continue;
        const QList<QNetworkAddressEntry> entries = iface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            const QHostAddress ip = entry.ip();
            // IPv6 entries are dropped, because the record keeps the local address as one 32-bit
            // number.
            if (ip.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            const QString text = ip.toString();
            // Compares this one text only; another address of the 127 range would stay in the
            // list. An interface with several IPv4 addresses gives one row for each.
            if (text != QLatin1String("127.0.0.1"))
                list << text;
        }
    }
    return list;
}

// A complete dotted address: four parts, none of them empty.
bool readIpv4(const QString &text, quint32 &value)
{
    // split() keeps empty parts, so "10..0.1" is refused here, and so is an empty text, which
    // splits into one empty part. What passes still has to satisfy parseAddress().
    const QStringList parts = text.split(QLatin1Char('.'));
    for (const QString &part : parts) {
        if (part.isEmpty())
            return false;
    }
    return TIpAddrEdit::parseAddress(text, value);
}

// The number of each pair becomes the item's data, and the slots read that instead of the row: the
// DHCP method is row 0 but has the value 1. Rows can be reordered without changing what is stored.
QComboBox *makeCombo(const QList<QPair<const char *, int>> &rows, int width)
{
    auto *combo = new QComboBox;
    combo->setFixedSize(width, 20);
    for (const auto &row : rows)
        combo->addItem(QString::fromUtf8(row.first), row.second);
    return combo;
}

QString labelText(const char *text)
{
    return QString::fromUtf8(text) + QLatin1Char(':');
}

} // namespace

QStringList WDevConnect::localInterfaces()
{
    // The first pair of brackets fetches the stored function, the second runs it.
    return provider() ? provider()() : systemInterfaces();
}

void WDevConnect::setInterfaceProvider(std::function<QStringList()> newProvider)
{
    provider() = std::move(newProvider);
}

WDevConnect::WDevConnect(QWidget *parent, TLinkConfig *linkConfig)
    : QDialog(parent)
    , config(linkConfig)
{
    setWindowTitle(QStringLiteral("PX-920, ") + tr("Соединение с контроллером"));
    setWindowIcon(QIcon(QStringLiteral(":/images/connect.png")));
    setWindowModality(Qt::ApplicationModal);
    // exec() holds this attribute back while it runs and deletes the dialog before it returns. The
    // caller has only the result code and its record afterwards and must not touch the dialog.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(Width);
    resize(Width, height());

    const QList<double> columns = {0.7, 0.3};
    // 410 * 0.3 is 123, less 2 gives controls 121 pixels wide, which fit the 0.3 column.
    const int controlWidth = int(Width * 0.3) - 2;

    QWidget *groupKind = WDevPage::createGrid(this, columns);
    cmbKind = makeCombo({{"Отключено", LinkNone}, {"USB", LinkUsb}, {"NETWORK", LinkNet}},
                        controlWidth);
    WDevPage::addRow(groupKind, labelText("Тип соединения с контроллером"), cmbKind);

    groupNet = WDevPage::createGrid(this, columns);
    cmbIface = new QComboBox;
    cmbIface->setFixedSize(controlWidth, 20);
    cmbIface->addItems(localInterfaces());
    cmbMethod
        = makeCombo({{"Автоматический (DHCP)", 1}, {"Вручную (Статический)", 0}}, controlWidth);
    editDev = new TIpAddrEdit(nullptr, IpAddrName, NameLength);
    editDev->setFixedSize(controlWidth, 20);
    // Only a first text; loadConfig() replaces it with the name from the record.
    editDev->setName(QStringLiteral("R740") + QStringLiteral("-0000"));
    spinPort = new QSpinBox;
    // setValue() clamps to this range, so a record with port 80 shows 1025, and Enter on the
    // network kind then stores 1025.
    spinPort->setRange(1025, 65535);
    // 60 pixels, or wider where the desktop's font needs it to show five
    // digits (TTextFit below).
    spinPort->setFixedSize(60, 20);
    editUser = new QLineEdit;
    editUser->setFixedSize(controlWidth, 20);
    editUser->setMaxLength(NameLength);
    chkShow = new QCheckBox;
    chkShow->setFixedSize(20, 20);
    editPassword = new QLineEdit;
    editPassword->setFixedSize(controlWidth, 20);
    editPassword->setMaxLength(NameLength);
    editPassword->setEchoMode(QLineEdit::Password);

    WDevPage::addRow(groupNet, labelText("Адрес сетевого интерфейса"), cmbIface);
    WDevPage::addRow(groupNet, QString::fromUtf8("Метод адресации"), cmbMethod);
    WDevPage::addRow(groupNet, labelText("Сетевой адрес контроллера"), editDev);
    WDevPage::addRow(groupNet,
                     QStringLiteral("TCP ") + QString::fromUtf8("порт контроллера")
                         + QStringLiteral(", 1025..65535"),
                     spinPort);
    WDevPage::addRow(groupNet, QString::fromUtf8("Имя"), editUser);
    WDevPage::addRow(groupNet, QString::fromUtf8("Показать пароль"), chkShow);
    WDevPage::addRow(groupNet, QString::fromUtf8("Установить пароль"), editPassword);
    // The group is a child of the dialog but not yet in its layout; slMode() inserts it when the
    // kind is LinkNet.
    groupNet->hide();

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto *btnEnter = new QPushButton(QString::fromUtf8("Ввод"), this);
    btnEnter->setFixedSize(75, 23);
    auto *btnExit = new QPushButton(QString::fromUtf8("Закрыть"), this);
    btnExit->setFixedSize(75, 23);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    buttons->addWidget(btnEnter);
    buttons->addWidget(btnExit);
    buttons->addStretch();

    stack = new QVBoxLayout(this);
    stack->setContentsMargins(2, 2, 2, 2);
    stack->setSpacing(2);
    stack->setAlignment(Qt::AlignCenter);
    stack->addWidget(groupKind);
    stack->addWidget(line);
    stack->addLayout(buttons);

    connect(cmbKind, SIGNAL(currentIndexChanged(int)), this, SLOT(slMode(int)));
    connect(cmbMethod, SIGNAL(currentIndexChanged(int)), this, SLOT(slAddr(int)));
    connect(chkShow, SIGNAL(stateChanged(int)), this, SLOT(slUserPwd(int)));
    connect(btnExit, SIGNAL(clicked()), this, SLOT(slExit()));
    connect(btnEnter, SIGNAL(clicked()), this, SLOT(slEnter()));

    // Needs all the widgets and the stack layout in place, since it runs slMode(), which inserts
    // into that layout and resizes the dialog.
    loadConfig();
    // Where the desktop's font needs it, the combo boxes and rows grow, also
    // the rows that the kind of link shows later.
    TTextFit::keepFitting(this);
}

void WDevConnect::loadConfig()
{
    WDevPage::setComboValue(cmbKind, config->kind);
    // Called directly because the combo box signals only a change of row: if the record's kind is
    // the row already current, no signal would come and the size would not be set.
    slMode(cmbKind->currentIndex());

    // Row 0 stays chosen when the record's address is not among the interfaces now up. Enter on
    // the network kind then stores that first address.
    cmbIface->setCurrentIndex(0);
    for (int row = 0; row < cmbIface->count(); ++row) {
        quint32 addr = 0;
        if (readIpv4(cmbIface->itemText(row), addr) && addr == config->localAddr) {
            cmbIface->setCurrentIndex(row);
            break;
        }
    }

    WDevPage::setComboValue(cmbMethod, config->method);
    // Sets the editor's type for the method before the values below go in; called directly for the
    // same reason as slMode().
    slAddr(cmbMethod->currentIndex());

    editDev->setAddress(config->devAddr);
    editDev->setName(FieldToString(config->devName, LinkTextField));
    spinPort->setValue(config->tcpPort);
    editUser->setText(FieldToString(config->user, LinkTextField));
    editPassword->setText(FieldToString(config->password, LinkTextField));
}

void WDevConnect::slMode(int row)
{
    bool ok = false;
    const int kind = cmbKind->itemData(row).toInt(&ok);
    // Row -1, no selection, has no data, so the conversion fails and the form stays as it is.
    if (!ok)
        return;
    if (kind == LinkNet) {
        // Index 1 lies between the kind group and the line. The test keeps the group from being
        // inserted again when the slot runs twice for LinkNet.
        if (stack->indexOf(groupNet) < 0)
            stack->insertWidget(1, groupNet);
        groupNet->show();
    } else {
        // Leaving the layout does not hide a widget: it stays a child of the dialog and would be
        // drawn where it was, hence the hide().
        stack->removeWidget(groupNet);
        groupNet->hide();
    }
    // The layout has to be recalculated before sizeHint() counts the group in or out. The minimum
    // is set before the resize, or the larger minimum of the network form would stop the dialog
    // from shrinking.
    stack->activate();
    setMinimumSize(sizeHint());
    resize(sizeHint());
}

void WDevConnect::slAddr(int row)
{
    bool ok = false;
    const int method = cmbMethod->itemData(row).toInt(&ok);
    if (!ok)
        return;
    // The record's value, not what was typed before the switch.
    if (method == 0) {
        editDev->setType(IpAddrAddress);
        editDev->setAddress(config->devAddr);
    } else if (method == 1) {
        editDev->setType(IpAddrName);
        editDev->setName(FieldToString(config->devName, LinkTextField));
    }
}

void WDevConnect::slUserPwd(int state)
{
    editPassword->setEchoMode(state == Qt::Checked ? QLineEdit::Normal : QLineEdit::Password);
}

void WDevConnect::slExit()
{
    reject();
}

void WDevConnect::slEnter()
{
    // Written into a copy first: a refused entry leaves the record as it was.
    TLinkConfig edited = *config;
    // On a refusal neither accept() nor reject() runs, so the dialog stays open with the entries
    // as typed.
    if (storeConfig(&edited)) {
        *config = edited;
        accept();
    }
}

// Returns false at the first address that cannot be read, and by then the target may already be
// partly written. Callers must pass a record they can throw away.
bool WDevConnect::storeConfig(TLinkConfig *target)
{
    target->kind = quint8(WDevPage::comboValue(cmbKind));
    // Other kinds change nothing but the kind: the network fields of the target keep what the
    // record held, so a later return to the network kind finds them again.
    if (target->kind != LinkNet)
        return true;
    target->method = quint8(WDevPage::comboValue(cmbMethod));

    quint32 local = 0;
    // With no interface up the combo box is empty, its text is refused, and a network record
    // cannot be entered.
    if (!readIpv4(cmbIface->currentText(), local))
        return false;
    target->localAddr = local;

    // Only the field of the chosen method is written. The other keeps its earlier value, which
    // slAddr() shows again when the method is switched back.
    if (target->method == 1) {
        QString name;
        editDev->name(name);
        StringToField(name, target->devName, LinkTextField);
    } else {
        quint32 dev = 0;
        if (!editDev->address(dev))
            return false;
        target->devAddr = dev;
    }

    target->tcpPort = quint16(spinPort->value());
    StringToField(editUser->text(), target->user, LinkTextField);
    StringToField(editPassword->text(), target->password, LinkTextField);
    return true;
}
