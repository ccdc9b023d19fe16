// SPDX-License-Identifier: GPL-2.0-or-later
// The slave side of Modbus framing: cuts whole request frames out of the byte stream a line
// delivers, checks them, and wraps replies in the same framing.
//
// RTU frames have no delimiter, so a frame is recognised by the length its header gives and its
// CRC: functions 1 to 6 are 8 bytes, 15 and 16 are 9 bytes plus their byte count, 7, 11, 12 and
// 17 are 4 bytes (so those functions still get their exception). A start whose function gives
// no length, or whose CRC fails, is dropped one byte at a time. Every offset is checked with at
// most one CRC per pass over it, so noise costs time linear in the bytes received. When the
// start of the buffer still waits for bytes, a complete frame further on means the start was
// noise. idle() (the line has been silent) discards an unfinished frame. ASCII frames run from
// ":" to CR LF and carry an LRC.
#pragma once

#include <QByteArray>
#include <QList>

enum class SimFraming { Rtu, Ascii };

class SlaveFramer
{
public:
    explicit SlaveFramer(SimFraming framing = SimFraming::Rtu);

    SimFraming framing() const { return m_framing; }
    void setFraming(SimFraming framing);

    /// Appends received bytes and answers every complete frame that passed its check, as the
    /// address byte followed by the PDU (no check bytes). Frames failing their check are dropped
    /// and counted.
    QList<QByteArray> feed(const QByteArray &bytes);
    /// The line has been silent: an unfinished frame is discarded.
    void idle();
    /// Bytes of an unfinished frame are waiting.
    bool hasPartial() const { return !m_buffer.isEmpty(); }
    /// Frames (or runs of bytes) discarded for a failed check since creation.
    int rejected() const { return m_rejected; }
    /// Bytes run through a CRC since creation: the work of finding RTU frames.
    qint64 checkedBytes() const { return m_checkedBytes; }

    /// The framed form of address + PDU: RTU with CRC-16 (low byte first), ASCII as ":", upper
    /// case hexadecimal digits, LRC, CR LF.
    QByteArray encode(const QByteArray &adu) const;

    /// Length of the RTU request starting at `frame` (with its CRC) as its header gives it: 0
    /// while fewer bytes than the header needs are at hand, -1 for a function whose request
    /// length the header does not give.
    static qsizetype rtuRequestLength(const char *frame, qsizetype available);

private:
    enum class Parse { Frame, NeedMore, Bad };
    Parse parseRtu(qsizetype from, qsizetype &length) const;
    qsizetype laterRtuFrame(qsizetype start);
    void discard(qsizetype count);
    void clear();
    QList<QByteArray> feedRtu();
    QList<QByteArray> feedAscii();

    SimFraming m_framing;
    QByteArray m_buffer;
    /// RTU: offsets after the start that still wait for bytes to tell whether a frame begins
    /// there, in increasing order.
    QList<qsizetype> m_pending;
    /// RTU: offsets below this one (after the start) were looked at as frame starts already:
    /// they are in m_pending or can start no frame.
    qsizetype m_examined = 0;
    int m_rejected = 0;
    mutable qint64 m_checkedBytes = 0;
};
