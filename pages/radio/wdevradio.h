#ifndef WDEVRADIO_H
#define WDEVRADIO_H

#include "kit/tradiotype.h"
#include "kit/wwintabs.h"

// The window of one radio port section (page index: the port): "Режим" first,
// then the pages of the interface type chosen on it. An APX or DM radio brings
// its own network, edited on the network sub-pages (socket index 1) on the
// network block of its record; the detail tabs of that network are shown at
// levels 7 and 12 only. Every record keeps its bytes whatever the type: a page
// of another type stores nothing.
//
// The pages load and store in index order; the mode page comes first, so
// every type page knows whether it is active before its own load. The pages
// of a network set load in the IP channel window's order.
class WDevRadio : public WWinTabs, public TRadioTypeSource
{
    Q_OBJECT

public:
    enum : int {
        PageCount = 30,
        ModePage = 0,
        ApxNet = 3, // the first of the eight network pages of the APX record
        DmNet = 14, // and of the DM record
        NoRadio = 0x0707, // the interface word before the mode page reports one
    };

    WDevRadio(QWidget *parent, int id, const TSection &section, int level);

    // The interface word: type | model << 8.
    quint16 radioType() const override { return word; }
    QWidget *subPage(int index) const;

    // The radio's network details are shown at levels 7 and 12.
    static bool showsNetDetails(int level) { return level == 7 || level == 12; }

    // A sub-page as the last tab (once), or out of the tabs.
    void showPage(int index);
    void hidePage(int index);

signals:
    // The interface type changed (not for a change of the model alone).
    void sgDev(int id);

public slots:
    void slRad(quint16 word);

private:
    // The eight network pages of an APX or DM record from index first, wired.
    void addNetSet(int first);
    // Those pages on the network block of the record, in their load order.
    void addNetPages(int first, const TSpan &record);

    int level;
    quint16 word = NoRadio;
    QWidget *pages[PageCount] = {};
};

#endif // WDEVRADIO_H
