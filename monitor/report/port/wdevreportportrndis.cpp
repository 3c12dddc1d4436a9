/*
 * Declares the RNDIS page as one row table with literal byte offsets into the record and builds
 * the form from it once, in the constructor; the page has no record code of its own.
 */
#include "wdevreportportrndis.h"

namespace {

const double PortRndisColumns[] = {0.65, 0.35};

const TRepState PortRndisStateItems[] = {
    {0, "Init"},
    {1, "QueryList"},
    {2, "QueryPhysicalMedium"},
    {3, "QueryMaxFrameSize"},
    {4, "QueryLinkSpeed"},
    {5, "QueryMediaConnSts"},
    {6, "QueryMaxListSize"},
    {7, "QueryCurrentAddr"},
    {8, "QueryPermanentAddr"},
    {9, "QueryMaxTotalSize"},
    {10, "SetCurrenPktFlt_1"},
    {11, "enumDevRndis_SetCurrenPktFlt_2"},
    {12, "SetMulticastList"},
    {13, "SetCurrenPktFlt_3"},
    {14, "Ready"},
};
// 15 is the number of items above, steps 0 to 14, and has to grow with them.
const TRepStates PortRndisStates = {PortRndisStateItems, 15, nullptr};

// Block size comes before frame size on the page. "Cостояние": a Latin C;
// "МАС": Cyrillic capitals.
const TRepRow PortRndisRows[] = {
    repHeader("<b><bold>Драйвер RNDIS</b>"),
    repLine(),
    repGroup(PortRndisColumns),
    repState("Cостояние соединения:", 16, &PortRndisStates),
    repField("Максимальный размер пакета, байт:", TRepKind::Number, 0),
    repField("Максимальный размер блока, байт:", TRepKind::Number, 8),
    repField("Максимальный размер кадра, байт:", TRepKind::Number, 4),
    repField("Максимальная скорость передачи, бит/с:", TRepKind::Hundreds, 12),
    repField("МАС адрес:", TRepKind::Mac, 22),
    repBar("Загрузка буфера TXD:", 20, 18, 2),
};

} // namespace

WDevReportPortRndis::WDevReportPortRndis(QWidget *parent, int level)
    : WDevReportPage(parent, level)
{
    // The MAC row starts at byte 22 and takes six bytes, which brings the record to its 28.
    buildForm(PortRndisRows);
    setObjectName(QStringLiteral("RNDIS"));
    // Taken after buildForm, since the hint depends on the rows.
    setBaseSize(sizeHint());
}
