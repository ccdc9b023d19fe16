// SPDX-License-Identifier: GPL-2.0-or-later
// A serial bus of simulated devices: the bytes one line delivers are cut into frames (RTU or
// ASCII), each frame goes to the device with its address (address 0, a broadcast write, goes to
// all of them and is not answered), and the answer comes back framed, with the faults and the
// pacing that are switched on:
//  - silent: no device answers;
//  - drop P: a request is ignored with probability P;
//  - corrupt P: with probability P one byte of the answer is changed, so its CRC or LRC fails;
//  - delay MS: every answer starts MS ms late;
//  - lose-write N: the next N writes are carried out, but their answers are lost (the master
//    sees a time-out for a write that took effect);
//  - mute: requests that touch given registers get no answer (one register that stops
//    answering while the others go on);
//  - pacing at a baud rate: the answer starts after the request's own wire time plus the 3.5
//    character gap and each byte follows the previous one by its wire time (11 bits a
//    character), as on a real line.
// The transports (pseudo-terminal, serial device, in-process link) only move bytes and keep
// the times this class gives them.
#pragma once

#include "simulator/SimDevice.h"
#include "simulator/SlaveFramer.h"

#include <QElapsedTimer>
#include <QList>
#include <QRandomGenerator>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

struct SimFaults
{
    double drop = 0;    ///< probability 0 ... 1
    double corrupt = 0; ///< probability 0 ... 1
    int delayMs = 0;
    bool silent = false;
    int loseWriteAnswers = 0; ///< writes still to carry out without an answer
    /// Registers (first, last) whose requests are not answered.
    QList<std::pair<quint16, quint16>> muted;
};

/// Bytes to send `dueUs` microseconds after the request was received.
struct TimedBytes
{
    qint64 dueUs = 0;
    QByteArray bytes;
};

class SimBus
{
public:
    explicit SimBus(SimFraming framing = SimFraming::Rtu, quint32 seed = 1);

    SimFraming framing() const { return m_framer.framing(); }
    void setFraming(SimFraming framing) { m_framer.setFraming(framing); }

    /// Adds a device; false when its address is already on the bus or is 0.
    bool addDevice(std::unique_ptr<SimDevice> device);
    const QList<SimDevice *> devices() const;
    /// The device at an address; nullptr when none.
    SimDevice *device(quint8 address) const;

    SimFaults &faults() { return m_faults; }
    const SimFaults &faults() const { return m_faults; }

    /// Pacing on (at the baud rate) or off (answers at once, in one block).
    void setPacing(bool on, qint32 baud);
    bool pacing() const { return m_pacing; }
    qint32 baud() const { return m_baud; }
    /// Wire time of one character at the baud rate, in microseconds (11 bits).
    qint64 charTimeUs() const;
    /// How long the line must be silent before an unfinished frame is dropped, in ms (3.5
    /// characters, at least 20 ms: a pseudo-terminal delivers a frame in one piece, but a
    /// loaded machine may pause between its pieces).
    int idleTimeoutMs() const;

    /// Feeds received bytes. Answers what to send, and when.
    QList<TimedBytes> receive(const QByteArray &bytes);

    /// A device's answer to one request, before it is framed for the line.
    struct Answer
    {
        qint64 delayUs = 0;   ///< the delay fault
        QByteArray adu;       ///< address followed by the PDU
        bool corrupt = false; ///< the corrupt fault hit: the line changes one byte when framing it
    };
    /// Answers one request that arrived whole, with its address followed by the PDU (a line
    /// with framing of its own, such as Modbus TCP, hands requests over this way). Nothing for a
    /// broadcast, an address nobody has, or a request the silent or drop fault takes.
    std::optional<Answer> answerRequest(const QByteArray &adu);
    /// `bytes` with one bit changed at a random place in [from, from + count).
    QByteArray flipBit(const QByteArray &bytes, qsizetype from, qsizetype count);
    /// The line has been silent for idleTimeoutMs().
    void idle() { m_framer.idle(); }
    /// Runs every device's process model up to now.
    void advance();

    /// Called with every frame received and sent (false = received), for the trace option.
    void setTrace(std::function<void(bool sent, const QByteArray &frame)> trace) { m_trace = std::move(trace); }

    struct Counters
    {
        int requests = 0;  ///< frames that passed their check
        int answered = 0;
        int dropped = 0;   ///< ignored by the drop fault or silence
        int corrupted = 0;
        int rejected = 0;  ///< frames that failed their check
    };
    Counters counters() const;

private:
    QByteArray corrupt(const QByteArray &framed);

    SlaveFramer m_framer;
    std::vector<std::unique_ptr<SimDevice>> m_devices;
    SimFaults m_faults;
    bool m_pacing = false;
    qint32 m_baud = 19200;
    QRandomGenerator m_random;
    QElapsedTimer m_clock;
    Counters m_counters;
    std::function<void(bool, const QByteArray &)> m_trace;
};
