/*
 * Reads the channels' state straight from the raw configuration bytes and keeps no copy, so a
 * changed configuration counts at once. A channel's protocol is not stored but follows from which
 * of its ports are nonzero. The readers take a record beyond the end of the array as off or
 * without ports, whereas setFactory() writes only when all the records fit.
 */
#include "temuchannels.h"

#include "layout/timagelayout.h"

#include <QtEndian>

namespace {

// The channel records in the held configuration, which starts behind the
// flash CRC (image offset 40).
const int First = ImageLayout::NetChannel.offset - ImageLayout::FlashCrc.end();
const int RecordSize = ImageLayout::NetChannel.stride;
const int Enable = 0;
const int UdpPorts = 17; // 13 u16: 2 LCP, 3-8 the RTP streams
const int TcpPorts = 43; // 3 u16, by socket index
const int UdpLcp = 2;
const int UdpRtp = 3;
const int LcpChannel = 1;
const quint16 RadioPort = 30010;
const quint16 ServicePort = 30100;

int at(int ch, int offset)
{
    return First + RecordSize * ch + offset;
}

// 0 means no port, and is also the answer for a bad channel or a configuration too short to hold
// both bytes.
quint16 port(const QByteArray &config, int ch, int offset)
{
    const int p = at(ch, offset);
    if (ch < 0 || ch >= TEmuChannels::Count || p + 2 > config.size())
        return 0;
    return qFromLittleEndian<quint16>(config.constData() + p);
}

// There is no bounds check here: the caller must have made sure that the record fits.
void setPort(QByteArray &config, int ch, int offset, quint16 value)
{
    qToLittleEndian<quint16>(value, config.data() + at(ch, offset));
}

} // namespace

bool TEmuChannels::enabled(const QByteArray &config, int ch)
{
    const int p = at(ch, Enable);
    return ch >= 0 && ch < Count && p < config.size() && config.at(p) != 0;
}

bool TEmuChannels::lcp(const QByteArray &config, int ch)
{
    return ch < RadioChannels && !tcp(config, ch) && port(config, ch, UdpPorts + 2 * UdpLcp) != 0;
}

bool TEmuChannels::tcp(const QByteArray &config, int ch)
{
    // The row picks the port: channel 8 uses row 2, at record offset 43 + 4 = 47.
    return port(config, ch, TcpPorts + 2 * tcpConnection(ch)) != 0;
}

int TEmuChannels::tcpConnection(int ch)
{
    return ch < RadioChannels ? 0 : 2;
}

bool TEmuChannels::rtpStream(const QByteArray &config, int ch, int stream)
{
    return stream >= 0 && stream < RtpStreams
        && port(config, ch, UdpPorts + 2 * (UdpRtp + stream)) != 0;
}

void TEmuChannels::setFactory(QByteArray &config)
{
    // at(Count, 0) is the end of the last record, so this one test covers the writes below.
    if (at(Count, 0) > config.size())
        return;
    for (int ch = 0; ch < Count; ++ch) {
        const bool radio = ch < RadioChannels;
        const bool lcp = ch == LcpChannel;
        const quint16 own = radio ? RadioPort : ServicePort;
        config[at(ch, Enable)] = 1;
        setPort(config, ch, UdpPorts + 2 * UdpLcp, lcp ? own : 0);
        for (int s = 0; s < RtpStreams; ++s) {
            // Radio channels get streams 0-4 and service channels stream 5. Unused ports are
            // written as 0 rather than skipped, since a leftover port would change the protocol
            // read back.
            const bool used = !lcp && (radio ? s < RtpStreams - 1 : s == RtpStreams - 1);
            setPort(config, ch, UdpPorts + 2 * (UdpRtp + s), used ? own : 0);
        }
        for (int row = 0; row < 3; ++row)
            setPort(config, ch, TcpPorts + 2 * row, !lcp && row == tcpConnection(ch) ? own : 0);
    }
}
