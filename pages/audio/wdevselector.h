#ifndef WDEVSELECTOR_H
#define WDEVSELECTOR_H

#include "wdevaudiowin.h"

#include "layout/tsection.h"

#include <QStringList>

class QDial;
class QGroupBox;
class QLineEdit;
class QSignalMapper;
class QSpinBox;

// The audio selector of a codec output (the transmit outputs and the
// recorder): four sources, each routed or not with its attenuation, and an
// output amplifier, as five codec register pairs. Word i < 4: bit 7 routed,
// bits 0-6 attenuation step 0..118 (118 off); word 4: bits 0 and 3 amplifier
// on, bits 4-7 gain 0..9 dB. A store writes the window's registers whatever
// the record held; a load ignores them and limits what is out of range.
class WDevSelector : public WDevAudioWin
{
    Q_OBJECT

public:
    enum : int {
        RecordSize = 10,
        Sources = 4,
        Words = 5,
        AmpWord = 4,
        DialOff = 118,
        GainMax = 9,
    };
    enum : quint8 {
        Routed = 0x80,
        AmpOn = 0x09, // bits 0 and 3
    };

    // The level of an attenuation step: "Откл." from 118, else the negative dB.
    static QString levelText(int step);

    // The record as the controls hold it.
    void buildRecord(const TSection &record) const;
    void loadRecord(const TSection &record);

public slots:
    void slDial(int i);

protected:
    // titles: the four sources' group titles; registers: the five words'.
    WDevSelector(QWidget *parent, int id, TDevLink *link, const TSection &record, int level,
                 TLiveControl::Packet packet, const QStringList &titles,
                 const quint8 (&registers)[Words]);

    void setSource(int i, bool routed, int step);
    void setAmplifier(bool on, int gain);
    // Maps every change of word i's controls to i; the window connects it to
    // its change slot.
    QSignalMapper *changes() const { return mapChg; }

    void load() override;
    bool store() override;
    QByteArray liveRecord() const override;

private:
    TSection section;
    quint8 regs[Words];
    QGroupBox *source[Sources];
    QDial *dial[Sources];
    QLineEdit *reading[Sources];
    QGroupBox *amp;
    QDial *ampDial;
    QSpinBox *ampGain;
    QSignalMapper *mapDial;
    QSignalMapper *mapChg;
};

#endif // WDEVSELECTOR_H
