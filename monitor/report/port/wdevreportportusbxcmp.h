#ifndef WDEVREPORTPORTUSBXCMP_H
#define WDEVREPORTPORTUSBXCMP_H

#include "monitor/report/wdevreportpage.h"

#include <QMap>

class QLabel;
class WGraphicsLed;

// "XCMP": the XCMP link to the radio on the port over USB, TStatXcmpRec
// (48 bytes): its state and version, and a table of up to sixteen devices,
// one column each with a status LED, the identifier and the number. The
// table follows the device count of the records: built, rebuilt for another
// count, removed for none.
class WDevReportPortUsbXcmp : public WDevReportPage
{
    Q_OBJECT

public:
    enum : int {
        RecordBytes = 48,
        MaxDevices = 16,
    };

    WDevReportPortUsbXcmp(QWidget *parent, int level);

    void setData(const uchar *record) override;

    // The device table on the page; null while there is none.
    QWidget *deviceTable() const { return table; }
    int deviceCount() const { return built; }

private:
    void removeTable();
    void buildTable(int count);

    quint8 built = 0; // the count the table was built for
    QWidget *table = nullptr;
    QMap<quint8, WGraphicsLed *> statusLeds;
    QMap<quint8, QLabel *> idLabels;
    QMap<quint8, QLabel *> numberLabels;
};

#endif // WDEVREPORTPORTUSBXCMP_H
