/*
 * Fills and byte-swaps packet headers in place, and bounds how much of a reply's data counts.
 */
#include "tpkt.h"

#include "tbytes.h"

const char *const PktMismatchText = "Ошибка приема идентификатора устройства";

void pktSwapHeader(void *pkt)
{
    CopySwap16(pkt, pkt, PktHeaderSize);
}

void pktSetHeader(TPkt *pkt, quint16 id, quint8 op, quint8 ch, quint16 wds, quint16 rds)
{
    pkt->Id = id;
    pkt->Op = op;
    pkt->Ch = ch;
    pkt->WdS = wds;
    pkt->RdS = rds;
}

int pktReplyData(const TPkt *reply, int received)
{
    if (received <= PktHeaderSize)
        return 0;
    // RdS 100 with 58 bytes received gives 50; the cap keeps the result within Data.
    return qMin<int>(reply->RdS, qMin(received, int(PktMaxSize)) - PktHeaderSize);
}
