/*
 * Generates the OTG page's table of event rows and channel columns in a loop, then builds the form
 * from it in the constructor. The class's channel and event counts size the table, the name lists
 * and the record alike.
 */
#include "wdevreportportusbotg.h"

#include <array>

namespace {

using Otg = WDevReportPortUsbOtg;

const double PortUsbOtgColumns[] = {0.25, 0.15, 0.15, 0.15, 0.15, 0.15};

constexpr const char *ChannelHeads[Otg::Channels] = {
    "<b><bold>CTRL INP</b>", "<b><bold>CTRL OUT</b>", "<b><bold>IRQ</b>",
    "<b><bold>RXD</b>",      "<b><bold>TXD</b>",
};
constexpr const char *EventNames[Otg::Events] = {
    "AHBERR", "ACK", "XFRC", "STALL", "FRMOR", "DTERR", "BBERR", "XERR", "NYET", "NAK",
};

enum : int {
    // Header, line and group, the corner heading, five channel heads and 50 counters: 59 rows.
    RowCount = 3 + 1 + Otg::Channels + Otg::Channels * Otg::Events,
};

// The column heads, then a row per event: its caption and the counters of
// the five channels beside it.
constexpr std::array<TRepRow, RowCount> otgRows()
{
    std::array<TRepRow, RowCount> rows {};
    // Ends equal to RowCount; a row added below without raising RowCount would index past the
    // array.
    int i = 0;
    rows[i++] = repHeader("<b><bold>Драйвер USB OTG</b>");
    rows[i++] = repLine();
    rows[i++] = repGroup(PortUsbOtgColumns);
    rows[i++] = repHeading("<b><bold>REG/CH</b>").centred();
    for (int c = 0; c < Otg::Channels; ++c)
        rows[i++] = repHeading(ChannelHeads[c]).inColumn(quint8(c + 1)).centred();
    for (int e = 0; e < Otg::Events; ++e) {
        for (int c = 0; c < Otg::Channels; ++c) {
            // Each channel is a block of ten 4-byte counters: channel 2, event 3 is at 80 + 12 =
            // 92.
            const quint16 at = quint16(40 * c + 4 * e);
            // Only channel 0's field carries the event name; the others join its row without a
            // caption.
            rows[i++] = c == 0 ? repField(EventNames[e], TRepKind::Number, at)
                               : repField(nullptr, TRepKind::Number, at).inColumn(quint8(c));
        }
    }
    return rows;
}

const std::array<TRepRow, RowCount> PortUsbOtgRows = otgRows();

} // namespace

WDevReportPortUsbOtg::WDevReportPortUsbOtg(QWidget *parent, int level)
    : WDevReportPage(parent, level)
{
    buildForm(PortUsbOtgRows.data(), int(PortUsbOtgRows.size()));
    setObjectName(QStringLiteral("OTG"));
    setBaseSize(sizeHint());
}
