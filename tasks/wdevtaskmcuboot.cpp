/*
 * Runs the boot-loader upload through the phased base.
 */
#include "wdevtaskmcuboot.h"

#include "link/tstsrec.h"

namespace {
// Type word 0 gives "Контроллер в режиме Upgrade, загрузка Boot Loader." because named and upgrade
// are both set.
const TTaskTexts McuBootTexts = {
    CmdMcuBoot,
    ":/images/db_serv.png",
    "Загрузка"
    " MCU Bootloader",
    true,
    true,
    "загрузка Boot Loader"
    ".",
    "проверка Boot Loader"
    ".",
    "Boot Loader "
    "загружен"
    ".",
    "Ошибка. Загрузка Boot Loader прервана.",
};
} // namespace

WDevTaskMcuBoot::WDevTaskMcuBoot(QWidget *parent, int id, TDevLink *link, const QByteArray &file)
    : WDevTaskPhased(parent, id, link, McuBootTexts, file.constData(), file.size())
{
}
