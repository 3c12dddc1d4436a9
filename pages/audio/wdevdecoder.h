#ifndef WDEVDECODER_H
#define WDEVDECODER_H

#include "wdevaudiowin.h"

#include "layout/tsection.h"

class QComboBox;
class QSpinBox;

// One of the eight audio decoder channels: a fixed buffer duration or an
// adaptive buffer with its limit. Only the spin box of the chosen mode is
// stored; the record is rebuilt whole on save.
class WDevDecoder : public WDevAudioWin
{
    Q_OBJECT

public:
    enum : int {
        RecordSize = ImageLayout::Decoder.size,
        OffMode = 0, // bit 0: 0 fixed, 1 adaptive
        OffTime = 2, // u16 whole 20 ms steps; 0 is read as 1
        FrameMs = 20,
    };
    enum : quint8 {
        Fixed = 0,
        Adaptive = 1,
    };

    WDevDecoder(QWidget *parent, int id, TDevLink *link, const TSection &record, int level);

public slots:
    void slMode(int row);

private:
    void loadRecord(const TSection &record);
    void storeRecord(const TSection &record) const;

    QComboBox *comboMode;
    QSpinBox *spinBuffer;
    QSpinBox *spinLimit;
};

#endif // WDEVDECODER_H
