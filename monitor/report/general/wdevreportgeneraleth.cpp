/*
 * Shows the Ethernet record as a form. The constructor builds the rows from a table; setEth then
 * writes the three state labels, found by key, from the flag byte and leaves the counters to
 * showRows.
 */
#include "wdevreportgeneraleth.h"

#include "kit/ttexts.h"

#include <QLabel>

namespace {

enum GeneralEthKey {
    KeyLink = 1,
    KeySpeed,
    KeyDuplex,
};

// Byte 0 of the record.
enum Flag : uchar {
    FlagLinkUp = 0x01,
    Flag100 = 0x02,
    FlagFullDuplex = 0x04,
};

const double GeneralEthColumns[] = {0.7, 0.3};

// The last number of a field is its byte offset in the record, so rows may stand in another order
// than the data. Offsets must stay within the 28 bytes the window accepts.
const TRepRow GeneralEthRows[] = {
    repGroup(GeneralEthColumns),
    repTitle("<b><bold>Интерфейс</b>"),
    repLabel("Состояние:").withKey(KeyLink),
    repLabel("Скорость передачи:").withKey(KeySpeed),
    repLabel("Режим работы:").withKey(KeyDuplex),
    repTitle("<b><bold>Счетчики TX кадров</b>"),
    repField("Количество кадров:", TRepKind::Number, 12),
    repField("Количество единичных коллизии:", TRepKind::Number, 4),
    repField("Количество множественных коллизий:", TRepKind::Number, 8),
    repTitle("<b><bold>Счетчики RX кадров</b>"),
    repField("Количество кадров, без ошибок:", TRepKind::Number, 24),
    repField("Количество ошибок CRC:", TRepKind::Number, 16),
    repField("Количество ошибок выравнивания:", TRepKind::Number, 20),
};

} // namespace

WDevReportGeneralEth::WDevReportGeneralEth(QWidget *parent, int level)
    : WDevReportGeneralPage(parent, level)
{
    setObjectName(tr8("Ethernet"));
    buildForm(GeneralEthRows);
}

void WDevReportGeneralEth::setEth(const uchar *record)
{
    const uchar flags = record[0];
    const bool up = flags & FlagLinkUp;
    // With the link down, speed and duplex read "-" whatever their flags say. Flags 0x05 give link
    // up, "10BASE-T" and "Full duplex", as Flag100 is clear.
    label(KeyLink)->setText(tr8(up ? "Включен" : "Отключен"));
    label(KeySpeed)->setText(tr8(!up ? "-" : flags & Flag100 ? "100BASE-TX" : "10BASE-T"));
    label(KeyDuplex)->setText(tr8(!up ? "-" : flags & FlagFullDuplex ? "Full duplex" : "Half duplex"));
    showRows(record);
}
