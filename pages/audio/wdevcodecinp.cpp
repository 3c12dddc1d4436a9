/*
 * Joins the input page and the AGC page into one record window. A control's change arrives as
 * sgChg, goes through slChg to the live control as a mark, and comes back as a call of the lambda
 * that builds the record from both pages. The input page also switches the AGC page on and off
 * through slAgc.
 */
#include "wdevcodecinp.h"

#include "tlivecontrol.h"
#include "wdevcodecinpagc.h"
#include "wdevcodecinppga.h"

#include "kit/tconfigimage.h"

#include <QIcon>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The codec registers of the record's pairs, by port.
const quint8 Registers[2][WDevCodecInp::Pairs] = {
    {0x13, 0x11, 0x0F, 0x1B, 0x1C, 0x67, 0x68, 0x22, 0x1A},
    {0x16, 0x12, 0x10, 0x1E, 0x1F, 0x69, 0x6A, 0x23, 0x1D},
};

} // namespace

WDevCodecInp::WDevCodecInp(QWidget *parent, int id, TDevLink *link, const TSection &record,
                           int level)
    : WWinTabs(parent, id, record, Accepts, FromZeros, WithControl)
    , port(quint8(pageIndex(id)))
{
    setWindowIcon(QIcon(QStringLiteral(":/images/transmit.png")));
    live = new TLiveControl(this, link, controlButton(), TLiveControl::ChangedPairs, [this] {
        // Sized in full beforehand, since buildRecord fills it through a section.
        QByteArray bytes(RecordSize, '\0');
        buildRecord(TSection(bytes));
        return bytes;
    });

    pga = new WDevCodecInpPga(tabs(), level, port);
    connect(pga, SIGNAL(sgAgc(bool)), this, SLOT(slAgc(bool)));
    agc = new WDevCodecInpAgc(tabs(), level, port);
    for (WDevCodecInpPage *page : {static_cast<WDevCodecInpPage *>(pga),
                                   static_cast<WDevCodecInpPage *>(agc)}) {
        connect(page, SIGNAL(sgChg(int)), this, SLOT(slChg(int)));
        page->setRadioType(TConfigImage::NoRadio);
        addPage(page, 0, RecordSize);
        showPage(page, true);
    }
    // The defaults, then the record loaded; at level 0 the defaults stored.
    start(level);
    // Marks made by the defaults and the load above are ignored, as the button is still up.
    live->start();
}

WDevCodecInp::~WDevCodecInp()
{
    // The input page goes first: it emits sgAgc, whose slot uses the AGC page.
    delete pga;
    pga = nullptr;
    delete agc;
    agc = nullptr;
}

void WDevCodecInp::setRadioType(quint16 word)
{
    pga->setRadioType(word);
    agc->setRadioType(word);
}

quint8 WDevCodecInp::registerOf(int port, int k)
{
    return port >= 0 && port < 2 && k >= 0 && k < Pairs ? Registers[port][k] : 0;
}

void WDevCodecInp::startRecord(const TSection &record)
{
    // Keeps the table index in range; a page index of -1 would be 255 in the quint8 and stop here
    // too.
    if (port > 1)
        return;
    // The address follows its value byte: pair 4 of port 0 puts 0x1C into byte 9.
    for (int k = 0; k < Pairs; ++k)
        record.setU8(2 * k + 1, Registers[port][k]);
}

void WDevCodecInp::buildRecord(const TSection &record)
{
    QByteArray bytes;
    composeRecord(bytes);
    record.copyFrom(TSection(bytes));
}

void WDevCodecInp::loadRecord(const TSection &record)
{
    loadPages(record);
}

void WDevCodecInp::slConnect()
{
    live->slConnect();
}

void WDevCodecInp::slChg(int k)
{
    live->mark(k);
}

void WDevCodecInp::slTest()
{
    live->slTest();
}

void WDevCodecInp::slAgc(bool on)
{
    if (agc)
        agc->setEnabled(on);
}
