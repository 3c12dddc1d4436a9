/*
 * Starts the configuration write through the phased base, with the model named in each phase line.
 */
#include "wdevtaskload.h"

#include "link/tstsrec.h"
#include "kit/tconfigimage.h"

namespace {
const TTaskTexts LoadTexts = {
    CmdWriteConfig,
    ":/images/db_save.png",
    "Запрос идентификатора устройства",
    true,
    true,
    "загрузка конфигурации.",
    "проверка конфигурации.",
    "конфигурация загружена.",
    "Ошибка. Загрузка конфигурации прервана.",
};
} // namespace

// The size is fixed, so image must point to at least TConfigImage::Size readable bytes.
WDevTaskLoad::WDevTaskLoad(QWidget *parent, int id, TDevLink *link, const uchar *image)
    : WDevTaskPhased(parent, id, link, LoadTexts, image, TConfigImage::Size)
{
}
