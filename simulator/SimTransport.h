// SPDX-License-Identifier: GPL-2.0-or-later
// The line under a simulated bus, driven by the event loop: bytes that arrive go to the bus,
// the bus's answers are sent at the times it gives, and a silent line tells the bus to drop an
// unfinished frame. Subclasses open the line and move the bytes (PtyTransport, SerialTransport,
// TcpTransport, ModbusTcpTransport).
//
// A line can be taken away and given back while the simulator runs (unplug, plug): a
// pseudo-terminal goes away with its path, as an unplugged USB adapter's device does, and comes
// back under the same link path; a TCP line stops listening and drops its client, as a switched-
// off device server. unplugMidAnswer() takes the line away halfway through the next answer.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

class SimBus;
struct TimedBytes;

class SimTransport : public QObject
{
    Q_OBJECT
public:
    explicit SimTransport(SimBus &bus, QObject *parent = nullptr);
    ~SimTransport() override;

    /// Where the line is (the pseudo-terminal's path, the device path, "TCP port N").
    virtual QString path() const = 0;
    /// Text of the last failure.
    QString errorString() const { return m_error; }

    /// Takes the line away. False with the reason when it is away already or this kind of line
    /// cannot be.
    bool unplug(QString &error);
    /// Gives it back where it was. False with the reason when it is there or cannot be.
    bool plug(QString &error);
    /// Whether the line is there (not unplugged).
    virtual bool plugged() const { return true; }
    /// The next answer stops after its first half and the line is taken away.
    void unplugMidAnswer() { m_unplugMidAnswer = true; }

protected:
    /// Hands received bytes to the bus (through answer()) and schedules its answers.
    void bytesReceived(const QByteArray &bytes);
    /// What to send for received bytes, and when (the bus's framing; Modbus TCP has its own).
    virtual QList<TimedBytes> answer(const QByteArray &bytes);
    /// Sends bytes now; false when the line refused them.
    virtual bool sendNow(const QByteArray &bytes) = 0;
    /// A new peer on the line (a TCP client): answers for the previous one are not sent, an
    /// unfinished frame is dropped.
    void lineReset();
    SimBus &bus() { return m_bus; }
    /// Closes the line for unplug(); the default refuses (a real serial device stays).
    virtual bool removeLine(QString &error);
    /// Opens it again for plug().
    virtual bool restoreLine(QString &error);
    QString m_error;

private:
    void sendDue();
    struct Scheduled
    {
        qint64 dueUs;
        QByteArray bytes;
    };
    SimBus &m_bus;
    QElapsedTimer m_clock;
    QList<Scheduled> m_queue;
    QTimer m_sendTimer;
    QTimer m_idleTimer;
    bool m_unplugMidAnswer = false;
    /// The queued bytes end halfway through an answer: the line goes once they are sent.
    bool m_unplugWhenSent = false;
};
