#ifndef TPORTPAGES_H
#define TPORTPAGES_H

#include <QtGlobal>

class QWidget;
class WDevReportPage;

enum : int {
    // The longest port record; the window's record buffer, zeroed beyond the
    // bytes a reply brought, so a page never sees an earlier record's bytes.
    PortRecordMax = 536,
};

// The page of each port type (byte 0 of the port record) and the bytes of the
// record it reads, which lie within PortRecordMax.
struct TPortPageKind
{
    quint8 type;
    int recordBytes;
    WDevReportPage *(*make)(QWidget *parent, int level);
};

extern const TPortPageKind PortPageKinds[];
extern const int PortPageKindCount;

// The page of a port type, with the tab widget as parent; null for a type
// without a page here.
WDevReportPage *makePortPage(quint8 type, QWidget *parent, int level);

#endif // TPORTPAGES_H
