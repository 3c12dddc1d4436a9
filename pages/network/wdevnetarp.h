#ifndef WDEVNETARP_H
#define WDEVNETARP_H

#include "kit/wwinedit.h"

class QSpinBox;

// The ARP hold time: how many seconds the controller keeps a learned address,
// the u16 at the start of the network section.
class WDevNetArp : public WWinEdit
{
    Q_OBJECT

public:
    WDevNetArp(QWidget *parent, int id, uchar *section, int level);

public slots:
    void slDefault() override;

protected:
    void load() override;
    bool store() override;

private:
    uchar *section;
    QSpinBox *spinHold;
};

#endif // WDEVNETARP_H
