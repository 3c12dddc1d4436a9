/*
 * Sets up an upload whose lines stand without a model prefix.
 */
#include "wdevtaskdspboot.h"

#include "link/tstsrec.h"

namespace {
// With the verify text null, onVerify returns early and the start line stays until done.
const TTaskTexts DspBootTexts = {
    CmdDspBoot,
    ":/images/db_serv.png",
    "Режим Boot загрузки DSP",
    false,
    false,
    "Boot загрузка DSP",
    nullptr,
    "Boot загрузка DSP завершена",
    "Ошибка. Boot загрузка прекращена.",
};
} // namespace

WDevTaskDspBoot::WDevTaskDspBoot(QWidget *parent, int id, TDevLink *link, const QByteArray &file)
    : WDevTaskPhased(parent, id, link, DspBootTexts, file.constData(), file.size())
{
}
