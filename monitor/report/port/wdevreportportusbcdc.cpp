/*
 * Shows the CDC record as plain numbers through one row table, with no record code of its own.
 * Counter k, from 0, sits at byte 4 k: the receive channel's errors are counter 8 at byte 32, and
 * counter 11 at byte 44 ends the record.
 */
#include "wdevreportportusbcdc.h"

namespace {

const double PortUsbCdcColumns[] = {0.65, 0.35};

// The interrupt channel's second and third rows read "Канал управления" as
// the controller's documents name them; the rows are told apart by place.
const TRepRow PortUsbCdcRows[] = {
    repHeader("<b><bold>Драйвер USB CDC</b>"),
    repLine(),
    repGroup(PortUsbCdcColumns),
    repField("Канал управления, отправлено пакетов:", TRepKind::Number, 0),
    repField("Канал управления, принято пакетов:", TRepKind::Number, 4),
    repField("Канал управления, ошибки:", TRepKind::Number, 8),
    repField("Канал прерываний, транзакций:", TRepKind::Number, 12),
    repField("Канал управления, нет прерываний:", TRepKind::Number, 16),
    repField("Канал управления, ошибки:", TRepKind::Number, 20),
    repField("Канал приема данных, транзакции:", TRepKind::Number, 24),
    repField("Канал приема данных, нет данных:", TRepKind::Number, 28),
    repField("Канал приема данных, ошибки:", TRepKind::Number, 32),
    repField("Канал передачи данных, транзакции:", TRepKind::Number, 36),
    repField("Канал передачи данных, нет данных:", TRepKind::Number, 40),
    repField("Канал передачи данных, ошибки:", TRepKind::Number, 44),
};

} // namespace

WDevReportPortUsbCdc::WDevReportPortUsbCdc(QWidget *parent, int level)
    : WDevReportPage(parent, level)
{
    // The offsets are literals in the rows, so moving a row changes its place on the page but not
    // the counter it reads.
    buildForm(PortUsbCdcRows);
    setObjectName(QStringLiteral("CDC"));
    setBaseSize(sizeHint());
}
