#include "wdevaudiowin.h"

#include "kit/ttexts.h"
#include "link/tdevlink.h"

#include <QPushButton>

WDevAudioWin::WDevAudioWin(QWidget *parent, int id, TDevLink *devLink, int level,
                           TLevels controlShown)
    : WWinEdit(parent, id)
    , link(devLink)
    , buttonControl(addToggleButton(tr8("Контроль")))
{
    buttonControl->setObjectName(QStringLiteral("buttonControl"));
    buttonControl->setEnabled(false);
    buttonControl->setVisible(levelIn(controlShown, level));
}

void WDevAudioWin::startOnLink(int level)
{
    start(level);
    if (link)
        connect(link, SIGNAL(sgConnect()), this, SLOT(slConnect()));
    slConnect();
}

void WDevAudioWin::slConnect()
{
    buttonControl->setChecked(false);
    buttonControl->setEnabled(link && link->isConnected());
}
