#include "wdevreportnetrtp.h"

#include "monitor/report/treporttext.h"

#include <QLabel>

namespace {

enum NetRtpKey {
    KeySrTime = 1,
    KeyRrTime,
};

// The words of the record that the page's code reads.
enum : int {
    RrLastSr = 76,
    SrSeconds = 84,
    SrFraction = 88,
};

const double NetRtpColumns[] = {0.7, 0.3};
const double Streams[] = {0.15, 0.35, 0.15, 0.35};

// The widest NTP text: years up to 2036 (32-bit seconds), two digits for
// the rest, ten-thousandths up to 10000.
const char NtpWidest[] = "2036:11:30:23:59:59,10000";

// An empty caption opens a row whose left pair stays empty.
const TRepRow RightOnly = repHeading(nullptr);

// The received and sent stream on the left, the RTCP reports on the right.
const TRepRow NetRtpRows[] = {
    repGroup(NetRtpColumns),
    repIpPort("IP адрес[порт] контроллера:", 28, 32, 4),
    repIpPort("IP адрес[порт] получателя:", 0, 4, 4),
    repHexTag("SSRC[PT] приемника:", 36, 40),
    repHexTag("SSRC[PT] передатчика:", 8, 12),
    repGroup(Streams),
    repHeading("<b><bold>RTP RX</b>"),
    repHeading("<b><bold>RTPC SR</b>").inColumn(2),
    repField("N пакета:", TRepKind::Number, 44),
    repLabel("Время NTP:").withKey(KeySrTime).widest(NtpWidest).inColumn(2),
    repField("Джиттер:", TRepKind::Fixed16, 56),
    repField("Время RTP:", TRepKind::Fixed16, 92).inColumn(2),
    repField("Rx пакетов:", TRepKind::Number, 48),
    repField("Tx пакетов:", TRepKind::Number, 96).inColumn(2),
    repField("Rx байт:", TRepKind::Number, 60),
    repField("Tx байт:", TRepKind::Number, 100).inColumn(2),
    repField("Потеряно:", TRepKind::Number, 52),
    repHeading("<b><bold>RTP TX</b>"),
    repHeading("<b><bold>RTPC RR</b>").inColumn(2),
    repField("N пакета:", TRepKind::Number, 16),
    repField("N пакета:", TRepKind::Number, 68).inColumn(2),
    repField("Tx пакетов:", TRepKind::Number, 20),
    // The cumulative loss in bits 0-23, the fraction lost in bits 24-31.
    repField("Потеряно:", TRepKind::Number, 64, 3).inColumn(2),
    repField("Tx байт:", TRepKind::Number, 24),
    repField("Потеряно %:", TRepKind::Percent256, 67, 1).inColumn(2),
    RightOnly,
    repField("Джиттер:", TRepKind::Fixed16, 72).inColumn(2),
    RightOnly,
    repLabel("Время отч.:").withKey(KeyRrTime).widest(NtpWidest).inColumn(2),
    RightOnly,
    repField("Задержка отч.:", TRepKind::Fixed16, 80).inColumn(2),
};

// The length of the year and of the month of the NTP text, in seconds.
const quint32 Year = 31556926;
const quint32 Month = 2629743;
const quint32 Day = 86400;

} // namespace

WDevReportNetRtp::WDevReportNetRtp(QWidget *parent, int level, const QString &name)
    : WDevReportPage(parent, level)
{
    buildForm(NetRtpRows);
    setObjectName(name.isEmpty() ? QStringLiteral("RTP") : name);
}

void WDevReportNetRtp::setData(const uchar *record)
{
    showRows(record);
    const auto word = [record](int at) { return TReportText::word(record, at, 4); };
    label(KeySrTime)->setText(ntpText(word(SrFraction), word(SrSeconds)));
    // The last SR timestamp is the middle 32 bits of an NTP timestamp.
    const quint32 lastSr = word(RrLastSr);
    label(KeyRrTime)->setText(ntpText(lastSr << 16, lastSr >> 16));
}

QString WDevReportNetRtp::fixedText(quint32 value)
{
    return TReportText::fixed16(value);
}

QString WDevReportNetRtp::ntpText(quint32 fraction, quint32 seconds)
{
    const quint32 year = seconds / Year + 1900;
    const quint32 r = seconds % Year;
    const quint32 month = r / Month;
    const quint32 r2 = r % Month;
    const quint32 day = r2 / Day;
    const quint32 t = r2 % Day;
    // In 64 bits: the product overflows 32. All bits set give 10000.
    const quint64 f = quint64(fraction) * 10000u / 0xFFFFFFFFu;
    return QStringLiteral("%1:%2:%3:%4:%5:%6,%7")
        .arg(year)
        .arg(month)
        .arg(day)
        .arg(t / 3600)
        .arg(t % 3600 / 60)
        .arg(t % 60)
        .arg(f, 4, 10, QLatin1Char('0'));
}
