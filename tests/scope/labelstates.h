#ifndef LABELSTATES_H
#define LABELSTATES_H

// The states of the oscilloscope whose grid labels need the most room, in
// the order a test reaches them: at the first scale, with the most decimals
// (Y=1x10000), with the most samples, and zoomed in (X=1x1000).

#include "monitor/scope/wdevoscilloscope.h"

#include <QDial>
#include <QRadioButton>
#include <QSpinBox>

#include <functional>

// Brings the window into each state in turn and calls check with its name.
inline void walkLabelStates(WDevOscilloscope *scope, const std::function<void(const char *)> &check)
{
    const auto child = [scope](const char *name) {
        return scope->findChild<QWidget *>(QLatin1String(name));
    };
    check("opened");
    static_cast<QDial *>(child("gainY"))->setValue(100);
    static_cast<QRadioButton *>(child("scaleY100"))->click();
    check("Y=1x10000");
    static_cast<QSpinBox *>(child("samples"))->setValue(32767);
    check("32767 samples");
    static_cast<QDial *>(child("gainX"))->setValue(100);
    static_cast<QRadioButton *>(child("scaleX10"))->click();
    check("X=1x1000");
}

#endif // LABELSTATES_H
