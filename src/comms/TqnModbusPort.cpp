// SPDX-License-Identifier: GPL-2.0-or-later
#include "comms/TqnModbusPort.h"

#include "comms/CommsLogging.h"
#include "comms/LinkFactory.h"
#include "foundation/Globals.h"
#include "foundation/TqnNotificationLog.h"

#include <QThread>

#include <cmath>

namespace {
// Function code 3 (read holding registers) is used by every typed read through runRead, and code
// 16 (write multiple registers) by every typed write.
constexpr quint8 kReadHolding = 3;
constexpr quint8 kWriteMultiple = 16;
/// Head of a response: address and function (RTU bytes), ":" and their four digits (ASCII).
constexpr int kHeadRtu = 2;
constexpr int kHeadAscii = 5;
/// Rest of an exception response: code and CRC (RTU); code, LRC, CR and LF (ASCII).
constexpr int kExceptionRestRtu = 3;
// Together with the heads, an exception frame is 2 + 3 = 5 bytes in RTU and 5 + 6 = 11 characters
// in ASCII; receiveException sets the packet size to that sum.
constexpr int kExceptionRestAscii = 6;

void logKey(const QString &key)
{
    // While the global notification log is null, the entry is dropped without any other trace.
    if (NotificationLog)
        NotificationLog->AddEntry(key);
}

void logKey(const QString &key, int value)
{
    if (NotificationLog)
        NotificationLog->AddEntry(key, value);
}

// IEEE 754 single precision: a NaN has all exponent bits set and a non-zero fraction, whatever the
// sign. So 0x7FC00000 and 0xFFC00000 count as NaN, while 0x7F800000 (infinity, fraction zero) does
// not.
bool isNan(quint32 bits) { return (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0; }
} // namespace

TqnModbusPort::TqnModbusPort(QObject *parent)
    : QObject(parent), m_link(LinkFactory::createSerial(QString()))
{
    // This one clock, started here, measures both m_startTick and the time left in waitFor.
    m_clock.start();
}

TqnModbusPort::~TqnModbusPort()
{
    Close();
}

void TqnModbusPort::setLink(std::unique_ptr<SerialLink> link, const QString &whyNone)
{
    // Closing first clears m_wantOpen, so after the link is replaced the caller must call Open()
    // again before IsOpen() is true.
    Close();
    m_link = std::move(link);
    m_whyNoLink = whyNone;
}

const QList<qint32> &TqnModbusPort::offeredBaudRates()
{
    static const QList<qint32> rates{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    return rates;
}

bool TqnModbusPort::Open()
{
    // A failed Open leaves m_wantOpen false, so transmit will not try to reopen a link that was
    // never opened.
    m_lastError.clear();
    m_outage.clear();
    m_wantOpen = false;
    if (!m_link) {
        m_lastError = m_whyNoLink.isEmpty() ? QStringLiteral("No serial port") : m_whyNoLink;
        return false;
    }
    // The baud sets the inter-frame gap (and the line speed of a serial link); a Modbus TCP
    // gateway uses neither, so any setting will do there.
    if (m_link->usesInterFrameGap() && !offeredBaudRates().contains(m_baud)) {
        // The rates are listed only for the message, e.g. "1200, 2400, 4800, 9600, 19200, 38400,
        // 57600, 115200".
        QStringList rates;
        for (const qint32 rate : offeredBaudRates())
            rates << QString::number(rate);
        m_lastError = QStringLiteral("The baud rate %1 is not one the port settings offer (%2)")
                          .arg(m_baud)
                          .arg(rates.join(QStringLiteral(", ")));
        return false;
    }
    // With the defaults (3 retries, 1000 ms) the open may take up to (3 + 1) x 1000 = 4000 ms.
    m_link->setOpenTimeout(openBudgetMs());
    if (!m_link->open(m_baud, m_parity, m_stopBits)) {
        m_lastError = m_link->errorString();
        return false;
    }
    // This flag is set only after the link really opened; transmit reads it to decide whether a
    // closed link should be reopened.
    m_wantOpen = true;
    return true;
}

void TqnModbusPort::Close()
{
    m_wantOpen = false;
    // Clearing the outage means a failure after the next Open is logged anew.
    m_outage.clear();
    if (m_link && m_link->isOpen())
        m_link->close();
}

int TqnModbusPort::openBudgetMs() const
{
    // The product is computed in 64 bits because 256 x a large quint32 would overflow 32 bits. The
    // max(1, ...) keeps the budget positive when the wait is 0: with 3 retries it gives 4 ms.
    // Example: 255 retries and 1000 ms give 256000, which is capped to 60000.
    const qint64 budget = qint64(m_retryCount + 1) * std::max<quint32>(1, m_waitForResponseTime);
    return static_cast<int>(std::min<qint64>(budget, 60000));
}

QString TqnModbusPort::lineName() const
{
    const QString name = m_link ? m_link->name() : QString();
    // Example: a link named "/dev/ttyUSB0" on COM 3 gives "/dev/ttyUSB0 (COM3:)", and an empty
    // name gives "COM3:".
    return name.isEmpty() ? QStringLiteral("COM%1:").arg(m_comNumber)
                          : QStringLiteral("%1 (COM%2:)").arg(name).arg(m_comNumber);
}

bool TqnModbusPort::reopen()
{
    // m_link is dereferenced without a check; transmit, the only caller shown, has already
    // returned when m_link is null.
    m_link->setOpenTimeout(openBudgetMs());
    if (m_link->open(m_baud, m_parity, m_stopBits)) {
        // "Reopened" is logged only when an earlier reopen in this outage failed. The outage is
        // then cleared so that a later loss is logged again.
        if (!m_outage.isEmpty())
            logKey(QStringLiteral("Reopened %1").arg(lineName()));
        m_outage.clear();
        return true;
    }
    // transmit compares this text with m_outage to decide whether the failure repeats the outage
    // already logged.
    m_lastError = QStringLiteral("Cannot reopen %1: %2").arg(lineName(), m_link->errorString());
    return false;
}

int TqnModbusPort::interFrameGapMs(qint32 baud)
{
    // A non-positive baud would divide by zero. Worked values: 1200 gives 32.08 -> 32, 9600 gives
    // 4.01 -> 4, 19200 gives 2.005 -> 2, 38400 gives 1.003 -> 1, and 115200 gives 0.33 -> 0, so
    // receiveRest does not sleep at all.
    if (baud <= 0)
        return 1;
    // std::nearbyint rounds in the default mode, to nearest with halves to even
    return static_cast<int>(std::nearbyint(11.0 / baud * 3500.0));
}

// --- the transaction -----------------------------------------------------------------------

void TqnModbusPort::RunTransaction()
{
    m_state = tsStart;
    // Each handler sets m_state to the next state, and only tsDone ends the loop; a handler that
    // leaves m_state unchanged repeats itself.
    while (m_state != tsDone) {
        switch (m_state) {
        case tsStart:
            m_health = thStrong;
            m_retriesLeft = m_retryCount;
            m_refused = false;
            m_lastError.clear();
            m_lineErrorCode = 0;
            // The source is asked anew at every transaction, so a changed address in the live
            // configuration takes effect on the next request.
            m_packet.setAddress(m_addressSource ? m_addressSource() : m_deviceAddress);
            if (!m_packet.BuildRequest()) {
                // nothing is sent; the typed operation reports the reason
                m_refused = true;
                m_lastError = m_packet.errorString();
                m_health = thDead;
                m_state = tsDone;
                break;
            }
            // The frame is copied once here; each retry goes back to tsTransmit and resends these
            // same bytes without rebuilding.
            m_request = m_packet.frame();
            m_state = tsTransmit;
            break;
        case tsTransmit:
            transmit();
            break;
        case tsReceive:
            receiveHead();
            break;
        case tsProcessResponse:
            receiveRest();
            break;
        case tsExceptionResponse:
            receiveException();
            break;
        case tsTimeOutErr:
            logKey(QStringLiteral("MSG07"), m_comNumber);
            m_state = tsRetry;
            break;
        case tsLineError:
            // Line error codes 1 to 8 map to catalogue keys MSG66 to MSG73; for example, code 3
            // logs "MSG68". Other codes are not logged, but they are still retried.
            if (m_lineErrorCode >= 1 && m_lineErrorCode <= 8)
                logKey(QStringLiteral("MSG%1").arg(65 + m_lineErrorCode), m_comNumber);
            // tsRetry sets the health to thWeak again, so it stays thDead only if no retries are
            // left.
            m_health = thDead;
            m_state = tsRetry;
            break;
        case tsAPDError:
            m_health = thDead;
            // m_outageLogged is true when this failure repeats an outage already logged. It is
            // reset so that each transaction decides afresh.
            if (!m_outageLogged)
                logKey(m_lastError);
            m_outageLogged = false;
            m_state = tsDone;
            break;
        case tsRetry:
            m_health = thWeak;
            // MSG08 is logged at each pass through tsRetry, including the last one, which ends the
            // transaction dead.
            logKey(QStringLiteral("MSG08"));
            // With m_retryCount 3, the request is sent at most four times: once first, then three
            // retries.
            if (m_retriesLeft > 0) {
                --m_retriesLeft;
                m_state = tsTransmit;
            } else {
                m_health = thDead;
                m_state = tsDone;
            }
            break;
        case tsSystemException:
            // the response could not be placed in the receive buffer: give up, do not retry
            m_health = thDead;
            m_lastError = QStringLiteral("Modbus response does not fit in the receive buffer");
            logKey(m_lastError);
            m_state = tsDone;
            break;
        case tsAbort:
        case tsDone:
        case tsIdle:
        case tsWaitForASCIIFunction:
        case tsWaitForRTUFunction:
            // never entered by a transaction; end it rather than loop
            m_health = thDead;
            m_state = tsDone;
            break;
        }
    }
}

void TqnModbusPort::serialError(const QString &message)
{
    // endAttempt runs before the link is closed, so the trace still gets the bytes that arrived.
    // m_wantOpen stays set, so the next transmit reopens the link.
    m_lastError = message.isEmpty() ? QStringLiteral("Serial port error on COM%1").arg(m_comNumber)
                                    : message;
    endAttempt();
    // whatever the line was doing, it is closed now: the next transaction opens it afresh
    if (m_link && m_link->isOpen())
        m_link->close();
    // tsAPDError ends the transaction without a retry.
    m_state = tsAPDError;
}

bool TqnModbusPort::checkLine()
{
    m_lineErrorCode = static_cast<quint16>(m_link->takeLineError());
    if (m_lineErrorCode == 0)
        return true;
    // A non-zero code ends this attempt with a traced note and leads to tsLineError, which goes on
    // to a retry.
    endAttempt(QStringLiteral("line error %1").arg(m_lineErrorCode));
    m_state = tsLineError;
    return false;
}

void TqnModbusPort::endAttempt(const QString &note)
{
    // The received bytes are reported, then cleared, so that the next attempt's trace starts
    // empty.
    m_trace.report(FrameTrace::Direction::Received, m_received, m_packet.FrameKind() == fkASCII, note);
    m_received.clear();
}

void TqnModbusPort::transmit()
{
    // tsReceive is set first as the normal next step; serialError and checkLine overwrite it when
    // something fails.
    m_state = tsReceive;
    m_received.clear();
    if (!m_link) {
        serialError(QStringLiteral("No serial port"));
        return;
    }
    // Stale bytes of an earlier, late response must not start this one. Flushed every time:
    // such bytes may still sit in the driver where bytesAvailable() does not see them.
    m_link->flush();
    if (!m_link->isOpen() && m_wantOpen) {
        // the line went away earlier (or the flush found it gone): open it again first
        if (!reopen()) {
            // a line that stays away is logged once, not at every transaction that finds it away
            m_outageLogged = m_lastError == m_outage;
            m_outage = m_lastError;
            serialError(m_lastError);
            return;
        }
    }
    // The request is traced before the write, so it still shows when the write fails.
    m_trace.report(FrameTrace::Direction::Sent, m_request, m_packet.FrameKind() == fkASCII);
    if (!m_link->write(m_request)) {
        serialError(m_link->errorString());
        return;
    }
    // The result is not needed here: on a line error checkLine itself replaces tsReceive with
    // tsLineError.
    checkLine();
}

TqnModbusPort::Wait TqnModbusPort::waitFor(qint64 needed)
{
    // waitForReadyRead may wake after only part of the bytes, so the loop checks again. The time
    // left counts from m_startTick, so the head and the rest share one budget: if the head took
    // 300 ms of 1000, the rest waits at most 700 ms.
    for (;;) {
        if (!m_link->isOpen())
            return Wait::LinkFailed;
        if (m_link->bytesAvailable() >= needed)
            return Wait::Ready;
        const qint64 remaining = static_cast<qint64>(m_waitForResponseTime) - (m_clock.elapsed() - m_startTick);
        if (remaining <= 0)
            return Wait::TimedOut;
        m_link->waitForReadyRead(static_cast<int>(remaining));
    }
}

bool TqnModbusPort::receive(int position, int count)
{
    const QByteArray bytes = m_link->read(count);
    // Bytes are appended before the check, so a short read still appears in the trace.
    m_received += bytes;
    // waitFor already saw `count` bytes available, so reading fewer counts as a loss on the line.
    if (!m_link->isOpen() || bytes.size() != count) {
        serialError(m_link->errorString().isEmpty()
                        ? QStringLiteral("Serial port COM%1 lost received bytes").arg(m_comNumber)
                        : m_link->errorString());
        return false;
    }
    if (!checkLine())
        return false;
    // If the codec cannot place the bytes, the transaction ends through tsSystemException with no
    // retry.
    if (!m_packet.PutBytes(position, count, bytes.constData())) {
        endAttempt();
        m_state = tsSystemException;
        return false;
    }
    return true;
}

void TqnModbusPort::receiveHead()
{
    // The wait starts right after transmit, so WaitForResponseTime runs from the end of the send.
    m_startTick = m_clock.elapsed();
    // tsProcessResponse is the default next step; an exception head or an error overwrites it
    // below.
    m_state = tsProcessResponse;
    const bool ascii = m_packet.FrameKind() == fkASCII;
    const int head = ascii ? kHeadAscii : kHeadRtu;
    switch (waitFor(head)) {
    case Wait::TimedOut:
        endAttempt(QStringLiteral("time-out"));
        m_state = tsTimeOutErr;
        return;
    case Wait::LinkFailed:
        serialError(m_link->errorString());
        return;
    case Wait::Ready:
        break;
    }
    if (!receive(0, head))
        return;
    const QByteArray frame = m_received;
    // In RTU an exception has the high bit of the function byte set. In ASCII, frame[3] is the
    // first hex digit of the function, and any digit above '7' (8-9 or A-F) means 0x80 or more;
    // for example, ":0183" is an exception.
    const bool exception = ascii ? frame.at(3) > '7' : static_cast<quint8>(frame.at(1)) >= 0x80;
    if (exception)
        m_state = tsExceptionResponse;
}

void TqnModbusPort::receiveRest()
{
    const bool ascii = m_packet.FrameKind() == fkASCII;
    const int head = ascii ? kHeadAscii : kHeadRtu;
    const int total = m_packet.ExpectedResponseSize();
    m_packet.setPacketSize(total);
    // Only what is still missing is awaited: if the codec expects 9 RTU bytes, waitFor asks for 7
    // beyond the 2-byte head.
    switch (waitFor(total - head)) {
    case Wait::TimedOut:
        endAttempt(QStringLiteral("time-out"));
        m_state = tsTimeOutErr;
        return;
    case Wait::LinkFailed:
        serialError(m_link->errorString());
        return;
    case Wait::Ready:
        break;
    }
    if (!receive(head, total - head))
        return;
    // The attempt is traced before decoding, so the frame shows even when its check fails.
    endAttempt();
    // A response that arrived in full ends the transaction; one that failed its check is a
    // failed transaction (the codec has logged why).
    if (!m_packet.ProcessResponse())
        m_health = thDead;
    const int gap = m_link->usesInterFrameGap() ? interFrameGapMs(m_baud) : 0;
    if (gap > 0)
        QThread::msleep(static_cast<unsigned long>(gap));
    m_state = tsDone;
}

void TqnModbusPort::receiveException()
{
    const bool ascii = m_packet.FrameKind() == fkASCII;
    const int head = ascii ? kHeadAscii : kHeadRtu;
    const int rest = ascii ? kExceptionRestAscii : kExceptionRestRtu;
    m_packet.setPacketSize(head + rest);
    switch (waitFor(rest)) {
    case Wait::TimedOut:
        endAttempt(QStringLiteral("time-out"));
        m_state = tsTimeOutErr;
        return;
    case Wait::LinkFailed:
        serialError(m_link->errorString());
        return;
    case Wait::Ready:
        break;
    }
    if (!receive(head, rest))
        return;
    endAttempt();
    m_packet.ProcessResponse(); // logs the exception
    // An exception response is treated like a time-out: tsRetry sets the health to thWeak and
    // sends again while retries are left.
    m_health = thDead;
    m_state = tsRetry;
}

// --- typed operations ----------------------------------------------------------------------

bool TqnModbusPort::prepare(int reg, quint8 function, quint16 count)
{
    // The array-write flag is reset here, so a write left over from an earlier call cannot carry
    // it into this request.
    m_packet.setArrayWrite(false);
    m_refused = false;
    // Registers must fit in 16 bits (0 to 65535); -1 or 70000 are refused without sending
    // anything.
    if (reg < 0 || reg > 0xFFFF) {
        m_refused = true;
        m_health = thDead;
        m_state = tsDone;
        m_lastError = QStringLiteral("Register %1 is not in the device definition").arg(reg);
        return false;
    }
    m_packet.setStartingRegister(static_cast<quint16>(reg));
    m_packet.setFunctionCode(function);
    m_packet.setNumberOfRegisters(count);
    return true;
}

void TqnModbusPort::logRead(const QString &reason, const char *context) const
{
    // The context strings begin with a space, giving for example "reason\r\nin\r\nTqnModbusPort
    // Read float".
    logKey(reason + QStringLiteral("\r\nin\r\nTqnModbusPort") + QLatin1String(context));
}

bool TqnModbusPort::runRead(int reg, quint16 count, const char *context, QString &reason)
{
    // The value lists are cleared first, so a failed read cannot leave an earlier read's values to
    // be answered.
    m_packet.Values().clear();
    m_packet.StringValues().clear();
    if (prepare(reg, kReadHolding, count))
        RunTransaction();
    // A refused request reports its own reason; a dead transaction only names the register.
    if (m_refused)
        reason = m_lastError;
    else if (m_health == thDead)
        reason = QStringLiteral("No value read from register %1").arg(reg);
    else
        return true;
    logRead(reason, context);
    return false;
}

bool TqnModbusPort::runWrite(const char *context)
{
    // A refusal from prepare or from WriteArray's checks skips the transaction, but it is still
    // logged below.
    if (!m_refused)
        RunTransaction();
    m_packet.setArrayWrite(false); // an array write sets it for its own transaction only
    if (m_refused) {
        // nothing was sent: the request itself was wrong
        logKey(m_lastError + QStringLiteral("\r\nin\r\nTqnModbusPort") + QLatin1String(context));
        return false;
    }
    return m_health != thDead;
}

bool TqnModbusPort::ReadFloat(int reg, double &value)
{
    static const char context[] = " Read float";
    QString reason;
    if (!runRead(reg, 2, context, reason))
        return false;
    const QList<TqnModbusValue> &values = m_packet.Values();
    // A reply decoded as another kind than Float32 is answered as a failure, not converted.
    if (values.isEmpty() || values.first().kind != TqnModbusValue::Float32) {
        logRead(QStringLiteral("No float read from register %1").arg(reg), context);
        return false;
    }
    const quint32 bits = values.first().bits;
    value = isNan(bits) ? 1.0 : static_cast<double>(values.first().toFloat());
    return true;
}

bool TqnModbusPort::ReadString(int reg, QString &text)
{
    static const char context[] = " Read string";
    QString reason;
    if (!runRead(reg, 0, context, reason))
        return false;
    if (m_packet.StringValues().isEmpty()) {
        logRead(QStringLiteral("No text read from register %1").arg(reg), context);
        return false;
    }
    text = m_packet.StringValues().first();
    return true;
}

bool TqnModbusPort::read16(int reg, const char *context, const QString &what, TqnModbusValue &value)
{
    QString reason;
    if (!runRead(reg, 1, context, reason))
        return false;
    const QList<TqnModbusValue> &values = m_packet.Values();
    if (values.isEmpty() || !values.first().is16Bit()) {
        logRead(QStringLiteral("No %1 read from register %2").arg(what).arg(reg), context);
        return false;
    }
    value = values.first();
    return true;
}

bool TqnModbusPort::ReadInteger(int reg, qint32 &value)
{
    TqnModbusValue v;
    if (!read16(reg, " Read integer", QStringLiteral("integer"), v))
        return false;
    value = v.toInteger();
    return true;
}

bool TqnModbusPort::ReadWord(int reg, quint16 &value)
{
    TqnModbusValue v;
    if (!read16(reg, " Read word", QStringLiteral("word"), v))
        return false;
    value = v.toWord();
    return true;
}

bool TqnModbusPort::ReadRegisters(int reg, int count, QList<quint16> &words)
{
    static const char context[] = " Read registers";
    words.clear();
    // 125 is the most registers a single Modbus read-holding request may ask for. m_lastError is
    // not set here; the reason goes only to the log.
    if (count <= 0 || count > 125) {
        m_refused = true;
        m_health = thDead;
        logRead(QStringLiteral("%1 registers cannot be read in one request").arg(count), context);
        return false;
    }
    // The raw-read mode applies to this one request and is reset whether the read worked or not.
    m_packet.setRawRead(true);
    QString reason;
    const bool ok = runRead(reg, static_cast<quint16>(count), context, reason);
    m_packet.setRawRead(false);
    if (!ok)
        return false;
    const QList<TqnModbusValue> &values = m_packet.Values();
    if (values.size() != count) {
        logRead(QStringLiteral("%1 of %2 registers read from register %3").arg(values.size()).arg(count).arg(reg),
                context);
        return false;
    }
    for (const TqnModbusValue &v : values)
        words.append(v.toWord());
    return true;
}

bool TqnModbusPort::ReadArray(int reg, int n, QList<float> &list)
{
    static const char context[] = " Read array";
    // The cap keeps 2 x n within quint16: n = 0x7FFF asks for 65534 registers.
    if (n <= 0 || n > 0x7FFF) {
        m_refused = true;
        m_health = thDead;
        logRead(QStringLiteral("Array of %1 values cannot be read").arg(n), context);
        return false;
    }
    QString reason;
    if (!runRead(reg, static_cast<quint16>(2 * n), context, reason))
        return false;
    const QList<TqnModbusValue> &values = m_packet.Values();
    const bool allFloats = std::all_of(values.cbegin(), values.cend(), [](const TqnModbusValue &v) {
        return v.kind == TqnModbusValue::Float32;
    });
    // list is left untouched unless all n values came and each is a float.
    if (values.size() != n || !allFloats) {
        logRead(QStringLiteral("%1 of %2 floats read from register %3").arg(values.size()).arg(n).arg(reg),
                context);
        return false;
    }
    for (const TqnModbusValue &v : values)
        list.append(v.toFloat());
    return true;
}

bool TqnModbusPort::WriteFloat(int reg, float value)
{
    if (prepare(reg, kWriteMultiple, 2)) {
        m_packet.Values() = {TqnModbusValue::fromFloat(value)};
        m_packet.StringValues().clear();
    }
    return runWrite(" Write float");
}

bool TqnModbusPort::WriteArray(int reg, const QList<float> &list, int count)
{
    // count must match the list exactly; a mismatch refuses the write with a message naming both
    // sizes.
    if (count <= 0 || count != list.size() || count > 0x7FFF) {
        m_refused = true;
        m_health = thDead;
        m_state = tsDone;
        m_lastError = QStringLiteral("Array write of %1 values from a list of %2").arg(count).arg(list.size());
    } else if (prepare(reg, kWriteMultiple, static_cast<quint16>(2 * count))) {
        QList<TqnModbusValue> values;
        values.reserve(count);
        for (const float v : list)
            values.append(TqnModbusValue::fromFloat(v));
        m_packet.Values() = values;
        m_packet.StringValues().clear();
        // Set last, after the values are in place; runWrite clears it again after the transaction.
        m_packet.setArrayWrite(true);
    }
    return runWrite(" Write array");
}

bool TqnModbusPort::WriteString(int reg, const QString &text)
{
    if (prepare(reg, kWriteMultiple, 0)) {
        m_packet.Values().clear();
        m_packet.StringValues() = {text};
    }
    return runWrite(" Write string");
}

bool TqnModbusPort::WriteInteger(int reg, qint32 value)
{
    if (prepare(reg, kWriteMultiple, 1)) {
        // Only the low 16 bits are sent: 70000 becomes 4464, and -1 becomes 0xFFFF, read back as
        // -1.
        m_packet.Values() = {TqnModbusValue::fromInteger(static_cast<qint16>(value & 0xFFFF))};
        m_packet.StringValues().clear();
    }
    return runWrite(" Write integer");
}

bool TqnModbusPort::WriteWord(int reg, quint16 value)
{
    if (prepare(reg, kWriteMultiple, 1)) {
        m_packet.Values() = {TqnModbusValue::fromWord(value)};
        m_packet.StringValues().clear();
    }
    return runWrite(" Write word");
}
