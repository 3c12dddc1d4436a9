#ifndef WDEVRADIOSMCH_H
#define WDEVRADIOSMCH_H

#include "wdevradiotypepage.h"

class QLineEdit;

// "Каналы" of a radio IO port: the names of the radio's channel codes 0-15 in
// the radio IO record. A radio of the CM series or a DM1000 has 8 channels,
// every other model 16; the defaults follow the model chosen on "Режим".
class WDevRadioSmCh : public WDevRadioTypePage
{
    Q_OBJECT

public:
    enum : int {
        ChannelCount = 16,
        NameUnits = 15, // a stored name, with its zero unit when shorter
        NameLength = 14, // what the user may enter
    };

    WDevRadioSmCh(QWidget *parent, int level);

    void setDefaults() override;

    // The channels of a radio model: 8 or 16.
    static int channelsOf(int model);

protected:
    void loadRecord(const uchar *record) override;
    bool storeRecord(uchar *record) override;

private:
    QLineEdit *editName[ChannelCount];
};

#endif // WDEVRADIOSMCH_H
