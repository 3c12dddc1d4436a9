#ifndef TEMUCHANNELS_H
#define TEMUCHANNELS_H

#include <QByteArray>

// The twelve IP channel records of the configuration the emulator holds
// (image bytes 40-7727), as far as its statistics need them: whether a
// channel takes part in the network, and which connections its ports imply.
// Radio channels are 0-7, service channels 8-11.
struct TEmuChannels
{
    enum : int {
        Count = 12,
        RadioChannels = 8,
        RtpStreams = 6,
    };

    static bool enabled(const QByteArray &config, int ch);
    // The protocol, as the channel window reads it from the ports: the own
    // TCP port selects TCP/RTP, else the LCP port LCP; a service channel
    // speaks only TCP/RTP.
    static bool lcp(const QByteArray &config, int ch);
    // The channel's own TCP connection has a port.
    static bool tcp(const QByteArray &config, int ch);
    // The TCP connection of a TCP/RTP channel: its own row of the TCP port
    // table, 0 on a radio channel, 2 on a service channel.
    static int tcpConnection(int ch);
    // An RTP stream (0-5) has a port in the UDP port table.
    static bool rtpStream(const QByteArray &config, int ch, int stream);

    // The factory's channels: all on; radio channels TCP/RTP with the five
    // streams of a radio, but channel 1 (IP channel 2) LCP; service channels
    // TCP/RTP with the monitor stream alone.
    static void setFactory(QByteArray &config);
};

#endif // TEMUCHANNELS_H
