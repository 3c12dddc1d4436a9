#ifndef TEMUFLOOD_H
#define TEMUFLOOD_H

#include <QByteArray>
#include <QRandomGenerator>

struct TEmuSession;

// A hostile controller's extra traffic, sent at full speed on top of its
// proper replies once a session has logged in and set up RTP.
enum class TEmuFlood {
    None,
    MismatchedIds, // replies to nobody: Ids the program never asks for
    RandomFrames, // well-formed frames (8 to 520 bytes) of random content
    Udp, // datagrams to the program's RTP port: monitor packets and garbage
};

// Makes the traffic; deterministic for a seed.
class TEmuFlooder
{
public:
    explicit TEmuFlooder(quint32 seed = 740);

    // Frames of about bytes bytes in all, each with its big-endian length,
    // into out (its buffer is reused: the flood must not cost the emulator's
    // process more than the program's).
    void tcpBurst(TEmuFlood mode, int bytes, QByteArray &out);
    // The next datagram for RTP channel 5 of the session, into out: every
    // other one a well-formed monitor packet on the program's SSRC (the
    // sequence counts on), the others random.
    void udpDatagram(const TEmuSession &session, quint16 &sequence, QByteArray &out);

    static TEmuFlood parse(const QString &name, bool *ok); // "ids", "random", "udp", "none"

private:
    void fillRandom(char *to, int n);

    QRandomGenerator random;
    quint16 nextId = 0;
    quint32 datagrams = 0;
};

#endif // TEMUFLOOD_H
