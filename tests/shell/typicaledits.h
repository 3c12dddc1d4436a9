#ifndef TYPICALEDITS_H
#define TYPICALEDITS_H

// The edits a user typically makes on the program's own output, through the
// controls found by tab and object name: the generic page tests start from
// the image they leave.

#include "pagerig.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QWidget>

#include <functional>

namespace pagerig {

// The page shown as the tab of that text, or null.
inline QWidget *tab(QWidget *window, const QString &text)
{
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == text)
                return tabs->widget(i);
        }
    }
    return nullptr;
}

template<class Control>
inline Control *control(QWidget *page, const char *key)
{
    return page ? page->findChild<Control *>(QLatin1String(key)) : nullptr;
}

// What a user does on one window: the controls found by tab and object name.
struct Step
{
    QString what; // for the messages
    int id;
    std::function<bool(QWidget *window, int level)> act; // false: a control was not found
};

inline bool choose(QWidget *page, const char *key, int value)
{
    auto *box = control<QComboBox>(page, key);
    const int row = box ? box->findData(value) : -1;
    if (row < 0)
        return false;
    box->setCurrentIndex(row);
    return true;
}

inline bool type(QWidget *page, const char *key, const QString &text)
{
    auto *edit = control<QLineEdit>(page, key);
    if (edit)
        edit->setText(text);
    return edit;
}

inline bool set(QWidget *page, const char *key, int value)
{
    auto *spin = control<QSpinBox>(page, key);
    if (spin)
        spin->setValue(value);
    return spin;
}

inline QString u(const char *text)
{
    return QString::fromUtf8(text);
}

enum : int {
    DnsManual = 0,
    DnsAutomatic = 1,
    AddrStatic = 0,
    ModeClient = 0,
    RadioDm = 4,
    RadioApx = 5,
};

// The typical edits: a radio port's server by host name and the other's by
// address, each on another interface type, at level 12 a DHCP client port;
// an IP radio channel with a static address as a client of a named server,
// and a service channel with a static address.
inline QList<Step> typicalEdits()
{
    const QString net = u("Сеть");
    return {
        {QStringLiteral("port 0, DM, a host name"), makePageId(PageRadio, 0),
         [net](QWidget *window, int) {
             return choose(tab(window, u("Режим")), "comboType", RadioDm)
                 && choose(tab(window, net), "comboDns", DnsAutomatic)
                 && type(tab(window, net), "editAddrDst", QStringLiteral("dispatch"))
                 && set(tab(window, net), "spinPortDst", 30552);
         }},
        {QStringLiteral("port 1, APX, an address"), makePageId(PageRadio, 1),
         [net](QWidget *window, int level) {
             return choose(tab(window, u("Режим")), "comboType", RadioApx)
                 && choose(tab(window, net), "comboDns", DnsManual)
                 && type(tab(window, net), "editAddrDst", QStringLiteral("10.20.30.40"))
                 && set(tab(window, net), "spinPortDst", 30553)
                 && (level != 12 || set(tab(window, QStringLiteral("DHCP")), "spinPort", 100));
         }},
        {QStringLiteral("channel 1, static, client of a name"), makePageId(PageNetCh, 0),
         [net](QWidget *window, int) {
             QWidget *page = tab(window, net);
             return choose(page, "comboDhcp", AddrStatic)
                 && type(page, "editIpAddr", QStringLiteral("10.1.2.3"))
                 && type(page, "editIpMask", QStringLiteral("255.255.0.0"))
                 && type(page, "editIpGate", QStringLiteral("10.1.0.1"))
                 && choose(page, "comboMode", ModeClient) && choose(page, "comboDns", DnsAutomatic)
                 && type(page, "editAddrDst", QStringLiteral("server"))
                 && set(page, "spinPortDst", 30600);
         }},
        {QStringLiteral("service channel, static"), makePageId(PageNetCh, 8),
         [net](QWidget *window, int) {
             QWidget *page = tab(window, net);
             return choose(page, "comboDhcp", AddrStatic)
                 && type(page, "editIpAddr", QStringLiteral("10.1.2.8"));
         }},
    };
}

// The program's output at a level: fresh, a new configuration, with the
// typical edits saved; empty (and a warning) when one was not made.
inline QByteArray withTypicalEdits(PageRig &rig, const QByteArray &fresh, int level)
{
    Image image(fresh);
    for (const Step &step : typicalEdits()) {
        if (!rig.save(step.id, level, image, step.act)) {
            qWarning("%s at level %d: %s", qPrintable(step.what), level, qPrintable(rig.failure));
            return QByteArray();
        }
    }
    return image.content();
}

} // namespace pagerig

#endif // TYPICALEDITS_H
