/*
 * Lays out the form for the first word of the record, with one base class for both radio types;
 * the two subclasses differ only in the interface type they pass up.
 */
#include "wdevradioapx.h"

#include "wdevradiomode.h"

#include "kit/ttexts.h"
#include "layout/timagelayout.h"

WDevRadioMot::WDevRadioMot(QWidget *parent, int level, int ownType)
    : WDevRadioFormPage(parent, level, ownType, Plain, ImageLayout::RadioPort::Apx.size)
{
    setObjectName(tr8("Параметры"));
    const TEncoding word = TEncoding::U16;
    // Both fields share the 16-bit word at offset 0, ptt in bit 0 and rx in the eight bits above
    // it: ptt = 1 with CSQ (3) is stored as 1 | 3 << 1 = 7.
    form()->add({
        TField::combo("ptt", tr8("Режим управления") + QString::fromUtf8(" РТТ:"), 0, word,
                      {{tr8("Дискретный выход"), 0}, {tr8("Usb интерфейс"), 1}})
            .bits(0, 1),
        TField::combo("rx", tr8("Управление детектором сигнала") + QLatin1String(" RX:"), 0, word,
                      {{QStringLiteral("OFF"), 0},
                       {QStringLiteral("USB Speaker"), 1},
                       {QStringLiteral("USB Call"), 2},
                       {QStringLiteral("CSQ"), 3},
                       {QStringLiteral("VOX"), 4},
                       {QStringLiteral("CSQ | VOX"), 5},
                       {QStringLiteral("CSQ & VOX"), 6},
                       {QStringLiteral("USB_Speaker | CSQ"), 7},
                       {QStringLiteral("USB_Call | VOX"), 8}})
            .bits(1, 8)
            .byDefault(1),
    });
    // Comes after add(), since the defaults go to the fields just added.
    setDefaults();
}

WDevRadioApx::WDevRadioApx(QWidget *parent, int level)
    : WDevRadioMot(parent, level, WDevRadioMode::TypeApx)
{
}

WDevRadioDm::WDevRadioDm(QWidget *parent, int level)
    : WDevRadioMot(parent, level, WDevRadioMode::TypeDm)
{
}
