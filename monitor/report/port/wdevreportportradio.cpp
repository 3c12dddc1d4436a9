#include "wdevreportportradio.h"

namespace {

using namespace PortRow;

enum : quint16 {
    PortRadioTerminalPtt = 40,
    PortRadioContacts = 44,
};

std::array<TRepRow, 15> radioRows(const char *bufferCaption, const TRepRow &signalLeds)
{
    return {{
        repLine(),
        repGroup(Columns),
        IpChannelLeds,
        TerminalLeds,
        terminalPtt(PortRadioTerminalPtt, 4),
        buffer(bufferCaption),
        ResetCount,
        SyncTimer,
        repLine(),
        repGroup(Columns),
        RadioLed,
        signalLeds,
        BatVolts,
        RssiVolts,
        contacts(PortRadioContacts, 4),
    }};
}

// Byte 36 bits 1-4: SPKR, CALL, CSQ, VOX; DET from the state byte.
const TRepBit MotorolaSignals[] = {
    {Signals, 1}, {Signals, 2}, {Signals, 3}, {Signals, 4}, Det,
};

} // namespace

WDevReportPortRadio::WDevReportPortRadio(QWidget *parent, int level, const Design &design)
    : WDevReportPortForm(parent, level, Title, design.suffix,
                         radioRows(design.buffer, design.signalLeds))
{
}

WDevReportPortRadio::Design WDevReportPortRadio::motorola(const char *suffix)
{
    // The first letter is a Latin C.
    return {suffix, "Загрузка буфера IP каналов:",
            repBitLeds("Cигналы, SPKR|CALL|CSQ|VOX|DET:", MotorolaSignals)};
}
