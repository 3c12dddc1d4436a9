/*
 * Builds the common header and row form once, in the constructor, and afterwards only refreshes
 * its values from each record.
 */
#include "wdevreportportform.h"

#include "monitor/report/wgraphicsled.h"
#include "kit/tpinlabels.h"
#include "kit/ttexts.h"

WDevReportPortForm::WDevReportPortForm(QWidget *parent, int level, const char *title,
                                       const char *suffix, const TRepRow *rows, int count)
    : WDevReportPage(parent, level)
{
    // The suffix bypasses tr8 and is read as Latin-1, so it can't carry Cyrillic.
    addHeader(QStringLiteral("<b><bold>") + tr8(title) + QString::fromLatin1(suffix)
              + QStringLiteral("</b>"));
    buildForm(rows, count);
    // Null on a page without a contacts row.
    if (WGraphicsLed *pins = leds(PortRow::KeyContacts)) {
        for (int pin = 0; pin < PinCount; ++pin)
            pins->setLabel(uchar(pin), tr8(pinLabel(pin)));
        // Two-digit labels may widen the row beyond the room the form gave it.
        fitToContents();
    }
    setObjectName(tr8(PortRow::Name));
}

void WDevReportPortForm::setData(const uchar *record)
{
    showRows(record);
}
