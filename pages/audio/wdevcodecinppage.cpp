/*
 * Builds the page without a QWidget parent, leaving set-up with the given parent and frame
 * placement to WDevPage.
 */
#include "wdevcodecinppage.h"

#include "kit/wdevpage.h"

WDevCodecInpPage::WDevCodecInpPage(QWidget *parent, int serviceLevel, int port)
    : QWidget(nullptr)
    , level(serviceLevel)
    , portIndex(quint8(port))
{
    WDevPage::initPage(this, parent);
}

void WDevCodecInpPage::addPart(QWidget *frame)
{
    WDevPage::addPart(this, frame);
}
