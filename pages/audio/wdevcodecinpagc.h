#ifndef WDEVCODECINPAGC_H
#define WDEVCODECINPAGC_H

#include "wdevcodecinppage.h"

class QCheckBox;
class QDial;
class QLineEdit;
class QSignalMapper;

// "АРУ": how the codec's automatic gain control and noise gate behave on the
// port's input: gain rise and fall times, signal and noise detection times,
// the noise gate level and its hysteresis. Bits 1-7 of pair 4 and pairs 5-7
// of the record; the window enables the page only while the input page uses
// the AGC, and a disabled page still stores.
class WDevCodecInpAgc : public WDevCodecInpPage
{
    Q_OBJECT

public:
    enum : int {
        Dials = 5, // rise, fall, signal, noise, gate level
        Boxes = 4, // gate hysteresis 1, 2, 3 dB, off: one or none checked
    };

    WDevCodecInpAgc(QWidget *parent, int level, int port);

    void load(const uchar *record) override;
    bool store(uchar *record) override;
    void setDefaults() override;
    void setRadioType(quint16 word) override;

    // What dial i shows at value v, in its unit.
    static QString dialText(int i, int v);

public slots:
    void chgDial(int i);
    void chgChk(int i);
    void chgTest(int k);

private:
    void setDial(int i, int value);

    QDial *dial[Dials];
    QLineEdit *text[Dials];
    QCheckBox *box[Boxes];
    QSignalMapper *mapDial;
    QSignalMapper *mapChk;
    QSignalMapper *mapTest;
};

#endif // WDEVCODECINPAGC_H
