/*
 * Shows the XNL record through a row table plus two values that need a text form of their own. The
 * constructor puts waiting texts on the keyed labels; setData lets showRows fill the rows that
 * name a field, then writes the version and the address.
 */
#include "wdevreportportusbxnl.h"

#include "monitor/report/treporttext.h"
#include "kit/ttexts.h"

#include <QLabel>

namespace {

enum : quint16 {
    PortUsbXnlVersion = 6,
    Address = 8,
};

enum PortUsbXnlKey : int {
    // This row names a field, so showRows updates it; the key only lets the constructor set its
    // first text.
    PortUsbXnlKeyState = 1,
    PortUsbXnlKeyVersion,
    KeyAddress,
};

const double PortUsbXnlColumns[] = {0.7, 0.3};

// "Cоединение": a Latin C.
const TRepState PortUsbXnlStateItems[] = {
    {0, "Ожидание"},     {1, "Запрос"},     {2, "Авторизация"}, {3, "Прием адреса"},
    {4, "Прием списка"}, {5, "Cоединение"}, {6, "Работа"},
};
// A state of 7 or more reads "Failure".
const TRepStates PortUsbXnlStates = {PortUsbXnlStateItems, 7, "Failure"};

const TRepRow PortUsbXnlRows[] = {
    repGroup(PortUsbXnlColumns),
    repState("Состояние:", 0, &PortUsbXnlStates, 1).withKey(PortUsbXnlKeyState),
    repLabel("Версия протокола:").withKey(PortUsbXnlKeyVersion).widest("255.255"),
    repLabel("Назначенный адрес:").withKey(KeyAddress).widest("0xFFFF"),
    repBar("Загрузка буфера TXD:", 16, 12),
    repField("Количество ошибок при приеме:", TRepKind::Number, 20),
    repField("Количество ошибок при подтверждении:", TRepKind::Number, 24),
    repField("Количество повторных передач:", TRepKind::Number, 28),
};

// The version word as "high.low": the record has one 16-bit version field.
QString versionText(quint16 version)
{
    // 0x0102 gives "1.2": high byte first, both in decimal.
    return QString::number(version >> 8) + QLatin1Char('.') + QString::number(version & 0xFF);
}

QString addressText(quint16 address)
{
    // Padded to four digits, so 0x2A reads "0x002A"; the prefix is joined outside toUpper and
    // keeps its small x.
    return QStringLiteral("0x") + QString::number(address, 16).toUpper().rightJustified(4, '0');
}

} // namespace

WDevReportPortUsbXnl::WDevReportPortUsbXnl(QWidget *parent, int level)
    : WDevReportPage(parent, level)
{
    buildForm(PortUsbXnlRows);
    label(PortUsbXnlKeyState)->setText(tr8(PortUsbXnlStateItems[0].text));
    label(PortUsbXnlKeyVersion)->setText(QStringLiteral("-.-"));
    label(KeyAddress)->setText(QStringLiteral("----"));
    setObjectName(QStringLiteral("XNL"));
}

void WDevReportPortUsbXnl::setData(const uchar *record)
{
    showRows(record);
    label(PortUsbXnlKeyVersion)
        ->setText(versionText(quint16(TReportText::word(record, PortUsbXnlVersion, 2))));
    label(KeyAddress)->setText(addressText(quint16(TReportText::word(record, Address, 2))));
}
