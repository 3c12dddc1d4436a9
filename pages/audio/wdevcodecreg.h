#ifndef WDEVCODECREG_H
#define WDEVCODECREG_H

#include "kit/wwinedit.h"

#include "layout/tsection.h"

class QLineEdit;

// The codec register section: twenty pairs of a value and a register address
// that set up the codec's clocks, data path, serial interfaces, power and DAC
// volumes. The values are edited as two hexadecimal digits; the addresses are
// fixed and written from the table on every save.
class WDevCodecReg : public WWinEdit
{
    Q_OBJECT

public:
    enum : int {
        Pairs = ImageLayout::CodecReg.size / 2,
    };

    WDevCodecReg(QWidget *parent, int id, const TSection &section, int level);

    // The register address of pair i.
    static quint8 registerOf(int pair);

public slots:
    void slDefault() override;

protected:
    void load() override;
    bool store() override;

private:
    TSection section;
    QLineEdit *edits[Pairs];
};

#endif // WDEVCODECREG_H
