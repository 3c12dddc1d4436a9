// The page table: the rows of every page kind, declared by the areas that own
// them (register...Pages). The main window opens a page through its kind's row
// and builds a new configuration from the editor rows; it names no page class.
// A kind joins with one row in its own area, for example in
// pages/network/networkpages.cpp:
//
//   pages.add(TPageRow(PageMac)
//                 .image()
//                 .opens([](TPageHost &host, int id) -> WWinSub * {
//                     return new WDevMac(host.parentWidget(), id,
//                                        host.section(ImageLayout::Mac), host.serviceLevel());
//                 })
//                 .defaults(DefaultMac)
//                 .writes({ImageLayout::Mac})
//                 .place(GroupNet, 60, QStringLiteral("MAC"), ":/images/link.png", 0,
//                 levels({12})));

#include "px920.h"

#include "kit/tpagekind.h"
#include "kit/tradiotype.h"
#include "kit/ttexts.h"
#include "kit/wwinsub.h"
#include "monitor/monitorpages.h"
#include "pages/audio/audiopages.h"
#include "pages/network/networkpages.h"
#include "pages/radio/radiopages.h"
#include "shell/winfo.h"
#include "tasks/taskpages.h"

#include <QMdiArea>
#include <QTreeWidgetItem>

namespace {

// What the main window hands a page's maker: itself as parent, its link, and
// the image and level the page is built for.
class TMainHost : public TPageHost
{
public:
    TMainHost(PX920 *window, const TSection &image, int level)
        : window(window)
        , view(image)
        , level(level)
    {
    }

    QWidget *parentWidget() const override { return window; }
    int serviceLevel() const override { return level; }
    TDevLink *devLink() const override { return window->devLink(); }
    TSection image() const override { return view; }
    bool readFirmware(TFirmware firmware, QByteArray &bytes) override
    {
        switch (firmware) {
        case TFirmware::Dsp:
            return window->readDspFile(bytes);
        case TFirmware::Mcu:
            return window->readMcuFile(bytes);
        case TFirmware::Boot:
            return window->readBootFile(bytes);
        }
        return false;
    }
    void resetDevice() override { window->resetDevice(); }

private:
    PX920 *window;
    TSection view;
    int level;
};

// The main window's own page: the about window, opened from its menu.
void registerShellPages(TPageRegistry &pages)
{
    pages.add(TPageRow(PageInfo).opens(
        [](TPageHost &host, int id) -> WWinSub * { return new WInfo(host.parentWidget(), id); }));
}

} // namespace

void registerAllPages(TPageRegistry &pages)
{
    registerTaskPages(pages);
    registerNetworkPages(pages);
    registerRadioPages(pages);
    registerAudioPages(pages);
    registerMonitorPages(pages);
    registerShellPages(pages);
}

void PX920::setPageFactory(int kind, const TPageFactory &factory)
{
    TPageMaker maker;
    if (factory)
        maker = [factory](TPageHost &, int id) { return factory(id, pageIndex(id)); };
    pages.setMaker(kind, maker);
}

void PX920::slWinOpen(int id)
{
    if (!link) // shutting down
        return;
    if (WWinSub *open = openPages.value(id, nullptr)) {
        mdiArea->setActiveSubWindow(open);
        return;
    }
    if (!pages.idValid(id, image != nullptr))
        return;
    const TPageRow *row = pages.row(pageKind(id));
    if (!row->maker)
        return;
    TMainHost host(this, image ? image->view() : TSection(), level);
    WWinSub *page = row->maker(host, id);
    if (!page)
        return;
    // The radio port window tells the audio windows of its port its
    // interface word.
    if (dynamic_cast<TRadioTypeSource *>(page))
        connect(page, SIGNAL(sgDev(int)), this, SLOT(slRadDev(int)));

    for (auto it = itemMap.cbegin(); it != itemMap.cend(); ++it) {
        if (it.value() != id)
            continue;
        QStringList titles;
        for (const QTreeWidgetItem *item = it.key(); item; item = item->parent())
            titles.prepend(item->text(0));
        page->setWindowIcon(it.key()->icon(0));
        page->setWindowTitle(titles.join(QStringLiteral(" - ")));
        break;
    }

    connect(page, SIGNAL(sgClose(int)), this, SLOT(slWinClose(int)));
    mdiArea->addSubWindow(page);
    openPages.insert(id, page);
    page->show();
}

// A new configuration: each editor page whose window exists, built once at
// service level 0, stores its defaults into its sections of the new image and
// asks to be closed; it is deleted at once, never shown, connected or entered
// in the open-page map.
QList<int> PX920::fillDefaultConfig(uchar *bytes, const std::function<void(int id)> &afterPage)
{
    TMainHost host(this, TSection(bytes, TConfigImage::Size), 0);
    QList<int> built;
    for (int id : pages.defaultOrder()) {
        const TPageRow *row = pages.row(pageKind(id));
        if (!row->maker)
            continue;
        if (WWinSub *page = row->maker(host, id)) {
            delete page;
            built << id;
            if (afterPage)
                afterPage(id);
        }
    }
    slLog(tr8("Создана новая конфигурация контроллера ") + QStringLiteral("R-740"));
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
