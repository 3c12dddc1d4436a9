#ifndef WDEVNETCHARP_H
#define WDEVNETCHARP_H

#include "kit/tfield.h"
#include "kit/wdevpage.h"

class TForm;

// "ARP": the ARP hold time of a radio port's network block (its first u16),
// with the limits and default of the controller's own.
class WDevNetChArp : public WDevPage
{
    Q_OBJECT

public:
    enum : int {
        PartSize = 2,
    };

    WDevNetChArp(QWidget *parent, int level);

    // The hold time field at offset 0, 1..65535 s, 120 by default; the ARP
    // window of the network section shows the same.
    static TField holdField();

    void load(const uchar *part) override;
    bool store(uchar *part) override;
    void setDefaults() override;

private:
    TForm *form;
};

#endif // WDEVNETCHARP_H
