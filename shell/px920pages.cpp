// The page table: one row per page kind whose window exists. A row builds the
// page of one page id; slWinOpen has already checked the index against the
// kind's range and that an image is held where the kind needs one, and gives
// the page its title, icon and place afterwards. Adding a kind is one line here
// (and its include), for example:
//
//   pageRows.insert(PageNetCh, [this](int id, int) -> WWinSub * {
//       return new WDevNetCh(this, id, section(TConfigImage::OffNet), level); });
//
// Rows may return null to open nothing (a file dialog cancelled, the reset).
// The firmware upload tasks (kinds 3 to 6) read their file first, for example:
//
//   pageRows.insert(PageTaskDsp, [this](int id, int) -> WWinSub * {
//       QByteArray bytes;
//       return readDspFile(bytes) ? new WDevTaskDsp(this, id, link, bytes) : nullptr; });
//
// with readDspFile for kinds 3 and 4, readMcuFile for 5 and readBootFile for 6.

#include "px920.h"

#include "pages/network/wdevnetarp.h"
#include "pages/network/wdevnetdhcp.h"
#include "pages/network/wdevnetmux.h"
#include "shell/tconfigimage.h"
#include "shell/tpagekind.h"
#include "shell/wdevuser.h"
#include "shell/winfo.h"
#include "shell/wwinsub.h"

#include <QtEndian>

void PX920::addPageRows()
{
    pageRows.insert(PageReset, [this](int, int) -> WWinSub * {
        resetDevice();
        return nullptr;
    });
    pageRows.insert(PageNetArp, [this](int id, int) -> WWinSub * {
        return new WDevNetArp(this, id, section(TConfigImage::OffNet), level);
    });
    pageRows.insert(PageNetName, [this](int id, int) -> WWinSub * {
        const quint16 serial = qFromLittleEndian<quint16>(section(TConfigImage::OffSerial));
        return new WDevNetDhcp(this, id, section(TConfigImage::OffNet), serial, level);
    });
    pageRows.insert(PageNetMux, [this](int id, int) -> WWinSub * {
        return new WDevNetMux(this, id, section(TConfigImage::OffMux), level);
    });
    pageRows.insert(PageUser, [this](int id, int) -> WWinSub * {
        return new WDevUser(this, id, section(TConfigImage::OffUsers), level);
    });
    pageRows.insert(PageInfo, [this](int id, int) -> WWinSub * { return new WInfo(this, id); });
}
