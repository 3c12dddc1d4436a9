/*
 * Declares the operator position form as a table of fields, so the form base does the loading and
 * storing. Only the radio model text, which has no control, needs a store hook.
 */
#include "wdevradiotm.h"

#include "wdevradiomode.h"

#include "kit/ttexts.h"
#include "layout/timagelayout.h"

WDevRadioTm::WDevRadioTm(QWidget *parent, int level)
    : WDevRadioFormPage(parent, level, WDevRadioMode::TypeTerminal, Plain,
                        ImageLayout::RadioPort::Tm.size)
{
    setObjectName(tr8("Параметры"));
    const TEncoding word = TEncoding::U16;
    // The four combo boxes share the word at offset 0: bit 0, bit 1, bits 2-3 and bits 4-11.
    // Transit, simplex, handset and VOX together give 1 + 2 + 4 + 16 = 0x17. A new field must not
    // overlap these ranges.
    form()->add({
        TField::line("name", tr8("Название оператора"), 30, TEncoding::Utf16, 32, 15)
            .byDefault(tr8("Оператор") + QLatin1String(" 1")),
        TField::combo("mode", tr8("Режим работы"), 0, word,
                      {{tr8("Конечный"), 0}, {tr8("Транзитный"), 1}})
            .bits(0, 1),
        TField::combo("audio", tr8("Режим аудио сигналов"), 0, word,
                      {{tr8("Дуплекс"), 0}, {tr8("Симплекс"), 1}})
            .bits(1, 1),
        TField::combo("headset", tr8("Тип микрофонной гарнитуры"), 0, word,
                      {{tr8("Тангента"), 0}, {tr8("Телефонная трубка"), 1}})
            .bits(2, 2),
        TField::combo("mic", tr8("Управление сигналом микрофона"), 0, word,
                      {{QStringLiteral("OFF"), 4},
                       {QStringLiteral("PTT"), 0},
                       {QStringLiteral("VOX"), 1},
                       {QStringLiteral("PTT | VOX"), 2},
                       {QStringLiteral("PTT & VOX"), 3}})
            .bits(4, 8)
            .byDefault(0),
    });
    form()->onStore([](const TSection &record) {
        writeRadioModelText(record, 18);
        return true;
    });
    setDefaults();
}
