#ifndef TPAGEKIND_H
#define TPAGEKIND_H

// The page kinds the main window can open (bits 0-15 of a page id).
enum TPageKind : int {
    PageTaskRead = 1,
    PageTaskWrite = 2,
    PageTaskDsp = 3,
    PageTaskDspBoot = 4,
    PageTaskMcuSoft = 5,
    PageTaskMcuBoot = 6,
    PageReset = 7,
    PageTaskIdent = 8,
    PageNetArp = 10,
    PageNetName = 11,
    PageNetCh = 12,
    PageNetMux = 13,
    PageUser = 14,
    PageMac = 15,
    PagePhy = 16,
    PageCodecReg = 17,
    PageRadio = 18,
    PageCodecInp = 19,
    PageCodecOutL = 21,
    PageCodecOutH = 22,
    PageEncoder = 23,
    PageEncoderBack = 24,
    PageDecoder = 25,
    PageRecorder = 26,
    PageReportGeneral = 27,
    PageReportPort = 28,
    PageReportNet = 29,
    PageReportNetCh = 30,
    PageOscilloscope = 31,
    PageTrace = 32,
    PageBoard = 33,
    PageInfo = 34,
};

// What a page id of a kind may carry. A kind with no instances is no page kind.
struct TPageKindInfo
{
    int instances;   // valid indexes are 0 .. instances - 1
    bool needsImage; // the page works on sections of the configuration image
};

TPageKindInfo pageKindInfo(int kind);

// True for an id whose kind exists, whose index lies in the kind's range, whose
// bits 24-31 are clear, and whose page can work with what is held.
bool pageIdValid(int id, bool imageHeld);

#endif // TPAGEKIND_H
