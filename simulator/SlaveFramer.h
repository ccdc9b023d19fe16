// SPDX-License-Identifier: GPL-2.0-or-later
// The slave side of Modbus framing: cuts whole request frames out of the byte stream a line
// delivers, checks them, and wraps replies in the same framing.
//
// RTU frames have no delimiter, so a frame is recognised by its length (function 3: 8 bytes;
// function 16: 9 + byte count) and its CRC; for other function codes every length whose CRC
// checks is tried, so that an unknown function still gets its exception. Bytes that form no
// valid frame are skipped one at a time until a frame starts, and idle() (the line has been
// silent) discards an unfinished frame. ASCII frames run from ":" to CR LF and carry an LRC.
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

    /// The framed form of address + PDU: RTU with CRC-16 (low byte first), ASCII as ":", upper
    /// case hexadecimal digits, LRC, CR LF.
    QByteArray encode(const QByteArray &adu) const;

private:
    enum class Parse { Frame, NeedMore, Bad };
    Parse parseRtu(const QByteArray &buf, qsizetype from, qsizetype &length) const;
    QList<QByteArray> feedRtu();
    QList<QByteArray> feedAscii();

    SimFraming m_framing;
    QByteArray m_buffer;
    int m_rejected = 0;
};
