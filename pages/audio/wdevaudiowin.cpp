/*
 * Creates the button with its live control and passes connection changes on; derived windows call
 * startOnLink when their controls are ready.
 */
#include "wdevaudiowin.h"

#include "kit/ttexts.h"

#include <QPushButton>

WDevAudioWin::WDevAudioWin(QWidget *parent, int id, TDevLink *link, int level,
                           TLevels controlShown, TLiveControl::Packet packet)
    : WWinEdit(parent, id)
    , buttonControl(addToggleButton(tr8("Контроль")))
    , live(new TLiveControl(this, link, buttonControl, packet, [this] { return liveRecord(); }))
{
    buttonControl->setObjectName(QStringLiteral("buttonControl"));
    // Stays disabled until startOnLink makes the live control read the link's state.
    buttonControl->setEnabled(false);
    buttonControl->setVisible(levelIn(controlShown, level));
}

void WDevAudioWin::startOnLink(int level)
{
    start(level);
    live->start();
}

void WDevAudioWin::slConnect()
{
    live->slConnect();
}
