// SPDX-License-Identifier: GPL-2.0-or-later
// The Modbus master port: one serial line (SerialLink) plus the transaction engine and the typed
// register operations the register objects and the device identification call.
//
// A transaction is one request and one response, run as an explicit state machine from tsStart
// to tsDone on the calling thread: the request is sent, the head of the response awaited (2
// bytes RTU, 5 characters ASCII) and then its rest, all within WaitForResponseTime counted from
// the end of the send. Time-outs, exception responses and line errors are retried up to
// RetryCount times; a response that arrives in full ends the transaction, passed or failed; a
// failure of the serial layer itself ends it at once. Health tells how the last transaction
// went. Waiting is event-driven: the link is asked to wait for readiness with the time left.
//
// A line that goes away (an unplugged USB adapter, a TCP peer that closed) is a failure of the
// serial layer: the transaction ends dead and the link is closed, but the port stays open for
// its callers. Each later transaction first opens the link again; until that works it ends
// dead at once (its reason logged once per outage), and the first one after it worked goes on
// as usual, so the connection comes back by itself. Opening a TCP link takes at most the
// transaction's own budget, (RetryCount + 1) x WaitForResponseTime.
//
// What goes wrong is logged in the operations log by catalogue key (the port's and the codec's);
// the typed reads add their own entry when they answer false.
#pragma once

#include "comms/FrameTrace.h"
#include "comms/SerialLink.h"
#include "comms/TqnModbusPacket.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>

enum TqnTransactionHealth { thStrong = 0, thWeak = 1, thDead = 2 };

enum TqnTransactionState {
    tsStart,
    tsTransmit,
    tsReceive,
    tsRetry,
    tsAbort,
    tsProcessResponse,
    tsDone,
    tsIdle,
    tsTimeOutErr,
    tsAPDError,
    tsExceptionResponse,
    tsLineError,
    tsWaitForASCIIFunction,
    tsWaitForRTUFunction,
    tsSystemException
};

class TqnModbusPort : public QObject
{
    Q_OBJECT
public:
    /// Default response time-out in ms: a whole response at 1200 baud fits well within it.
    static constexpr quint32 kDefaultWaitForResponseTime = 1000;

    /// Creates the port with a serial line of the platform's kind (no device yet) and its codec.
    explicit TqnModbusPort(QObject *parent = nullptr);
    ~TqnModbusPort() override;

    // --- serial layer and settings ---
    /// Replaces the serial layer (closing the old one). The port owns it. Without one, Open()
    /// fails with `whyNone` ("No serial port" when empty).
    void setLink(std::unique_ptr<SerialLink> link, const QString &whyNone = {});
    SerialLink *link() const { return m_link.get(); }
    int ComNumber() const { return m_comNumber; }
    void setComNumber(int number) { m_comNumber = number; }
    qint32 Baud() const { return m_baud; }
    void setBaud(qint32 baud) { m_baud = baud; }
    LinkParity Parity() const { return m_parity; }
    void setParity(LinkParity parity) { m_parity = parity; }
    int StopBits() const { return m_stopBits; }
    void setStopBits(int stopBits) { m_stopBits = stopBits; }
    /// The baud rates the port settings offer, lowest first (1200 ... 115200).
    static const QList<qint32> &offeredBaudRates();
    /// Opens the link with the settings. False with the reason in LastError() on failure,
    /// also for a baud rate the port settings do not offer (the inter-frame gap and every
    /// wait follow the rate: a rate of 1 or 2 would stall each transaction for seconds).
    bool Open();
    void Close();
    /// Open for its callers: Open() succeeded and Close() has not been called since, even while
    /// the line itself is away (see LinkUp()).
    bool IsOpen() const { return m_link && m_wantOpen; }
    /// Whether the line itself is there now.
    bool LinkUp() const { return m_link && m_link->isOpen(); }

    // --- Modbus settings ---
    TqnModbusPacket *Packet() { return &m_packet; }
    const TqnModbusPacket *Packet() const { return &m_packet; }
    /// Installs the live definition's data type codes (see RegisterTypeSource).
    void setRegisterTypeSource(RegisterTypeSource source) { m_packet.setTypeSource(std::move(source)); }
    /// Installs where each transaction takes the device address from (the live configuration);
    /// without one the address set with setDeviceAddress() is used.
    void setDeviceAddressSource(std::function<int()> source) { m_addressSource = std::move(source); }
    void setDeviceAddress(int address) { m_deviceAddress = address; }
    quint8 RetryCount() const { return m_retryCount; }
    void setRetryCount(quint8 count) { m_retryCount = count; }
    quint8 RetriesLeft() const { return m_retriesLeft; }
    /// Response time-out in ms, from the end of the send to the last byte of the response.
    quint32 WaitForResponseTime() const { return m_waitForResponseTime; }
    void setWaitForResponseTime(quint32 ms) { m_waitForResponseTime = ms; }

    // --- state of the last transaction ---
    TqnTransactionHealth Health() const { return m_health; }
    TqnTransactionState State() const { return m_state; }
    quint16 LineErrorCode() const { return m_lineErrorCode; }
    /// The serial layer's error of the last transaction, or why the last request was refused.
    const QString &LastError() const { return m_lastError; }
    /// True when the last transaction was refused before anything was sent (register not in the
    /// definition, values missing, request too large).
    bool RequestRefused() const { return m_refused; }
    /// Tick (ms, the port's clock) when the wait for the current response began.
    quint32 StartTick() const { return static_cast<quint32>(m_startTick); }

    FrameTrace *Trace() { return &m_trace; }

    /// The Modbus inter-frame gap after a response, in ms: 11 / baud * 3500 rounded to the
    /// nearest integer, halves to even (1 ms when the baud rate is not positive).
    static int interFrameGapMs(qint32 baud);

    /// Runs one transaction with the packet as the caller prepared it, from tsStart to tsDone.
    void RunTransaction();

    // --- typed operations; each answers true when Health is not thDead and a value came ---
    /// A float; a NaN (any bit pattern) is answered as 1.0.
    bool ReadFloat(int reg, double &value);
    /// A text, the register's size from its data type (8 registers for identity registers).
    bool ReadString(int reg, QString &text);
    /// A 16-bit register, sign-extended.
    bool ReadInteger(int reg, qint32 &value);
    /// A 16-bit register, unsigned.
    bool ReadWord(int reg, quint16 &value);
    /// `n` floats from 2 x n registers in one request, appended to `list` (all or none).
    bool ReadArray(int reg, int n, QList<float> &list);
    /// `count` (1 to 125) adjacent registers from `reg` in one request, as plain 16-bit words
    /// replacing the content of `words`; false (and `words` empty) unless all of them came.
    bool ReadRegisters(int reg, int count, QList<quint16> &words);
    bool WriteFloat(int reg, float value);
    /// `count` floats (equal to the list's size) in one request.
    bool WriteArray(int reg, const QList<float> &list, int count);
    /// The text padded with blanks or cut to the register's size.
    bool WriteString(int reg, const QString &text);
    /// The low 16 bits of the value.
    bool WriteInteger(int reg, qint32 value);
    bool WriteWord(int reg, quint16 value);

private:
    enum class Wait { Ready, TimedOut, LinkFailed };
    Wait waitFor(qint64 needed);
    bool receive(int position, int count);
    void transmit();
    void receiveHead();
    void receiveRest();
    void receiveException();
    void endAttempt(const QString &note = {});
    bool prepare(int reg, quint8 function, quint16 count);
    bool runRead(int reg, quint16 count, const char *context, QString &reason);
    /// One 16-bit value read from `reg`; logs "No <what> read ..." when none arrived.
    bool read16(int reg, const char *context, const QString &what, TqnModbusValue &value);
    void logRead(const QString &reason, const char *context) const;
    bool runWrite(const char *context);
    bool checkLine();
    void serialError(const QString &message);
    /// Opens a link that went away again. False (the reason in m_lastError) while it is still
    /// away.
    bool reopen();
    /// Longest time an open may take, in ms: the transaction's whole budget.
    int openBudgetMs() const;
    /// Where the link goes, for messages ("/dev/ttyUSB0 (COM3:)").
    QString lineName() const;

    std::unique_ptr<SerialLink> m_link;
    QString m_whyNoLink;
    TqnModbusPacket m_packet;
    FrameTrace m_trace;
    QElapsedTimer m_clock;
    std::function<int()> m_addressSource;
    int m_deviceAddress = 1;
    int m_comNumber = 1;
    qint32 m_baud = 9600;
    LinkParity m_parity = LinkParity::None;
    int m_stopBits = 1;

    QString m_lastError;
    quint16 m_lineErrorCode = 0;
    quint8 m_retryCount = 3;
    quint8 m_retriesLeft = 0;
    qint64 m_startTick = 0;
    TqnTransactionHealth m_health = thStrong;
    TqnTransactionState m_state = tsIdle;
    quint32 m_waitForResponseTime = kDefaultWaitForResponseTime;
    bool m_refused = false;
    /// Open() succeeded and Close() was not called since.
    bool m_wantOpen = false;
    /// The reason of the last failed reopen, logged once until the line is back.
    QString m_outage;
    /// The serial-layer failure of this transaction is that outage again (not logged).
    bool m_outageLogged = false;
    /// The request of the current transaction, resent unchanged on every retry.
    QByteArray m_request;
    /// Bytes received in the current attempt (for the frame trace).
    QByteArray m_received;
};
