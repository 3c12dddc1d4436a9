#include "timagearea.h"

#include "tthreaddev.h"

// The board identifiers and the configuration follow the DSP firmware in the
// SPI flash; the boot loader must not reach into the MCU firmware after it.
const TImageArea DspImage = {"ПО DSP", DspSoftMaxSize};
const TImageArea McuSoftImage = {"ПО MCU", McuSoftMaxSize};
const TImageArea McuBootImage = {"Boot Loader", McuBootMaxSize};

QString TImageArea::oversize(qint64 size) const
{
    return QStringLiteral("Ошибка, размер ") + QString::fromUtf8(what) + QStringLiteral(" (")
        + QString::number(size) + QStringLiteral(" байт) превышает ") + QString::number(limit)
        + QStringLiteral(" байт");
}
