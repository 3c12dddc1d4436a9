/*
 * Passes the upload's command code, texts and file bytes to the phased base, which posts them
 * during construction.
 */
#include "wdevtaskdsp.h"

#include "link/tstsrec.h"

namespace {
const TTaskTexts DspTexts = {
    CmdDspSoft,
    ":/images/db_serv.png",
    "Загрузка программы"
    " DSP",
    true,
    true,
    "загрузка DSP ПО.",
    "проверка DSP ПО.",
    "DSP ПО загружено.",
    "Ошибка. Загрузка DSP ПО прервана.",
};
} // namespace

// The base keeps no pointer to the file's bytes.
WDevTaskDsp::WDevTaskDsp(QWidget *parent, int id, TDevLink *link, const QByteArray &file)
    : WDevTaskPhased(parent, id, link, DspTexts, file.constData(), file.size())
{
}
