#ifndef TPAGEKIND_H
#define TPAGEKIND_H

// The page kinds the main window can open (bits 0-15 of a page id). Each
// kind is declared by a row of the area that owns it (tpagerow.h).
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

// The places of the editor pages in a new configuration (TPageRow::defaults):
// the board page first, whose serial number names the network; the radio port
// kinds port by port (a stride of 10 per port); decoders and IP channels by
// index.
enum TDefaultOrder : int {
    DefaultBoard = 100,
    DefaultCodecReg = 200,
    DefaultCodecInp = 300,
    DefaultCodecOutL = 301,
    DefaultCodecOutH = 302,
    DefaultRadio = 303,
    DefaultEncoder = 304,
    DefaultEncoderBack = 305,
    DefaultPortStride = 10,
    DefaultDecoder = 400,
    DefaultNetArp = 500,
    DefaultNetName = 510,
    DefaultUser = 520,
    DefaultNetCh = 530,
    DefaultNetMux = 550,
    DefaultMac = 560,
    DefaultPhy = 570,
    DefaultRecorder = 580,
};

#endif // TPAGEKIND_H
