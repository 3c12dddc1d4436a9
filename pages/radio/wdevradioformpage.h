#ifndef WDEVRADIOFORMPAGE_H
#define WDEVRADIOFORMPAGE_H

#include "wdevradiotypepage.h"

#include "kit/tform.h"

// A type page whose controls are one declared form over its record; the page
// adds its fields (and hooks) to form() and ends its constructor with
// setDefaults().
class WDevRadioFormPage : public WDevRadioTypePage
{
    Q_OBJECT

public:
    WDevRadioFormPage(QWidget *parent, int level, int ownType, Variant variant, int recordSize);

    TForm *form() const { return fields; }

    void setDefaults() override;

protected:
    void loadRecord(const uchar *record) override;
    bool storeRecord(uchar *record) override;

private:
    TForm *fields;
    int size;
};

// The radio model text the controller expects in the records of the audio
// transit, operator position, repeater and radio IO types: written on every
// save whatever was stored.
void writeRadioModelText(const TSection &record, int offset);

#endif // WDEVRADIOFORMPAGE_H
