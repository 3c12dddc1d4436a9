#ifndef WDEVPHYREG_H
#define WDEVPHYREG_H

#include "wdevphypage.h"

class QLineEdit;
class QSignalMapper;
class TForm;

// The PHY window's register tab: the six register values of the record as
// four hexadecimal digits each. It alone writes the record (every entry with
// its fixed register number). The cable mode, speed and transmit level bits
// follow the mode tab's choices, and every whole register value is decoded
// for it: a field it cannot show is brought to the value it shows, so that
// the record saved loads and saves alike.
class WDevPhyReg : public WDevPhyPage
{
    Q_OBJECT

public:
    // Entries of the record, in record order.
    enum Entry : int {
        SwScr3 = 0, // bits 5-6: forced crossed cable
        SwScr2 = 1,
        SwScr1 = 2, // bit 14: automatic cable mode; bits 11-13: speed and duplex
        Misr1 = 3,
        PhyScr = 4,
        Pbo = 5, // bits 6-8: transmit level
    };

    WDevPhyReg(QWidget *parent, int level);

    void load(const uchar *record) override;
    bool store(uchar *record) override;
    void setDefaults() override;

signals:
    void sgMdi(PhyMdi value);
    void sgNeg(PhyNeg value);
    void sgPwr(PhyPwr value);

public slots:
    // Set the field's bits unless they already hold the value.
    void slMdi(PhyMdi value);
    void slNeg(PhyNeg value);
    void slPwr(PhyPwr value);

private slots:
    // A register holds a whole value (THexWholeValue): its mode fields, as
    // the mode tab shows them, go to the mode tab.
    void chgReg(int entry);

private:
    uint value(Entry entry) const;
    void setValue(Entry entry, uint value);
    PhyMdi cableMode() const;

    TForm *form;
    QLineEdit *edits[Entries];
    QSignalMapper *mapper;
};

#endif // WDEVPHYREG_H
