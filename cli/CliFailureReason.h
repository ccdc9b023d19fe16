// SPDX-License-Identifier: GPL-2.0-or-later
// Why the last Modbus transaction of a command failed, in words for its error line: the port
// keeps only the serial layer's errors, so the reason is read off the frames themselves. Every
// answer the port receives (the last try's counts) is kept: nothing within the time-out, a
// part of an answer, an answer whose CRC or LRC is wrong, an answer from another address, or an
// exception response with its code and the code's meaning.
#pragma once

#include "comms/FrameTrace.h"

#include <QString>

class TqnModbusPort;

class CliFailureReason
{
public:
    /// Called with every frame the port traces (sent and received).
    void record(const FrameTrace::Entry &entry);
    /// Forgets the frames so far (before a new operation).
    void clear();
    /// The reason of the last failed transaction on `port`: the serial layer's error when it has
    /// one, else what the last answer (or its absence) says; empty when nothing explains it.
    QString describe(const TqnModbusPort &port) const;

    /// The meaning of a Modbus exception code ("illegal data value" for 3).
    static QString exceptionMeaning(int code);
    /// What a received frame (RTU bytes or ASCII characters) says is wrong with it, for an
    /// answer to a request to `address`; empty when it is a sound normal answer.
    static QString judgeAnswer(const QByteArray &bytes, bool ascii, int address);

private:
    bool m_any = false;
    FrameTrace::Entry m_last;
};
