#ifndef TIMAGELAYOUT_H
#define TIMAGELAYOUT_H

// The configuration image, 7,740 bytes: every section with its offset and
// size, named once. The worker, the pages and the tests all take their
// offsets from here. Multi-byte fields are little-endian unless a section's
// page says otherwise.

// A run of bytes of the image: the first instance at offset, further
// instances (radio ports, decoders, IP channels) stride bytes apart.
struct TSpan
{
    int offset;
    int size;
    int count = 1;
    int stride = 0;

    constexpr int end() const { return offset + size; }
    // The span of one instance.
    constexpr TSpan at(int index) const { return {offset + stride * index, size}; }
    // The bytes at offset .. offset + length of (the first instance of) this span.
    constexpr TSpan part(int from, int length) const { return {offset + from, length}; }
    // This span seen from the start of an outer span that holds it.
    constexpr TSpan within(const TSpan &outer) const
    {
        return {offset - outer.offset, size, count, stride};
    }
    // The bytes of every instance, first to last.
    constexpr int extent() const { return count > 1 ? stride * (count - 1) + size : size; }
};

namespace ImageLayout {

constexpr TSpan Image {0, 7740};

constexpr TSpan FileCrc {0, 4}; // CRC-32 of bytes 4-7739, set when saved to a file
constexpr TSpan Ident {4, 32}; // the controller's identity record
constexpr TSpan FlashCrc {36, 4}; // CRC-32 of bytes 40-7727 as the controller keeps it
constexpr TSpan CodecReg {40, 40};
constexpr TSpan CodecInp {80, 18, 2, 18}; // audio input of port p
constexpr TSpan CodecOutL {116, 10, 2, 10}; // audio output of port p
constexpr TSpan CodecOutH {136, 10, 2, 10}; // second audio output of port p
constexpr TSpan Recorder1 {156, 10};
constexpr TSpan Recorder2 {166, 10};
constexpr TSpan Radio {176, 1596, 2, 1596}; // radio port p
constexpr TSpan EncoderA {3368, 10, 2, 10};
constexpr TSpan EncoderBackA {3388, 10, 2, 10};
constexpr TSpan EncoderB {3408, 10, 2, 10};
constexpr TSpan EncoderBackB {3428, 10, 2, 10};
constexpr TSpan Decoder {3448, 6, 8, 6}; // decoder n
constexpr TSpan Net {3496, 3598}; // network section
constexpr TSpan Mux {7094, 8};
constexpr TSpan Mac {7102, 24};
constexpr TSpan Phy {7126, 24};
constexpr TSpan Users {7150, 65};
constexpr TSpan BoardText {7215, 513}; // the board page uses the first 512 bytes
constexpr TSpan BoardId {7728, 12}; // board identifier record

// Inside the network section.
constexpr TSpan NetGlobal {3496, 82}; // in front of the channel records
constexpr TSpan NetArp {3496, 2}; // u16 ARP hold time
constexpr TSpan NetName {3498, 64}; // the controller's network name, Latin-1
constexpr TSpan NetChannel {3578, 293, 12, 293}; // IP channel record i

// One IP channel record: each of the twelve in the network section and the
// one in each radio port's network block. Offsets from the record's start.
namespace Channel {
constexpr TSpan Record {0, 293};
constexpr TSpan Enable {0, 1}; // 1: the channel takes part in the network
constexpr TSpan Ip {1, 16}; // own address, gateway, mask, MTU, TTL
constexpr TSpan UdpPorts {17, 26}; // a u16 per UdpRow
constexpr TSpan TcpPorts {43, 6}; // a u16 per socket index
constexpr TSpan Lcp {49, 48};
constexpr TSpan Rtp {97, 48};
constexpr TSpan Mot {145, 16}; // the radio applications, edited on radio ports only
constexpr TSpan Tcp {161, 132};
constexpr TSpan TcpSocket {161, 44, 3, 44}; // the connection record of socket index i

static_assert(Ip.offset == Enable.end() && UdpPorts.offset == Ip.end()
                  && TcpPorts.offset == UdpPorts.end() && Lcp.offset == TcpPorts.end()
                  && Rtp.offset == Lcp.end() && Mot.offset == Rtp.end() && Tcp.offset == Mot.end()
                  && Tcp.end() == Record.end() && TcpSocket.offset == Tcp.offset
                  && TcpSocket.extent() == Tcp.size,
              "the parts of a channel record follow each other without gaps");
} // namespace Channel

// One radio port section (Radio): the mode record, then a record per
// interface type, each kept whatever the type. Offsets from the section.
namespace RadioPort {
constexpr TSpan Section {0, 1596};
constexpr TSpan Mode {0, 10}; // interface type, device model, options
constexpr TSpan Apx {10, 394}; // a RadioNet record
constexpr TSpan Aud {404, 46}; // audio transit
constexpr TSpan Dm {450, 394}; // a RadioNet record
constexpr TSpan Gm {844, 24};
constexpr TSpan Rep {868, 64}; // repeater
constexpr TSpan Io {932, 602}; // radio IO
constexpr TSpan Tm {1534, 62}; // operator position
// The connector pin table of the APX, DM, repeater, radio IO and operator
// position records: function and active level of each pin, from the record.
constexpr TSpan PinTable {2, 16};

static_assert(Apx.offset == Mode.end() && Aud.offset == Apx.end() && Dm.offset == Aud.end()
                  && Gm.offset == Dm.end() && Rep.offset == Gm.end() && Io.offset == Rep.end()
                  && Tm.offset == Io.end() && Tm.end() == Section.end() && Section.size == Radio.size,
              "the records of a radio port follow each other without gaps");
} // namespace RadioPort

// The APX and DM records: the radio's control word and pins, then the
// network block of the radio's own network: the shape of the network
// section's global part followed by one channel record.
namespace RadioNet {
constexpr TSpan Control {0, 2};
constexpr TSpan Pins = RadioPort::PinTable;
constexpr TSpan Block {18, 375};
constexpr TSpan Kept {393, 1}; // no page edits it
// Inside the block.
constexpr TSpan Arp {0, 2}; // u16 ARP hold time
constexpr TSpan Dhcp {2, 68}; // name, DHCP server port, time-out
constexpr TSpan BlockKept {70, 12}; // no page edits them
constexpr TSpan Channel {82, 293}; // a channel record

static_assert(Pins.offset == Control.end() && Block.offset == Pins.end()
                  && Kept.offset == Block.end() && Kept.end() == RadioPort::Apx.size
                  && RadioPort::Dm.size == RadioPort::Apx.size,
              "an APX or DM record is its control word, pins, network block and a kept byte");
static_assert(Dhcp.offset == Arp.end() && BlockKept.offset == Dhcp.end()
                  && Channel.offset == BlockKept.end() && Channel.end() == Block.size
                  && Channel.offset == NetGlobal.size && Channel.size == ImageLayout::Channel::Record.size,
              "a network block is a global part and a channel record");
} // namespace RadioNet

// The radio IO record (RadioPort::Io), from its start.
namespace RadioIo {
constexpr TSpan Control {0, 2}; // bit 0 audio mode, bits 1-8 RX detector
constexpr TSpan Names {18, 480}; // 16 names of 15 UTF-16 units
constexpr TSpan Name {18, 30, 16, 30};
constexpr TSpan Unused {498, 56}; // no page writes them
constexpr TSpan Model {554, 12}; // the radio model text
constexpr TSpan CallType {566, 2};
constexpr TSpan Own {568, 14}; // address records: type, length, big-endian ID, 0
constexpr TSpan Subscriber {582, 14};
constexpr TSpan Group {596, 4}; // length, big-endian ID
constexpr TSpan Timer {600, 2}; // call end, seconds
static_assert(Names.offset == RadioPort::PinTable.end() && Name.offset + Name.extent() == Names.end()
                  && Unused.offset == Names.end() && Model.offset == Unused.end()
                  && Timer.end() == RadioPort::Io.size,
              "the radio IO record's fields");
} // namespace RadioIo

// The rows of a channel's UDP port table, the ids its port signals carry.
// A zero port is not used.
enum UdpPortRow : int {
    UdpDhcp = 0, // DHCP client
    UdpDns = 1, // DNS client
    UdpLcp = 2, // LCP source port
    UdpRtp = 3, // 3-7: the five RTP streams of a radio channel
    UdpRtpService = 8, // the RTP stream of a service channel
    UdpMot = 9, // 9-12: the four radio applications of a radio port
    UdpRowCount = 13,
};

// Socket index: whose channel record a network sub-page serves. It is also
// the page's row of the TCP port table and the connection record it edits.
enum SocketIndex : int {
    SocketRadioChannel = 0, // IP channels 0-7
    SocketRadioPort = 1, // the channel record of a radio port
    SocketServiceChannel = 2, // IP channels 8-11
    SocketCount = 3,
};

static_assert(Channel::UdpPorts.size == 2 * UdpRowCount
                  && Channel::TcpPorts.size == 2 * SocketCount
                  && Channel::TcpSocket.count == SocketCount,
              "a port per row, a TCP port and a connection record per socket index");

// Inside the board identifier record.
constexpr TSpan Serial {7734, 2}; // u16 serial number

// What the controller keeps in its flash: the CRC-32, then bytes 40-7727.
constexpr TSpan FlashBlock {36, 7692};

// The sections follow each other without gaps.
static_assert(Ident.offset == FileCrc.end() && FlashCrc.offset == Ident.end()
                  && CodecReg.offset == FlashCrc.end() && CodecInp.offset == CodecReg.end()
                  && CodecOutL.offset == CodecInp.offset + CodecInp.extent()
                  && CodecOutH.offset == CodecOutL.offset + CodecOutL.extent()
                  && Recorder1.offset == CodecOutH.offset + CodecOutH.extent()
                  && Recorder2.offset == Recorder1.end() && Radio.offset == Recorder2.end()
                  && EncoderA.offset == Radio.offset + Radio.extent()
                  && EncoderBackA.offset == EncoderA.offset + EncoderA.extent()
                  && EncoderB.offset == EncoderBackA.offset + EncoderBackA.extent()
                  && EncoderBackB.offset == EncoderB.offset + EncoderB.extent()
                  && Decoder.offset == EncoderBackB.offset + EncoderBackB.extent()
                  && Net.offset == Decoder.offset + Decoder.extent() && Mux.offset == Net.end()
                  && Mac.offset == Mux.end() && Phy.offset == Mac.end() && Users.offset == Phy.end()
                  && BoardText.offset == Users.end() && BoardId.offset == BoardText.end()
                  && Image.end() == BoardId.end(),
              "the image sections must cover it without gaps");
static_assert(NetChannel.size == Channel::Record.size && NetChannel.offset == NetGlobal.end()
                  && NetChannel.offset + NetChannel.extent() == Net.end(),
              "twelve channel records fill the network section behind its global part");
static_assert(FlashBlock.offset == FlashCrc.offset && FlashBlock.end() == BoardId.offset,
              "the flash block is the flash CRC and bytes 40-7727");

} // namespace ImageLayout

#endif // TIMAGELAYOUT_H
