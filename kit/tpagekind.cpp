/*
 * Gives each page kind its number of instances and whether it needs a configuration image, and
 * judges page ids by that.
 */
#include "tpagekind.h"

#include "wwinsub.h"

TPageKindInfo pageKindInfo(int kind)
{
    switch (kind) {
    case PageTaskRead:
    case PageTaskDsp:
    case PageTaskDspBoot:
    case PageTaskMcuSoft:
    case PageTaskMcuBoot:
    case PageReset:
    case PageReportGeneral:
    case PageReportNet:
    case PageTrace:
    case PageInfo:
        return {1, false};
    case PageReportPort:
        return {2, false};
    case PageReportNetCh:
        return {12, false};
    case PageOscilloscope:
        return {4, false};
    case PageTaskWrite:
    case PageTaskIdent:
    case PageNetArp:
    case PageNetName:
    case PageNetMux:
    case PageUser:
    case PageMac:
    case PagePhy:
    case PageCodecReg:
    case PageRecorder:
    case PageBoard:
        return {1, true};
    case PageNetCh:
        return {12, true};
    case PageRadio:
    case PageCodecInp:
    case PageCodecOutL:
    case PageCodecOutH:
    case PageEncoder:
    case PageEncoderBack:
        return {2, true};
    case PageDecoder:
        return {8, true};
    default:
        // Zero instances make pageIdValid() refuse an unknown kind whatever its index.
        return {0, false};
    }
}

bool pageIdValid(int id, bool imageHeld)
{
    const int kind = pageKind(id);
    const int index = pageIndex(id);
    // Rebuilding the id from its two parts exposes stray bits that belong to neither, which would
    // otherwise pass unnoticed.
    if (id != makePageId(kind, index))
        return false;
    const TPageKindInfo info = pageKindInfo(kind);
    // With 12 instances, PageNetCh takes indexes up to 11, and only while an image is held.
    return index < info.instances && (imageHeld || !info.needsImage);
}
