// SPDX-License-Identifier: GPL-2.0-or-later
// The line under a simulated bus, driven by the event loop: bytes that arrive go to the bus,
// the bus's answers are sent at the times it gives, and a silent line tells the bus to drop an
// unfinished frame. Subclasses open the line and move the bytes (PtyTransport, SerialTransport).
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

    /// Where the line is (the pseudo-terminal's path, the device path).
    virtual QString path() const = 0;
    /// Text of the last failure.
    QString errorString() const { return m_error; }

protected:
    /// Hands received bytes to the bus and schedules its answers.
    void bytesReceived(const QByteArray &bytes);
    /// Sends bytes now; false when the line refused them.
    virtual bool sendNow(const QByteArray &bytes) = 0;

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
};
