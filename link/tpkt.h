#ifndef TPKT_H
#define TPKT_H

#include <QtGlobal>

// The controller packet: an 8-byte header and at most 1528 data bytes. The
// header is held in host order in memory; on the wire it travels as four
// big-endian 16-bit words (Id, Op << 8 | Ch, WdS, RdS).
#pragma pack(push, 1)
struct TPkt
{
    quint16 Id;
    quint8 Ch;
    quint8 Op;
    quint16 WdS;
    quint16 RdS;
    quint8 Data[1528];
};
#pragma pack(pop)

enum : int {
    PktHeaderSize = 8,
    PktMaxSize = 1536,
    PktMaxData = PktMaxSize - PktHeaderSize,
};

// The login's block: its data is as good as the password, never traced.
const quint16 PktLoginId = 16;

static_assert(sizeof(TPkt) == PktMaxSize, "TPkt must be 1536 bytes");
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the packet header layout assumes a little-endian host");

// Turns the header between host order and wire order (the same swap both ways).
void pktSwapHeader(void *pkt);

// Fills the header of a request.
void pktSetHeader(TPkt *pkt, quint16 id, quint8 op, quint8 ch, quint16 wds, quint16 rds);

// Data bytes that a reply really carries: the smaller of its RdS and what
// arrived after the header (0 for a failed exchange).
int pktReplyData(const TPkt *reply, int received);

// The log text of a refused reply.
extern const char *const PktMismatchText;

#endif // TPKT_H
