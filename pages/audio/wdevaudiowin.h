#ifndef WDEVAUDIOWIN_H
#define WDEVAUDIOWIN_H

#include "tlivecontrol.h"

#include "kit/tlevels.h"
#include "kit/wwinedit.h"

class QPushButton;
class TDevLink;

// The levels at which the encoder and decoder windows show their extra
// controls.
constexpr TLevels AudioExtraLevels = levels({6, 12});

// The frame of the audio editor windows: the editor frame with a "Контроль"
// button in front, run by a TLiveControl (enabled only while the link is
// connected, released at every change of the connection). A window whose
// settings can be tried live marks its changes (liveControl()->mark) and
// gives its record (liveRecord); the encoder and decoder windows, for which
// no such packet exists, mark nothing and so send nothing.
class WDevAudioWin : public WWinEdit
{
    Q_OBJECT

public:
    QPushButton *controlButton() const { return buttonControl; }
    TLiveControl *liveControl() const { return live; }

public slots:
    void slConnect();

protected:
    // The button is shown at the levels given; packet is what a live send
    // carries of liveRecord().
    WDevAudioWin(QWidget *parent, int id, TDevLink *link, int level, TLevels controlShown,
                 TLiveControl::Packet packet = TLiveControl::ChangedPairs);

    // WWinEdit::start, then the button follows the link.
    void startOnLink(int level);

    // The record as the controls hold it, for a live send.
    virtual QByteArray liveRecord() const { return QByteArray(); }

private:
    QPushButton *buttonControl;
    TLiveControl *live;
};

#endif // WDEVAUDIOWIN_H
