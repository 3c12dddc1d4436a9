/*
 * Gives type pages a form and a fixed record size, so that loading, storing and defaults all pass
 * to the form, and holds the model text writer such pages can call.
 */
#include "wdevradioformpage.h"

WDevRadioFormPage::WDevRadioFormPage(QWidget *parent, int level, int ownType, Variant variant,
                                     int recordSize)
    : WDevRadioTypePage(parent, level, ownType, variant)
    , fields(new TForm(formBox(), level))
    , size(recordSize)
{
}

void WDevRadioFormPage::setDefaults()
{
    fields->setDefaults();
}

void WDevRadioFormPage::loadRecord(const uchar *record)
{
    // TSection takes a writable pointer, hence the cast.
    fields->load(TSection(const_cast<uchar *>(record), size));
}

bool WDevRadioFormPage::storeRecord(uchar *record)
{
    return fields->store(TSection(record, size));
}

void writeRadioModelText(const TSection &record, int offset)
{
    const int length = 12;
    WDevPage::textToField(QStringLiteral("M50RNF9AA2AN"), record.sub(offset, length).data(), length);
}
