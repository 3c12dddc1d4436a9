#ifndef WDEVCODECINPPGA_H
#define WDEVCODECINPPGA_H

#include "wdevcodecinppage.h"

class QCheckBox;
class QDial;
class QDoubleSpinBox;
class QSignalMapper;

// "Вход": the input stage of the port's codec channel: the two inputs with
// their levels, input 1's differential mode, the amplifier with its manual
// gain, and the AGC mode with its output level, maximum gain and limiter.
// Pairs 0-3 and 8 and bit 0 of pair 4 of the record. Each level is a dial
// (the stored value) and a spin box in dB that follow each other; a typed
// value snaps to the dial's grid. Its defaults follow the port's interface
// word; sgAgc tells whether the AGC is in use.
class WDevCodecInpPga : public WDevCodecInpPage
{
    Q_OBJECT

public:
    enum : int {
        Values = 5, // input 1, input 2, gain, output level, maximum gain
        Boxes = 6, // input 1 on, differential, input 2 on, amplifier on, AGC, limiter
    };
    enum : int {
        In1 = 0,
        In2 = 1,
        Gain = 2,
        Output = 3,
        MaxGain = 4,
    };
    enum : int {
        In1On = 0,
        In1Diff = 1,
        In2On = 2,
        AmpOn = 3,
        AgcOn = 4,
        Limiter = 5,
    };

    WDevCodecInpPga(QWidget *parent, int level, int port);

    void load(const uchar *record) override;
    bool store(uchar *record) override;
    void setDefaults() override;
    void setRadioType(quint16 word) override;

    // The output level's dial value, dB and spin box step.
    static int outputLevel(double db);
    static double outputDb(int v);
    static double outputStep(int v);

signals:
    void sgAgc(bool on);

public slots:
    void chgDial(int i);
    void chgSpin(int i);
    void chgChk(int j);
    void chgTest(int k);
    // The amplifier box feeds pair 0 (its "on" bit) besides pair 2.
    void chgAmp();

private:
    void setDial(int i, int value);
    void setBox(int j, bool on);
    // The amplifier and AGC rule of boxes 3 and 4, with the AGC box's state.
    void applyAmplifier(bool agc);

    QDial *dial[Values];
    QDoubleSpinBox *spin[Values];
    QCheckBox *box[Boxes];
    QSignalMapper *mapDial;
    QSignalMapper *mapSpin;
    QSignalMapper *mapChk;
    QSignalMapper *mapTest;
};

#endif // WDEVCODECINPPGA_H
