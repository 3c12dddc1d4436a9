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
// The firmware upload tasks (kinds 3 to 6) read their file first (firmwareRow).

#include "px920.h"

#include "monitor/report/general/wdevreportgeneral.h"
#include "monitor/report/network/wdevreportnetch.h"
#include "pages/network/wdevnetarp.h"
#include "pages/network/wdevnetdhcp.h"
#include "pages/network/wdevnetmux.h"
#include "shell/tconfigimage.h"
#include "shell/tpagekind.h"
#include "shell/wdevuser.h"
#include "shell/winfo.h"
#include "shell/wwinsub.h"
#include "tasks/wdevboard.h"
#include "tasks/wdevtaskbrd.h"
#include "tasks/wdevtaskdsp.h"
#include "tasks/wdevtaskdspboot.h"
#include "tasks/wdevtaskload.h"
#include "tasks/wdevtaskmcuboot.h"
#include "tasks/wdevtaskmcusoft.h"
#include "tasks/wdevtaskread.h"

#include <QByteArray>
#include <QtEndian>

namespace {
// A firmware upload: the file is chosen and read first; nothing opens without it.
template<class Task>
TPageFactory firmwareRow(PX920 *window, bool (PX920::*readFile)(QByteArray &))
{
    return [window, readFile](int id, int) -> WWinSub * {
        QByteArray bytes;
        if (!(window->*readFile)(bytes))
            return nullptr;
        return new Task(window, id, window->devLink(), bytes);
    };
}
} // namespace

void PX920::addPageRows()
{
    pageRows.insert(PageTaskRead,
                    [this](int id, int) -> WWinSub * { return new WDevTaskRead(this, id, link); });
    // The task copies the image when it posts its command.
    pageRows.insert(PageTaskWrite, [this](int id, int) -> WWinSub * {
        return new WDevTaskLoad(this, id, link, image->data());
    });
    pageRows.insert(PageTaskDsp, firmwareRow<WDevTaskDsp>(this, &PX920::readDspFile));
    pageRows.insert(PageTaskDspBoot, firmwareRow<WDevTaskDspBoot>(this, &PX920::readDspFile));
    pageRows.insert(PageTaskMcuSoft, firmwareRow<WDevTaskMcuSoft>(this, &PX920::readMcuFile));
    pageRows.insert(PageTaskMcuBoot, firmwareRow<WDevTaskMcuBoot>(this, &PX920::readBootFile));
    pageRows.insert(PageTaskIdent, [this](int id, int) -> WWinSub * {
        return new WDevTaskBrd(this, id, link, section(TConfigImage::OffBoardId),
                               TConfigImage::BoardIdSize);
    });
    pageRows.insert(PageBoard, [this](int id, int) -> WWinSub * {
        return new WDevBoard(this, id, section(TConfigImage::OffIdent),
                             section(TConfigImage::OffBoardId), section(TConfigImage::OffBoardText),
                             level);
    });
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
    pageRows.insert(PageReportGeneral, [this](int id, int) -> WWinSub * {
        return new WDevReportGeneral(this, id, link, level);
    });
    pageRows.insert(PageReportNetCh, [this](int id, int) -> WWinSub * {
        return new WDevReportNetCh(this, id, link, level);
    });
    pageRows.insert(PageInfo, [this](int id, int) -> WWinSub * { return new WInfo(this, id); });
}
