/*
 * Describes the firmware upload to the phased base, which does the rest.
 */
#include "wdevtaskmcusoft.h"

#include "link/tstsrec.h"

namespace {
// The base holds a reference to this table, so it must outlive the window.
const TTaskTexts McuSoftTexts = {
    CmdMcuSoft,
    ":/images/db_serv.png",
    "Загрузка программы"
    " MCU",
    true,
    true,
    "загрузка MCU ПО.",
    "проверка MCU ПО.",
    "MCU ПО загружено.",
    "Ошибка. Загрузка MCU ПО прервана.",
};
} // namespace

WDevTaskMcuSoft::WDevTaskMcuSoft(QWidget *parent, int id, TDevLink *link, const QByteArray &file)
    : WDevTaskPhased(parent, id, link, McuSoftTexts, file.constData(), file.size())
{
}
