// The new configuration: each editor page, built once at service level 0,
// stores its defaults into its sections of the new image and asks to be
// closed; it is deleted at once, never shown, connected or entered in the
// open-page map. The order is fixed: the board page writes the default serial
// number before the network name window builds its default name from it.
//
// A page joins with one line in newDefaultPage (and its include), for example:
//
//   case PageNetArp: return new WDevNetArp(this, id, image + ImageLayout::Net.offset, 0);
//
// Pages with an instance take it from the id (p below).

#include "px920.h"

#include "pages/network/wdevnetarp.h"
#include "pages/network/wdevnetdhcp.h"
#include "pages/network/wdevnetmux.h"
#include "kit/tpagekind.h"
#include "shell/wdevuser.h"
#include "kit/wwinsub.h"
#include "tasks/wdevboard.h"

#include <QtEndian>

QList<int> PX920::defaultPageOrder()
{
    QList<int> ids {makePageId(PageBoard), makePageId(PageCodecReg)};
    for (int p = 0; p < 2; ++p) {
        for (int kind :
             {PageCodecInp, PageCodecOutL, PageCodecOutH, PageRadio, PageEncoder, PageEncoderBack})
            ids << makePageId(kind, p);
    }
    for (int n = 0; n < 8; ++n)
        ids << makePageId(PageDecoder, n);
    ids << makePageId(PageNetArp) << makePageId(PageNetName) << makePageId(PageUser);
    for (int ch = 0; ch < 12; ++ch)
        ids << makePageId(PageNetCh, ch);
    ids << makePageId(PageNetMux) << makePageId(PageMac) << makePageId(PagePhy)
        << makePageId(PageRecorder);
    return ids;
}

WWinSub *PX920::newDefaultPage(int id, uchar *image)
{
    const int p = pageIndex(id);
    Q_UNUSED(p);
    switch (pageKind(id)) {
    case PageBoard:
        return new WDevBoard(this, id, image + ImageLayout::Ident.offset,
                             image + ImageLayout::BoardId.offset, image + ImageLayout::BoardText.offset,
                             0);
    case PageNetArp:
        return new WDevNetArp(this, id, image + ImageLayout::Net.offset, 0);
    case PageNetName: {
        // Read now: the board page has just written the default serial number.
        const quint16 serial = qFromLittleEndian<quint16>(image + ImageLayout::Serial.offset);
        return new WDevNetDhcp(this, id, image + ImageLayout::Net.offset, serial, 0);
    }
    case PageUser:
        return new WDevUser(this, id, image + ImageLayout::Users.offset, 0);
    case PageNetMux:
        return new WDevNetMux(this, id, image + ImageLayout::Mux.offset, 0);
    default:
        return nullptr;
    }
}

QList<int> PX920::fillDefaultConfig(uchar *image, const std::function<void(int id)> &afterPage)
{
    QList<int> built;
    for (int id : defaultPageOrder()) {
        if (WWinSub *page = newDefaultPage(id, image)) {
            delete page;
            built << id;
            if (afterPage)
                afterPage(id);
        }
    }
    slLog(QString::fromUtf8("Создана новая конфигурация контроллера ") + QStringLiteral("R-740"));
    return built;
}

void PX920::createConfig()
{
    if (image)
        closeConfig();
    image = std::make_unique<TConfigImage>();
    fillDefaultConfig(image->data());
    buildDevTree(true);
}
