#ifndef WDEVENCODER_H
#define WDEVENCODER_H

#include "wdevaudiowin.h"

#include "layout/tsection.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

// The audio encoder of a radio port: its coding record (rate, packet duration,
// operation flags, VAD and ANC gains) and its VOX record (level detector with
// the switch-on and switch-off levels and times). Both records are rebuilt
// whole on save. The loop-back encoder (WDevEncoderBack) is this window on two
// other records, with the differences of its TEncoderKind.
class WDevEncoder : public WDevAudioWin
{
    Q_OBJECT

public:
    // What differs between the encoder and the loop-back encoder.
    struct TEncoderKind
    {
        const char *firstFlag; // bit 0 of the flags
        bool voxStatus; // the VOX status row exists
        bool everyRate; // all rates at every level, not only at the extra levels
        quint8 flags; // the defaults
        int gain;
        int onLevel;
        int onTime;
        int offLevel;
    };

    enum : int {
        RecordSize = ImageLayout::EncoderA.size,
        // The coding record.
        OffFlags = 0, // bits 0-4: the five flags
        OffRate = 2, // u16 rate code
        OffDuration = 4, // u16 whole 20 ms frames
        OffVadGain = 6, // u16 gain << 7
        OffAncGain = 8,
        // The VOX record.
        OffVoxFlags = 0, // bit 0 detector on, bit 1 VOX status on
        OffOnLevel = 2, // u16 level word
        OffOnTime = 4, // u16 20 ms steps
        OffOffLevel = 6,
        OffOffTime = 8,

        FlagCount = 5,
        FlagVox = 1,
        FrameMs = 20,
        RateCodes = 13, // 0-12
    };

    // vox and coding: the two 10-byte records.
    WDevEncoder(QWidget *parent, int id, TDevLink *link, const TSection &vox,
                const TSection &coding, int level);

    // The whole 20 ms frames a packet of a rate code may hold (0 for a code
    // outside the table).
    static int frameLimit(int rate);
    // A level of 1-1000 mV as its 16-bit word and back (held to 1-1000).
    static quint16 levelWord(int millivolts);
    static int levelMillivolts(quint16 word);

public slots:
    void slDefault() override;
    // Chosen by the user (activated).
    void slRate(int row);
    void slVox(int row);
    // Changed by the user or the window.
    void slOnLvl(int value);
    void slOffLvl(int value);

protected:
    WDevEncoder(QWidget *parent, int id, TDevLink *link, const TSection &vox,
                const TSection &coding, int level, const TEncoderKind &kind);

    void load() override;
    bool store() override;

private:
    void build(int level);
    // The rate row's packet limit on the duration.
    void applyRate(int row);
    // Both levels, whatever the spin boxes held before.
    void setLevels(int onMv, int offMv);

    const TEncoderKind kind;
    TSection recordVox;
    TSection recordCoding;

    QComboBox *comboRate;
    QSpinBox *spinDuration;
    QCheckBox *checkFlags[FlagCount];
    QSpinBox *spinVadGain;
    QSpinBox *spinAncGain;
    QComboBox *comboVox;
    QComboBox *comboVoxStatus = nullptr; // none in the loop-back encoder
    QSpinBox *spinOnLevel;
    QSpinBox *spinOnTime;
    QSpinBox *spinOffLevel;
    QSpinBox *spinOffTime;

    // A stored rate that the list of this level lacks, with its frames: saved
    // back as it was unless the user picks a row.
    int keptRate = -1;
    int keptFrames = 0;
};

#endif // WDEVENCODER_H
