/*
 * Supplies the constant table of tree groups, in which an entry ties a group to its parent, its
 * place among its siblings, its caption and its icon.
 */
#include "ttreegroup.h"

#include "ttexts.h"

const QList<TTreeGroupInfo> &treeGroups()
{
    // Built on the first call, once even if several threads make it, and kept to the end of the
    // program, so the reference handed out stays valid.
    static const QList<TTreeGroupInfo> groups = [] {
        const QString net = QStringLiteral(":/images/net_channel.png");
        const QString radio = QStringLiteral(":/images/radio.png");
        // A parent must stand before its children here. The order numbers count only within one
        // parent: GroupNetRadio and GroupOther both have 30 without a clash.
        return QList<TTreeGroupInfo> {
            {GroupTasks, TreeTop, 0, tr8("Задачи"), QStringLiteral(":/images/db_task.png")},
            {GroupNet, TreeTop, 10, tr8("Сеть"), QStringLiteral(":/images/net.png")},
            {GroupNetRadio, GroupNet, 30, tr8("IP Радио"), net},
            {GroupNetService, GroupNet, 40, tr8("IP Сервис"), net},
            {GroupRadio1, TreeTop, 20, tr8("Радио ") + QStringLiteral("1"), radio},
            {GroupRadio2, TreeTop, 21, tr8("Радио ") + QStringLiteral("2"), radio},
            {GroupOther, TreeTop, 30, tr8("Прочее"), radio},
            {GroupDecoders, GroupOther, 20, tr8("Декодеры аудио Tx"),
             QStringLiteral(":/images/decoder.png")},
            {GroupStats, TreeTop, 40, tr8("Статистика"), QStringLiteral(":/images/report.png")},
            {GroupStatsRadio, GroupStats, 40, tr8("IP Радио"), net},
            {GroupStatsService, GroupStats, 50, tr8("IP Сервис"), net},
            {GroupMonitor, TreeTop, 50, tr8("Монитор"), QStringLiteral(":/images/monitor.png")},
            {GroupMonitorRadio1, GroupMonitor, 10, tr8("Радио ") + QStringLiteral("1"), radio},
            {GroupMonitorRadio2, GroupMonitor, 20, tr8("Радио ") + QStringLiteral("2"), radio},
        };
    }();
    return groups;
}
