/*
 * Holds the counter layout common to two kinds of socket page; a derived class supplies only the
 * name, and the constructor builds the same form for either.
 */
#include "wdevreportnetsocket.h"

#include "kit/ttexts.h"

namespace {

const double NetSocketColumns[] = {0.7, 0.3};

// Here the display order is the record order, offsets 0 to 20 in steps of 4.
const TRepRow NetSocketRows[] = {
    repGroup(NetSocketColumns),
    repTitle("<b><bold>Информация передатчика</b>"),
    repField("Отправлено пакетов:", TRepKind::Number, 0),
    repField("Отправлено данных, байт:", TRepKind::Number, 4),
    repTitle("<b><bold>Информация приемника</b>"),
    repField("Принято пакетов:", TRepKind::Number, 8),
    repField("Принято данных, байт:", TRepKind::Number, 12),
    repField("Пакетов с ошибками:", TRepKind::Number, 16),
    repField("Блокировано пакетов:", TRepKind::Number, 20),
};

} // namespace

WDevReportNetSocket::WDevReportNetSocket(QWidget *parent, int level, const char *name)
    : WDevReportPage(parent, level)
{
    buildForm(NetSocketRows);
    setObjectName(tr8(name));
}
