#ifndef WDEVPHYMODE_H
#define WDEVPHYMODE_H

#include "wdevphypage.h"

class QComboBox;
class TForm;

// The PHY window's plain-language tab: cable mode, speed and duplex, transmit
// level. It stores nothing: the register tab holds these fields in its
// registers, and the two tabs follow each other through the signal pairs.
class WDevPhyMode : public WDevPhyPage
{
    Q_OBJECT

public:
    WDevPhyMode(QWidget *parent, int level);

    // The three defaults, announced even where the selection did not change.
    void setDefaults() override;

signals:
    void sgMdi(PhyMdi value);
    void sgNeg(PhyNeg value);
    void sgPwr(PhyPwr value);

public slots:
    // Select the choice of the value (the first choice for a value without
    // one); nothing when the box already shows the value.
    void slMdi(PhyMdi value);
    void slNeg(PhyNeg value);
    void slPwr(PhyPwr value);

private slots:
    // Every change of selection, the user's or a slot's, is announced.
    void chgMdi(int index);
    void chgNeg(int index);
    void chgPwr(int index);

private:
    TForm *form;
    QComboBox *cbMdi;
    QComboBox *cbNeg;
    QComboBox *cbPwr;
};

#endif // WDEVPHYMODE_H
