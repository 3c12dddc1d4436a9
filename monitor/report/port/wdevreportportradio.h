#ifndef WDEVREPORTPORTRADIO_H
#define WDEVREPORTPORTRADIO_H

#include "monitor/report/port/wdevreportportform.h"

// The layout of the radio IO, APX and DM pages: one record layout of 48
// bytes, one form; the pages differ in the header suffix, the caption of the
// buffer and the signal row.
class WDevReportPortRadio : public WDevReportPortForm
{
    Q_OBJECT

public:
    enum : int {
        RecordBytes = 48,
    };

protected:
    struct Design
    {
        const char *suffix;
        const char *buffer; // caption of the buffer bar
        TRepRow signalLeds;
    };

    WDevReportPortRadio(QWidget *parent, int level, const Design &design);

    // The APX and DM pages, which differ only in the suffix.
    static Design motorola(const char *suffix);
};

#endif // WDEVREPORTPORTRADIO_H
