/*
 * Sets up a page with one editable text, the port's name, and a fixed model text written at each
 * store.
 */
#include "wdevradioaud.h"

#include "wdevradiomode.h"

#include "kit/ttexts.h"
#include "layout/timagelayout.h"

WDevRadioAud::WDevRadioAud(QWidget *parent, int level)
    : WDevRadioFormPage(parent, level, WDevRadioMode::TypeAudio, Plain,
                        ImageLayout::RadioPort::Aud.size)
{
    setObjectName(tr8("Параметры"));
    // Bytes 0-1 are not this page's; they keep their stored values.
    form()->add({TField::line("name", tr8("Название аудио порта") + QLatin1String(":"), 14,
                              TEncoding::Utf16, 32, 15)
                     .byDefault(tr8("АУДИО ТРАНЗИТ"))});
    // The model text takes bytes 2-13, ending just before the name at byte 14.
    form()->onStore([](const TSection &record) {
        writeRadioModelText(record, 2);
        return true;
    });
    setDefaults();
}
