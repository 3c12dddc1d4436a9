/*
 * Turns a Design into the row table of the radio pages and hands it to the form base, which builds
 * the page and shows the records. The table is a temporary that lives only for the base
 * constructor's call.
 */
#include "wdevreportportradio.h"

namespace {

enum : quint16 {
    PortRadioTerminalPtt = 40,
    // Four bytes wide, up to the record's end at 48.
    PortRadioContacts = 44,
};

// The size 15 has to match the list: a row too many does not compile, and one too few leaves a
// default TRepRow at the end.
std::array<TRepRow, 15> radioRows(const char *bufferCaption, const TRepRow &signalLeds)
{
    return {{
        repLine(),
        repGroup(PortRow::Columns),
        PortRow::IpChannelLeds,
        PortRow::TerminalLeds,
        PortRow::terminalPtt(PortRadioTerminalPtt, 4),
        PortRow::buffer(bufferCaption),
        PortRow::ResetCount,
        PortRow::SyncTimer,
        repLine(),
        repGroup(PortRow::Columns),
        PortRow::RadioLed,
        signalLeds,
        PortRow::BatVolts,
        PortRow::RssiVolts,
        PortRow::contacts(PortRadioContacts, 4),
    }};
}

// Byte 36 bits 1-4: SPKR, CALL, CSQ, VOX; DET from the state byte.
const TRepBit MotorolaSignals[] = {
    {PortRow::Signals, 1}, {PortRow::Signals, 2}, {PortRow::Signals, 3},
    {PortRow::Signals, 4}, PortRow::Det,
};

} // namespace

WDevReportPortRadio::WDevReportPortRadio(QWidget *parent, int level, const Design &design)
    : WDevReportPortForm(parent, level, PortRow::Title, design.suffix,
                         radioRows(design.buffer, design.signalLeds))
{
}

WDevReportPortRadio::Design WDevReportPortRadio::motorola(const char *suffix)
{
    // The first letter is a Latin C.
    return {suffix, "Загрузка буфера IP каналов:",
            repBitLeds("Cигналы, SPKR|CALL|CSQ|VOX|DET:", MotorolaSignals)};
}
