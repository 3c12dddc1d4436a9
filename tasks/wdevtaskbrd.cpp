/*
 * Posts the identifier record as a phased task whose lines name the model; with upgrade off, type
 * word 0 shows as "xxxxxx".
 */
#include "wdevtaskbrd.h"

#include "link/tstsrec.h"

namespace {
const TTaskTexts BrdTexts = {
    CmdWriteIdent,
    ":/images/db_serv.png",
    "Запрос идентификатора устройства",
    true,
    false,
    "загрузка идентификаторов.",
    "проверка идентификаторов.",
    "идентификаторы загружены.",
    "Ошибка. Загрузка идентификаторов прервана.",
};
} // namespace

WDevTaskBrd::WDevTaskBrd(QWidget *parent, int id, TDevLink *link, const void *data, int size)
    : WDevTaskPhased(parent, id, link, BrdTexts, data, size)
{
}
