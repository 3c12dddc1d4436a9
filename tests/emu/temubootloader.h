#ifndef TEMUBOOTLOADER_H
#define TEMUBOOTLOADER_H

#include <QByteArray>

class TEmuMcuFlash;
class TEmuTally;

// The MCU's system boot loader (the STM32 USART protocol) as the DSP relays it:
// each relayed packet is one message, its answer the bytes the MCU sends back.
// It runs only after the reset line has been released with the boot line high;
// then it wants 0x7F, then commands [c, c ^ 0xFF]: Get 00, Get Version 01,
// Get ID 02, Read Memory 11, Write Memory 31, Extended Erase 44. Blocks carry
// an XOR checksum (a single byte travels with its complement). ACK 0x79,
// NACK 0x1F; after a NACK it waits for a fresh command.
class TEmuBootLoader
{
public:
    enum : quint8 {
        Ack = 0x79,
        Nack = 0x1F,
        Sync = 0x7F,
        Version = 0x31,
    };

    TEmuBootLoader(TEmuMcuFlash *flash, TEmuTally *tally);

    void start(); // the MCU leaves reset into its boot loader
    void stop(); // the MCU runs its firmware (or is held in reset)
    bool isActive() const { return state != Off; }
    // The next message is the count of a Read Memory, whose answer has data.
    bool readsNext() const { return state == ReadCount; }
    // A NACK in place of handling a message: the boot loader then waits for
    // a command again, or still for the synchronisation byte.
    QByteArray refuse();

    // One relayed message; returns the MCU's answer (empty: the MCU said
    // nothing). corruptAt, when not negative, inverts that byte of what Read
    // Memory returns.
    QByteArray message(const QByteArray &bytes, int corruptAt = -1);

private:
    enum State {
        Off,
        WaitSync,
        WaitCommand,
        ReadAddress,
        ReadCount,
        WriteAddress,
        WriteData,
        EraseList
    };

    QByteArray nack(const char *counter, const QString &detail);
    QByteArray command(const QByteArray &bytes);
    QByteArray erase(const QByteArray &bytes);

    TEmuMcuFlash *flash;
    TEmuTally *tally;
    State state = Off;
    quint32 address = 0;
};

#endif // TEMUBOOTLOADER_H
