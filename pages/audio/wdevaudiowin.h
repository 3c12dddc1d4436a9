#ifndef WDEVAUDIOWIN_H
#define WDEVAUDIOWIN_H

#include "kit/tlevels.h"
#include "kit/wwinedit.h"

#include <QPointer>

class QPushButton;
class TDevLink;

// The levels at which the encoder and decoder windows show their extra
// controls.
constexpr TLevels AudioExtraLevels = levels({6, 12});

// The frame of the encoder and decoder windows: the editor frame with a
// "Контроль" button in front, enabled only while the link is connected and
// released at every change of the connection. No packet for trying these
// settings live exists, so the button sends nothing.
class WDevAudioWin : public WWinEdit
{
    Q_OBJECT

public:
    QPushButton *controlButton() const { return buttonControl; }

public slots:
    void slConnect();

protected:
    // The button is shown at the levels given.
    WDevAudioWin(QWidget *parent, int id, TDevLink *link, int level, TLevels controlShown);

    // WWinEdit::start, then the button follows the link.
    void startOnLink(int level);

private:
    QPointer<TDevLink> link;
    QPushButton *buttonControl;
};

#endif // WDEVAUDIOWIN_H
