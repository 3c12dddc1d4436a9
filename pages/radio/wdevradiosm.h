#ifndef WDEVRADIOSM_H
#define WDEVRADIOSM_H

#include "wdevradiotypepage.h"

class TForm;

// "Параметры" of a radio IO port (interface type 1): simplex or duplex, the
// RX detector and the call emulation (call type, the radio's own ID, the
// subscriber's and the group's, the call end timer) of the radio IO record.
// The record's pins and channel names belong to its other two pages.
class WDevRadioSm : public WDevRadioTypePage
{
    Q_OBJECT

public:
    enum : int {
        IdMaximum = 0xFFFFFF, // the IDs are 24 bits
        IdLength = 3, // the length byte the page writes
        IdLengthMaximum = 4, // the most a load reads, whatever the byte holds
    };

    WDevRadioSm(QWidget *parent, int level);

    void setDefaults() override;

public slots:
    // The ID and timer boxes are editable for a call type other than "Off".
    void chgXcmpCallCtrlType(int row);

protected:
    void loadRecord(const uchar *record) override;
    bool storeRecord(uchar *record) override;

private:
    TForm *form;
};

#endif // WDEVRADIOSM_H
