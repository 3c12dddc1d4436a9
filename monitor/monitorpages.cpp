/*
 * Describes the statistics, oscilloscope and trace windows to the page registry. A row joins a
 * page kind to a function that builds its window and to its places in the tree, with group, order,
 * text and icon. Nothing is opened here: the builders capture nothing and take parent, link and
 * service level from the host they are called with.
 */
#include "monitorpages.h"

#include "kit/tpagekind.h"
#include "kit/tpagerow.h"
#include "kit/ttexts.h"
#include "monitor/report/general/wdevreportgeneral.h"
#include "monitor/report/network/wdevreportnet.h"
#include "monitor/report/network/wdevreportnetch.h"
#include "monitor/report/port/wdevreportport.h"
#include "monitor/scope/wdevoscilloscope.h"
#include "monitor/trace/wdevtrace.h"

// The statistics and monitoring windows touch no section of the image; they
// take the link. Rows without a maker open nothing yet.
void registerMonitorPages(TPageRegistry &pages)
{
    const QString report = QStringLiteral(":/images/report.png");
    const QString channel = QStringLiteral(":/images/channel.png");

    pages.add(TPageRow(PageReportGeneral)
                  .opens([](TPageHost &host, int id) -> WWinSub * {
                      return new WDevReportGeneral(host.parentWidget(), id, host.devLink(),
                                                   host.serviceLevel());
                  })
                  .place(GroupStats, 10, tr8("Общая"), report));
    pages.add(TPageRow(PageReportNet)
                  .opens([](TPageHost &host, int id) -> WWinSub * {
                      return new WDevReportNet(host.parentWidget(), id, host.devLink(),
                                               host.serviceLevel());
                  })
                  .place(GroupStats, 20, tr8("Сеть"), report));
    // One page kind serves both radio ports, as two instances; the id passed to the maker tells
    // them apart.
    pages.add(TPageRow(PageReportPort)
                  .instances(2)
                  .opens([](TPageHost &host, int id) -> WWinSub * {
                      return new WDevReportPort(host.parentWidget(), id, host.devLink(),
                                                host.serviceLevel());
                  })
                  .places(GroupStats, 31, tr8("Радио "), report, 0, 2));
    // The twelve channels are split between two groups: 0 to 7 under the radio group, the
    // remaining four from 8 under the service group. Both spans must stay within the instance
    // count.
    pages.add(TPageRow(PageReportNetCh)
                  .instances(12)
                  .opens([](TPageHost &host, int id) -> WWinSub * {
                      return new WDevReportNetCh(host.parentWidget(), id, host.devLink(),
                                                 host.serviceLevel());
                  })
                  .places(GroupStatsRadio, 1, tr8("IP канал "), report, 0, 8)
                  .places(GroupStatsService, 1, tr8("IP канал "), report, 8, 4));
    // Monitor channels 0 and 1 are the inputs of ports 1 and 2, 2 and 3 their outputs.
    TPageRow scope(PageOscilloscope);
    // The row is kept in a variable because its places are added in the loop below. The
    // oscilloscope takes no service level.
    scope.instances(4).opens([](TPageHost &host, int id) -> WWinSub * {
        return new WDevOscilloscope(host.parentWidget(), id, host.devLink());
    });
    // Port 0 gets channels 0 and 2, port 1 gets channels 1 and 3.
    for (int port = 0; port < 2; ++port) {
        // Relies on the second port's group following GroupMonitorRadio1 directly in the
        // enumeration.
        const TTreeGroup group = TTreeGroup(GroupMonitorRadio1 + port);
        scope.place(group, 10, tr8("Аудио вход"), channel, port);
        scope.place(group, 20, tr8("Аудио выход"), channel, port + 2);
    }
    // Added after the loop, once all four places are in the row.
    pages.add(scope);
    pages.add(TPageRow(PageTrace)
                  .opens([](TPageHost &host, int id) -> WWinSub * {
                      return new WDevTrace(host.parentWidget(), id, host.devLink());
                  })
                  .place(GroupMonitor, 30, tr8("Трассировка"),
                                        QStringLiteral(":/images/trace.png"), 0, levels({5, 12})));
}
