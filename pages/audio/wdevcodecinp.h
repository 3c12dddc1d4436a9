#ifndef WDEVCODECINP_H
#define WDEVCODECINP_H

#include "kit/tradiotype.h"
#include "kit/wwintabs.h"

class TDevLink;
class TLiveControl;
class WDevCodecInpAgc;
class WDevCodecInpPga;

// "Аудио Rx" of a radio port (page index 0 or 1): the port's receive audio
// input record, nine codec register pairs, on the tabs "Вход" and "АРУ". The
// record is built from zeros and this port's register addresses; every save
// writes them, a load ignores them. While "Контроль" is down, the changed
// pairs go to the running codec live (TLiveControl, Id 11).
class WDevCodecInp : public WWinTabs, public TRadioTypeSink
{
    Q_OBJECT

public:
    enum : int {
        RecordSize = 18,
        Pairs = 9,
    };

    WDevCodecInp(QWidget *parent, int id, TDevLink *link, const TSection &record, int level);
    ~WDevCodecInp() override;

    // To both pages, the input page first; used by the next defaults.
    void setRadioType(quint16 word) override;

    // The record as the pages hold it, into 18 bytes.
    void buildRecord(const TSection &record);
    // The pages from an 18-byte record.
    void loadRecord(const TSection &record);

    // The register of pair k of a port's record; 0 for a port without one.
    static quint8 registerOf(int port, int k);

    WDevCodecInpPga *inputPage() const { return pga; }
    WDevCodecInpAgc *agcPage() const { return agc; }
    TLiveControl *liveControl() const { return live; }

public slots:
    void slConnect();
    void slChg(int k);
    void slTest();
    void slAgc(bool on);

protected:
    void startRecord(const TSection &record) override;

private:
    quint8 port;
    TLiveControl *live;
    WDevCodecInpPga *pga;
    WDevCodecInpAgc *agc = nullptr;
};

#endif // WDEVCODECINP_H
