#include "temuport.h"

#include "temustats.h"

#include "layout/timagelayout.h"
#include "layout/tsection.h"

#include <QtEndian>

#include <cstring>

namespace {

using Gen = TEmuStats::Gen;
using Field = TEmuStats::Field;
using Record = TEmuStats::Record;

enum : quint8 {
    PortRead = 1,
    NetOp = 9,
    TypeGm = 2,
    TypeDm = 4,
    TypeApx = 5,
    TypeOff = 7,
    TcpRead = 19,
};

template<int N>
constexpr Record record(const char *name, quint16 id, quint8 readOp, int resetOp, int length,
                        const Field (&fields)[N])
{
    return Record {name, id, readOp, resetOp, length, false, fields, N};
}

// The head every port type shares; a type's record ends where its page's
// fields end. Bytes 0 and 1, the interface word, come from the configuration.
const Field HeadFields[] = {
    {2, 1, Gen::Const, 0x02, 0}, // the radio is connected, no DET
    {4, 4, Gen::Const, 4096, 0}, // buffer size
    {8, 4, Gen::Wave, 512, 160}, // buffer in use: 12 % to 43 %
    {12, 4, Gen::Count, 0, 1}, // synchronisation resets of the IP channels
    {16, 4, Gen::Wave, 32, 4}, // synchronisation timer, 31.25 ms ticks
    {20, 4, Gen::Const, 0x0F, 0}, // IP channels 1-4
    {24, 4, Gen::Const, 0x03, 0}, // control terminals 1 and 2
    {28, 2, Gen::Wave, 30720, 41}, // BAT: 7.5 V and up
    {32, 2, Gen::Wave, 8192, 205}, // RSSI: 2.0 V and up
    {36, 1, Gen::Const, 0x06, 0}, // signal bits 1 and 2
    {40, 4, Gen::Const, 0x01, 0}, // PTT of terminal 1
    {44, 4, Gen::Const, 0x05, 0}, // contacts 1 and 3 active
};

// The port record's length by interface type; 2 (the word alone) for a port
// that is off or of a type the controller does not know.
const int PortLengths[] = {37, 48, 58, 44, 48, 48, 44, 2};

int portLength(quint8 type)
{
    return type < sizeof PortLengths / sizeof *PortLengths ? PortLengths[type] : 2;
}

// The radio's USB drivers. OTG: per channel (40 bytes) ten event counters.
const Field OtgFields[] = {
    {4, 4, Gen::Count, 0, 2}, // CTRL INP: ACK
    {8, 4, Gen::Count, 0, 2}, // CTRL INP: XFRC
    {44, 4, Gen::Count, 0, 2}, // CTRL OUT: ACK
    {48, 4, Gen::Count, 0, 2}, // CTRL OUT: XFRC
    {116, 4, Gen::Count, 0, 50}, // IRQ: NAK
    {124, 4, Gen::Count, 0, 31}, // RXD: ACK
    {128, 4, Gen::Count, 0, 31}, // RXD: XFRC
    {156, 4, Gen::Count, 0, 7}, // RXD: NAK
    {164, 4, Gen::Count, 0, 29}, // TXD: ACK
    {168, 4, Gen::Count, 0, 29}, // TXD: XFRC
    {192, 4, Gen::Count, 0, 1}, // TXD: NYET
};

// CDC: sent, received, errors of control; interrupt; receive; transmit.
const Field CdcFields[] = {
    {0, 4, Gen::Count, 0, 2},   {4, 4, Gen::Count, 0, 2},  {12, 4, Gen::Count, 0, 50},
    {16, 4, Gen::Count, 0, 48}, {24, 4, Gen::Count, 0, 31}, {28, 4, Gen::Count, 0, 5},
    {36, 4, Gen::Count, 0, 29}, {40, 4, Gen::Count, 0, 3},
};

// RNDIS: ready, 10 Mbit/s, MAC 00:1A:2B:3C:4D:5E.
const Field RndisFields[] = {
    {0, 4, Gen::Const, 1558, 0},
    {4, 4, Gen::Const, 1500, 0},
    {8, 4, Gen::Const, 16384, 0},
    {12, 4, Gen::Const, 100000, 0}, // 100 bit/s units
    {16, 2, Gen::Const, 14, 0}, // Ready
    {18, 2, Gen::Const, 2048, 0},
    {20, 2, Gen::Wave, 128, 96},
    {22, 2, Gen::Const, 0x1A00, 0},
    {24, 4, Gen::Const, 0x5E4D3C2B, 0},
};

// XNL: operating, version 1.2, address 0x001A.
const Field XnlFields[] = {
    {0, 1, Gen::Const, 6, 0},           {6, 2, Gen::Const, 0x0102, 0},
    {8, 2, Gen::Const, 0x001A, 0},      {12, 4, Gen::Const, 1024, 0},
    {16, 4, Gen::Wave, 64, 48},         {20, 4, Gen::Count, 0, 1},
    {28, 4, Gen::Count, 0, 1},
};

// XCMP: operating, version 1.0.0.12, three devices, 1 and 3 on.
const Field XcmpFields[] = {
    {0, 4, Gen::Const, 0x0C000001, 0}, {4, 1, Gen::Const, 2, 0},
    {8, 4, Gen::Const, 3, 0},          {12, 4, Gen::Const, 0x05, 0},
    {16, 2, Gen::Const, 0x0A01, 0}, // device 0: number 1, identifier 10
    {18, 2, Gen::Const, 0x0B02, 0},    {20, 2, Gen::Const, 0x0C03, 0},
};

const Record UsbRecords[] = {
    record("USB OTG", TEmuPort::Id, 2, -1, 200, OtgFields),
    record("USB CDC", TEmuPort::Id, 3, -1, 48, CdcFields),
    record("RNDIS", TEmuPort::Id, 4, -1, 28, RndisFields),
    record("XNL", TEmuPort::Id, 6, 5, 32, XnlFields),
    record("XCMP", TEmuPort::Id, 8, 7, 48, XcmpFields),
};

// The radio's own network stack, on 192.168.10.2 behind the controller's
// 192.168.10.1; each reset Op is the read Op less 1.
const Field MacFields[] = {
    {0, 4, Gen::Count, 0, 2300}, {4, 4, Gen::Count, 0, 17},
    {12, 4, Gen::Count, 0, 2600}, {16, 4, Gen::Count, 0, 19},
};
const Field IpFields[] = {
    {0, 4, Gen::Count, 0, 2100}, {4, 4, Gen::Count, 0, 16},
    {8, 4, Gen::Count, 0, 2400}, {12, 4, Gen::Count, 0, 18},
};
const Field UdpFields[] = {
    {0, 4, Gen::Count, 0, 12}, {4, 4, Gen::Count, 0, 1340},
    {8, 4, Gen::Count, 0, 13}, {12, 4, Gen::Count, 0, 1470},
};
const quint32 Down = 0xFFFFFFFFu; // a step of -1
const Field DhcpFields[] = {
    {0, 4, Gen::Const, 0xC0A80A02, 0}, {4, 4, Gen::Const, 0xFFFFFF00, 0},
    {8, 4, Gen::Const, 0xC0A80A01, 0}, {12, 4, Gen::Const, 0xC0A80A01, 0},
    {16, 4, Gen::Const, 0xC0A80A01, 0}, {20, 4, Gen::Const, 7200, 0},
    {24, 4, Gen::Count, 3600, Down}, {28, 4, Gen::Count, 1800, Down},
    {32, 4, Gen::Count, 3150, Down}, {40, 1, Gen::Const, 2, 0}, // Bound
};
const Field ArpFields[] = {
    {0, 4, Gen::Const, 0xC0A80A01, 0}, {4, 2, Gen::Wave, 10, 3},
    {6, 4, Gen::Const, 0xB6C25000, 0}, {10, 2, Gen::Const, 0xCC02, 0}, // 00:50:C2:B6:02:CC
};
// The radio's connection to the controller, connected.
const Field TcpFields[] = {
    {0, 4, Gen::Const, 0xC0A80A02, 0}, {4, 4, Gen::Const, 0xC0A80A01, 0},
    {8, 2, Gen::Const, 4002, 0},       {10, 2, Gen::Const, 30010, 0},
    {12, 2, Gen::Const, 3, 0},         {14, 2, Gen::Const, 2048, 0},
    {16, 2, Gen::Wave, 0, 64},         {18, 2, Gen::Const, 2048, 0},
    {20, 2, Gen::Wave, 128, 32},       {24, 4, Gen::Count, 0, 640},
    {28, 4, Gen::Count, 0, 8},         {32, 4, Gen::Count, 0, 560},
    {36, 4, Gen::Count, 0, 7},         {52, 4, Gen::Const, 1, 0},
    {56, 4, Gen::Wave, 0x0CCC, 0x0100}, {60, 4, Gen::Const, 32, 0},
};

struct TNetRecord
{
    Record record;
    int index; // bytes of the connection index after the channel
};

const TNetRecord NetRecords[] = {
    {record("Radio MAC statistics", 3, 3, 2, 28, MacFields), 0},
    {record("Radio ARP table", 3, 5, 4, 288, ArpFields), 0},
    {record("Radio IP statistics", 3, 7, 6, 24, IpFields), 0},
    {record("Radio UDP statistics", 3, 9, 8, 24, UdpFields), 0},
    {record("Radio DHCP client", 3, 13, 12, 44, DhcpFields), 0},
    {record("Radio TCP connection", 3, TcpRead, TcpRead - 1, 64, TcpFields), 1},
};

const Record PortRecord = record("Port record", TEmuPort::Id, PortRead, 0, 2, HeadFields);

// An instance of the engine's own: "port", the port, the Op, the tunnelled
// request's bytes.
QByteArray instance(quint8 port, quint8 op, const QByteArray &tunnel = QByteArray())
{
    return QByteArrayLiteral("port") + char(port) + char(op) + tunnel;
}

// A read or a reset of one instance.
QByteArray readOrReset(TEmuStats &stats, const Record &r, quint8 op, const QByteArray &key)
{
    if (op == r.readOp)
        return stats.read(r, key);
    stats.reset(key);
    return QByteArray();
}

int sectionAt(int port)
{
    return ImageLayout::Radio.at(port).offset - ImageLayout::FlashCrc.end();
}

} // namespace

quint16 TEmuPort::interfaceWord(const QByteArray &config, int port)
{
    if (port < 0 || port >= Ports || sectionAt(port) + 2 > config.size())
        return 0x0707;
    return qFromLittleEndian<quint16>(config.constData() + sectionAt(port));
}

void TEmuPort::setInterfaceWord(QByteArray &config, int port, quint16 word)
{
    if (port >= 0 && port < Ports && sectionAt(port) + 2 <= config.size())
        qToLittleEndian<quint16>(word, config.data() + sectionAt(port));
}

void TEmuPort::setFactory(QByteArray &config)
{
    setInterfaceWord(config, 0, TypeDm | 0x0100);
    setInterfaceWord(config, 1, TypeGm);
    // The radios' own network as the program writes it: its defaults, and a
    // client of a dispatch server found by its name, so that the radio port
    // window shows what a configured controller holds. The bytes no page of
    // that window edits keep the factory's filler.
    using namespace ImageLayout;
    for (int port = 0; port < Ports; ++port) {
        for (const TSpan &record : {RadioPort::Apx, RadioPort::Dm}) {
            const int at = sectionAt(port) + record.offset + RadioNet::Block.offset;
            if (at + RadioNet::Block.size > config.size())
                continue;
            const TSection block(reinterpret_cast<uchar *>(config.data() + at),
                                 RadioNet::Block.size);
            block.setU16(RadioNet::Arp.offset, 120); // ARP hold time, s
            const TSection dhcp = block.sub(RadioNet::Dhcp);
            dhcp.fill(0);
            std::memcpy(dhcp.data(), "R-740", 5); // the controller's name
            dhcp.setU16(64, 67); // DHCP server port
            dhcp.setU16(66, 4); // its time-out, s

            const TSection channel = block.sub(RadioNet::Channel);
            channel.setU8(Channel::Enable.offset, 1);
            // Addresses from DHCP: none stored; MTU 576, TTL 127.
            const TSection ip = channel.sub(Channel::Ip);
            ip.fill(0);
            ip.setU16(12, 576);
            ip.setU16(14, 127);
            const TSection udp = channel.sub(Channel::UdpPorts);
            udp.fill(0);
            udp.setU16(2 * UdpDhcp, 68);
            udp.setU16(2 * UdpDns, 53);
            const TSection mot = channel.sub(Channel::Mot);
            mot.fill(0);
            const quint16 apps[] = {4005, 4007, 4001, 4008};
            for (int i = 0; i < 4; ++i) {
                udp.setU16(2 * (UdpMot + i), apps[i]);
                mot.setU16(4 * i, apps[i]);
            }
            const TSection tcpPorts = channel.sub(Channel::TcpPorts);
            tcpPorts.fill(0);
            tcpPorts.setU16(2 * SocketRadioPort, 8002); // MOTOROLA XNL

            const TSection tcp = channel.sub(Channel::TcpSocket.at(SocketRadioPort));
            tcp.fill(0);
            std::memcpy(tcp.sub(4, 16).data(), "dispatch", 8); // the server's name, address 0
            tcp.setU16(20, 30552); // its port
            tcp.setU16(24, 5); // keep-alive interval, s
            tcp.setU16(26, 1); // keep-alive timer, s
            tcp.setU16(28, 25); // keep-alive probes
            tcp.setU16(30, 96); // retransmission time-out: 3000 ms in 31.25 ms ticks
            tcp.setU16(32, 10); // retransmissions
            tcp.setU16(34, 5); // connection request timer, s
            tcp.setU16(36, 2); // acknowledgement time-out: 62.5 ms
            tcp.setU16(38, 160); // close time-out: 5000 ms
            tcp.setU16(40, 0x0006); // client, the destination a name, adaptive timer
        }
    }
}

bool TEmuPort::answer(TEmuStats &stats, quint16 id, quint8 op, quint8 ch, const QByteArray &data,
                      const QByteArray &config, QByteArray *reply)
{
    if (id != Id)
        return false;
    reply->clear();
    if (ch >= Ports)
        return true;
    const quint16 word = interfaceWord(config, ch);
    const quint8 type = quint8(word & 0xFF);
    if (op == PortRecord.readOp || op == PortRecord.resetOp) {
        Record r = PortRecord;
        r.length = portLength(type);
        *reply = readOrReset(stats, r, op, instance(ch, PortRecord.readOp));
        if (reply->size() >= 2)
            qToLittleEndian<quint16>(word, reply->data());
        return true;
    }
    // The radio's records: only a DM or APX radio has them.
    if (type != TypeDm && type != TypeApx)
        return true;
    for (const Record &r : UsbRecords) {
        if (op == r.readOp || (r.resetOp >= 0 && op == r.resetOp))
            *reply = readOrReset(stats, r, op, instance(ch, quint8(r.readOp)));
    }
    if (op != NetOp || data.size() < 2)
        return true;
    const quint8 netOp = quint8(data.at(0));
    for (const TNetRecord &n : NetRecords) {
        const Record &r = n.record;
        if (netOp != r.readOp && netOp != r.resetOp)
            continue;
        const int head = 2 + n.index;
        if (data.size() < head)
            return true;
        // The radio has one TCP connection, index 1.
        if (n.index && data.at(2) != 1)
            return true;
        QByteArray tunnel = data.left(head);
        tunnel[0] = char(r.readOp);
        const QByteArray record = readOrReset(stats, r, netOp, instance(ch, NetOp, tunnel));
        if (netOp == r.readOp)
            *reply = data.left(head) + record;
        return true;
    }
    return true;
}
