#ifndef TTREEGROUP_H
#define TTREEGROUP_H

#include <QList>
#include <QString>

// The groups of the controller tree. Page rows place their items into them
// (tpagerow.h); the main window builds the groups from this table.
enum TTreeGroup : int {
    TreeTop = -1, // the top level itself
    GroupTasks = 0, // "Задачи": follows the link's state, also without an image
    GroupNet,
    GroupNetRadio,
    GroupNetService,
    GroupRadio1, // GroupRadio1 + port
    GroupRadio2,
    GroupOther,
    GroupDecoders,
    GroupStats,
    GroupStatsRadio,
    GroupStatsService,
    GroupMonitor,
    GroupMonitorRadio1, // GroupMonitorRadio1 + port
    GroupMonitorRadio2,
};

struct TTreeGroupInfo
{
    TTreeGroup group;
    TTreeGroup parent;
    int order; // among the items and groups of the parent, ascending
    QString text;
    QString icon;
};

// Every group, parents before their children.
const QList<TTreeGroupInfo> &treeGroups();

#endif // TTREEGROUP_H
