/*
 * Declares the repeater's settings as form fields with their offsets and defaults, and leaves
 * loading and saving to the form. A store hook adds the radio model text at offset 52.
 */
#include "wdevradiorep.h"

#include "wdevradiomode.h"

#include "kit/ttexts.h"
#include "layout/timagelayout.h"

WDevRadioRep::WDevRadioRep(QWidget *parent, int level)
    : WDevRadioFormPage(parent, level, WDevRadioMode::TypeRepeater, ByModel,
                        ImageLayout::RadioPort::Rep.size)
{
    setObjectName(tr8("Параметры"));
    // The three combos share the u16 at offset 0, so their bit ranges must not overlap: bit 0, bit
    // 1 and bits 2-9. Transit, simplex and "CSQ | VOX" give 1 + 2 + 12 = 15. The 32-byte name at
    // 18 ends where the timer at 50 begins.
    const TEncoding word = TEncoding::U16;
    form()->add({
        TField::line("name", tr8("Название ретранслятора"), 18, TEncoding::Utf16, 32, 15)
            .byDefault(tr8("Ретраслятор") + QLatin1String(" 1")),
        TField::combo("mode", tr8("Режим работы"), 0, word,
                      {{tr8("Конечный"), 0}, {tr8("Транзитный"), 1}})
            .bits(0, 1),
        TField::combo("audio", tr8("Режим аудио и PTT/CSQ сигналов"), 0, word,
                      {{tr8("Дуплекс"), 0}, {tr8("Симплекс"), 1}})
            .bits(1, 1)
            .byDefault(1),
        TField::combo("rx", tr8("Управление детектором сигнала") + QLatin1String(" RX:"), 0, word,
                      {{QStringLiteral("OFF"), 0},
                       {QStringLiteral("CSQ"), 1},
                       {QStringLiteral("VOX"), 2},
                       {QStringLiteral("CSQ | VOX"), 3},
                       {QStringLiteral("CSQ & VOX"), 4}})
            .bits(2, 8)
            .byDefault(3),
        TField::spin("timer", tr8("Таймер отключения РТТ, 0..3600 сек."), 50, TEncoding::U16, 0,
                     3600)
            .byDefault(300),
    });
    form()->onStore([](const TSection &record) {
        writeRadioModelText(record, 52);
        return true;
    });
    setDefaults();
}
