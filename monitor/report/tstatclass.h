#ifndef TSTATCLASS_H
#define TSTATCLASS_H

#include <QtGlobal>

// Statistics packet classes: the Id of a statistics request. Its Op names the
// record and whether it is read or reset.
enum TStatClass : quint16 {
    StatDsp = 0,
    StatEth = 2,
    StatNet = 3,
    StatMcu = 5,
    StatPort = 6,
    StatJBuf = 8,
};

#endif // TSTATCLASS_H
