#ifndef WDEVRADIOMODE_H
#define WDEVRADIOMODE_H

#include "kit/wdevpage.h"

#include "layout/timagelayout.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

// "Режим": the radio mode record, the first 10 bytes of a radio port section:
// the interface type, the device model, the power and IP-link options, the
// nominal audio output level, IP channel synchronisation and the relay of the
// microphone audio to the eight IP radio channels. The model list and which
// options are editable follow the type (and the model); every change of
// either is announced as the interface word, type | model << 8, by sgRad.
class WDevRadioMode : public WDevPage
{
    Q_OBJECT

public:
    enum : int {
        PartSize = ImageLayout::RadioPort::Mode.size,
        OffType = 0,
        OffModel = 1,
        OffOptions = 2, // bits: 0-2 power, 3 power from the device, 4-5 level, 6 sync, 7 no link
        OffZero = 3,
        OffSyncTimer = 4, // u16, ticks of 31.25 ms; 0 while synchronisation is off
        OffRelay = 6, // u16, bit i: IP channel i + 1
        OffThreshold = 8, // u16, 1/4096 V
        RelayCount = 8,
    };
    enum Type : int {
        TypeAudio = 0,
        TypeIo = 1,
        TypeGm = 2,
        TypeRepeater = 3,
        TypeDm = 4,
        TypeApx = 5,
        TypeTerminal = 6,
        TypeOff = 7,
    };

    WDevRadioMode(QWidget *parent, int level);

    void load(const uchar *record) override;
    bool store(uchar *record) override;
    void setDefaults() override;

    // The interface word the page shows.
    quint16 word() const;

signals:
    void sgRad(quint16 word);

public slots:
    void slType(int row);
    void slModel(int row);
    void slSync(int row);

private:
    QComboBox *comboType;
    QComboBox *comboModel;
    QComboBox *comboPower;
    QComboBox *comboNoLink;
    QComboBox *comboPowerFrom;
    QDoubleSpinBox *spinThreshold;
    QComboBox *comboLevel;
    QComboBox *comboSync;
    QDoubleSpinBox *spinSyncTimer;
    QWidget *relayBox;
    QCheckBox *checkRelay[RelayCount];
};

#endif // WDEVRADIOMODE_H
