/*
 * Reads the configuration image from the controller and keeps it for the caller. The start
 * record's type decides whether the reading is accepted, the done record fetches the image from
 * the link into the buffer, and takeImage hands it out only after a successful end.
 */
#include "wdevtaskread.h"

#include "kit/ttexts.h"

#include "link/tdevlink.h"
#include "link/tstsrec.h"
#include "kit/tconfigimage.h"

#include <QIcon>

#include <cstring>

namespace {
const int DoneReadMs = 500;
// High byte 5 (the R-740), the two lowest bits of the low byte 01.
const quint16 TypeMask = 0xFF03;
const quint16 TypeR740 = 0x0501;
const char *const ModelR740 = "R-740";
} // namespace

WDevTaskRead::WDevTaskRead(QWidget *parent, int id, TDevLink *link)
    : WDevTask(parent, id, link)
    , buffer(TConfigImage::Size, '\0')
{
    setWindowIcon(QIcon(QStringLiteral(":/images/db_serv.png")));
    // Hides the member of the same name, which stays empty until onStart accepts the type.
    const QString model = QLatin1String(ModelR740);
    // 0xFFFF prints as 65535, the most digits a type can take.
    showsTexts({tr8("Запрос идентификатора устройства"),
                phaseLine(tr8("чтение конфигурации."), model), refusal(0xFFFF),
                phaseLine(tr8("конфигурация прочитана."), model),
                phaseLine(tr8("конфигурация не прочитана."), model),
                tr8("Ошибка. Чтение конфигурации прервано.")});
    cmdCode = CmdReadConfig;
    start(tr8("Запрос идентификатора устройства"), nullptr, 0);
}

// The target must have room for TConfigImage::Size bytes; it is left untouched when false is
// returned.
bool WDevTaskRead::takeImage(void *image) const
{
    if (!image || !isSuccess())
        return false;
    std::memcpy(image, buffer.constData(), size_t(buffer.size()));
    return true;
}

void WDevTaskRead::onStart(quint16 type)
{
    if (failed)
        return;
    // 0x0505 masks to 0x0501 and passes; 0x0502 stays 0x0502 and is refused as <1282>.
    if ((type & TypeMask) == TypeR740) {
        model = QLatin1String(ModelR740);
        setStatus(phaseLine(tr8("чтение конфигурации.")));
        return;
    }
    // The worker reads on; nothing of it is taken.
    fail(refusal(type));
}

QString WDevTaskRead::refusal(quint16 type)
{
    return tr8("Ошибка") + QStringLiteral(" <") + QString::number(type) + QStringLiteral(">,")
        + tr8("чтение остановлено");
}

void WDevTaskRead::onDone()
{
    if (failed)
        return;
    if (link && link->getImage(buffer.data())) {
        finish(phaseLine(tr8("конфигурация прочитана.")), DoneReadMs);
        return;
    }
    // Nothing to take: the window stays until the user closes it.
    failed = true;
    // The flag is set by hand because fail would also start the close timer.
    finish(phaseLine(tr8("конфигурация не прочитана.")), -1);
}

void WDevTaskRead::onError()
{
    fail(tr8("Ошибка. Чтение конфигурации прервано."));
}
