#include "taskpages.h"

#include "wdevboard.h"
#include "wdevtaskbrd.h"
#include "wdevtaskdsp.h"
#include "wdevtaskdspboot.h"
#include "wdevtaskload.h"
#include "wdevtaskmcuboot.h"
#include "wdevtaskmcusoft.h"
#include "wdevtaskread.h"

#include "kit/tpagekind.h"
#include "kit/tpagerow.h"
#include "kit/ttexts.h"

namespace {

// A firmware upload: the file is chosen and read first; nothing opens without it.
template<class Task>
TPageMaker firmwareTask(TFirmware firmware)
{
    return [firmware](TPageHost &host, int id) -> WWinSub * {
        QByteArray bytes;
        if (!host.readFirmware(firmware, bytes))
            return nullptr;
        return new Task(host.parentWidget(), id, host.devLink(), bytes);
    };
}

} // namespace

void registerTaskPages(TPageRegistry &pages)
{
    using namespace ImageLayout;
    const QString serv = QStringLiteral(":/images/db_serv.png");
    const TLevels dspLevels = levels({2, 10, 11, 12});
    const TLinkState connected = TLinkState::Connected;

    pages.add(TPageRow(PageTaskRead)
                  .opens([](TPageHost &host, int id) -> WWinSub * {
                      return new WDevTaskRead(host.parentWidget(), id, host.devLink());
                  })
                  .done(tr8("Прочитана конфигурация"))
                  .place(GroupTasks, 10, tr8("Прочитать"), QStringLiteral(":/images/db_read.png"),
                         0, AllLevels, connected));
    // The task copies the image when it posts its command.
    pages.add(TPageRow(PageTaskWrite)
                  .image()
                  .opens([](TPageHost &host, int id) -> WWinSub * {
                      return new WDevTaskLoad(host.parentWidget(), id, host.devLink(),
                                              host.image().data());
                  })
                  .done(tr8("Записана конфигурация"))
                  .place(GroupTasks, 20, tr8("Записать"), QStringLiteral(":/images/db_save.png"), 0,
                         AllLevels, connected));
    pages.add(TPageRow(PageTaskDsp)
                  .opens(firmwareTask<WDevTaskDsp>(TFirmware::Dsp))
                  .done(tr8("Загружено ПО DSP процессора"))
                  .place(GroupTasks, 30, tr8("Записать DSP ПО"), serv, 0, dspLevels, connected));
    pages.add(
        TPageRow(PageTaskMcuBoot)
            .opens(firmwareTask<WDevTaskMcuBoot>(TFirmware::Boot))
            .done(tr8("Загружено ПО boot loader контроллера"))
            .place(GroupTasks, 40, tr8("Записать Boot ПО"), serv, 0, levels({11, 12}), connected));
    pages.add(TPageRow(PageTaskMcuSoft)
                  .opens(firmwareTask<WDevTaskMcuSoft>(TFirmware::Mcu))
                  .done(tr8("Загружено ПО MCU процессора"))
                  .place(GroupTasks, 50, tr8("Записать MCU ПО"), serv, 0, dspLevels, connected));
    pages.add(TPageRow(PageTaskIdent)
                  .image()
                  .opens([](TPageHost &host, int id) -> WWinSub * {
                      const TSection record = host.section(BoardId);
                      return new WDevTaskBrd(host.parentWidget(), id, host.devLink(), record.data(),
                                             record.size());
                  })
                  .done(tr8("Загружено ID контроллера"))
                  .place(GroupTasks, 60, tr8("Записать") + QStringLiteral(" ID"), serv, 0,
                         levels({3, 12}), connected));
    // No page: the confirmation, then the reset command.
    pages.add(TPageRow(PageReset)
                  .opens([](TPageHost &host, int) -> WWinSub * {
                      host.resetDevice();
                      return nullptr;
                  })
                  .place(GroupTasks, 70, tr8("Сброс"), QStringLiteral(":/images/reset_dev.png"), 0,
                         AllLevels, connected));
    // The boot-mode upload works without a connection.
    pages.add(TPageRow(PageTaskDspBoot)
                  .opens(firmwareTask<WDevTaskDspBoot>(TFirmware::Dsp))
                  .place(GroupTasks, 80, tr8("Записать DSP ПО"), serv, 0, dspLevels,
                         TLinkState::Disconnected));

    // The board page writes the default serial number before the network
    // name window builds its default name from it. Its description is
    // rewritten with new filler on every save; at levels 3 and 12 the serial
    // number, date and MAC address are normalised, and a serial number 0 (a
    // new configuration's) is saved as 1 with its MAC address.
    const TSpan text = BoardText.part(0, WDevBoard::TextSize);
    pages.add(TPageRow(PageBoard)
                  .image()
                  .opens([](TPageHost &host, int id) -> WWinSub * {
                      return new WDevBoard(host.parentWidget(), id, host.section(Ident),
                                           host.section(BoardId), host.section(BoardText),
                                           host.serviceLevel());
                  })
                  .defaults(DefaultBoard)
                  .writes({Ident, text, BoardId})
                  .normalises({text, BoardId})
                  .rewrites({text})
                  .rewrites({BoardId.part(0, Serial.end() - BoardId.offset)}, WDevBoard::IdLevels)
                  .place(TreeTop, 60, tr8("Информация"), QStringLiteral(":/images/info.png")));
}
