// SPDX-License-Identifier: GPL-2.0-or-later
// The frame trace: when enabled, every frame the port sends and every response it receives is
// reported with its direction and bytes, for the command-line tool's trace and a communication
// view. RTU frames read as hexadecimal bytes, ASCII frames as their characters.
//
// A received entry is reported once per attempt, when the attempt ends: the whole response, or
// whatever arrived before the response time-out (then with the note "time-out").
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class FrameTrace : public QObject
{
    Q_OBJECT
public:
    enum class Direction { Sent, Received };

    struct Entry
    {
        Direction direction = Direction::Sent;
        QByteArray bytes;
        bool ascii = false;
        /// Why a received entry is incomplete ("time-out"), or empty.
        QString note;
        QDateTime time;
    };

    explicit FrameTrace(QObject *parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    /// A plain callback besides the signal (for code without an event loop, such as the CLI).
    void setCallback(std::function<void(const Entry &)> callback) { m_callback = std::move(callback); }

    /// Reports a frame when the trace is enabled; always writes it to the "comms.frames" category.
    void report(Direction direction, const QByteArray &bytes, bool ascii, const QString &note = {});

    /// "TX 01 03 02 58 00 08 C4 67", "RX :0103025800089A<CR><LF>", "RX (time-out)".
    static QString format(const Entry &entry);
    /// The bytes as upper-case hexadecimal pairs separated by blanks.
    static QString hex(const QByteArray &bytes);

signals:
    void frameTraced(const FrameTrace::Entry &entry);

private:
    bool m_enabled = false;
    std::function<void(const Entry &)> m_callback;
};
