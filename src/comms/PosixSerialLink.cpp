// SPDX-License-Identifier: GPL-2.0-or-later
#include "comms/PosixSerialLink.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {
/// Extra time allowed for a block to leave, in ms, beyond its time on the wire.
constexpr int kWriteMarginMs = 500;
/// A block whose wire time reaches this (ms) is waited for until it has left the line, so that
/// the response time-out starts after the request: at 9600 baud from 6 bytes on. Shorter
/// blocks are not worth the extra system call.
constexpr qint64 kDrainFromMs = 2;
/// Bytes taken per read(): far more than the longest Modbus frame (513 ASCII characters).
constexpr int kReadChunk = 4096;
/// Line error code for a read that failed without the device going away.
constexpr int kLineErrorIo = 8;
/// Longest time, in ns, a wait watches the line without sleeping (see waitForReadyRead()).
constexpr qint64 kWatchCapNs = 200'000;
/// Least watching time, in ns, once answers have come within kWatchCapNs.
constexpr qint64 kWatchFloorNs = 20'000;
/// An exchange (request to next request) longer than this, in ns, had the caller pause between
/// them: it tells nothing of the way of waiting and is not given to the tuner.
constexpr qint64 kExchangeCapNs = 20'000'000;

struct Speed
{
    qint32 baud;
    speed_t code;
};

constexpr Speed kSpeeds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},     {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},   {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200}, {38400, B38400},
    {57600, B57600},   {115200, B115200},
#ifdef B230400
    {230400, B230400},
#endif
#ifdef B460800
    {460800, B460800},
#endif
#ifdef B500000
    {500000, B500000},
#endif
#ifdef B921600
    {921600, B921600},
#endif
#ifdef B1000000
    {1000000, B1000000},
#endif
#ifdef B2000000
    {2000000, B2000000},
#endif
};

bool speedOf(qint32 baud, speed_t &code)
{
    for (const Speed &s : kSpeeds) {
        if (s.baud == baud) {
            code = s.code;
            return true;
        }
    }
    return false;
}

/// Sets the terminal. A line that has no parity of its own (a pseudo-terminal) drops the parity
/// bits, and the C library then reports the whole change as refused although everything else
/// took: what counts is that speed, character size, receiver and raw mode are as asked.
bool applySettings(int fd, const termios &wanted)
{
    if (::tcsetattr(fd, TCSANOW, &wanted) == 0)
        return true;
    const int e = errno;
    termios now{};
    if (e != EINVAL || ::tcgetattr(fd, &now) != 0) {
        errno = e;
        return false;
    }
    const tcflag_t essential = CSIZE | CREAD | CLOCAL;
    const bool took = ::cfgetispeed(&now) == ::cfgetispeed(&wanted) && ::cfgetospeed(&now) == ::cfgetospeed(&wanted)
                      && (now.c_cflag & essential) == (wanted.c_cflag & essential)
                      && (now.c_lflag & (ICANON | ECHO | ISIG)) == (wanted.c_lflag & (ICANON | ECHO | ISIG))
                      && now.c_cc[VMIN] == wanted.c_cc[VMIN] && now.c_cc[VTIME] == wanted.c_cc[VTIME];
    errno = e;
    return took;
}

/// Errors after which the device is no longer there (unplugged adapter, closed pseudo-terminal).
bool meansGone(int error)
{
    return error == EIO || error == ENXIO || error == ENODEV || error == EBADF;
}
} // namespace

PosixSerialLink::PosixSerialLink(const QString &path)
    : m_path(path)
{
}

PosixSerialLink::~PosixSerialLink()
{
    close();
}

bool PosixSerialLink::supportsBaud(qint32 baud)
{
    speed_t code;
    return speedOf(baud, code);
}

bool PosixSerialLink::open(qint32 baud, LinkParity parity, int stopBits)
{
    close();
    m_error.clear();
    m_lineError = 0;
    m_buffer.clear();
    m_baud = baud > 0 ? baud : 9600;
    speed_t speed;
    if (!speedOf(m_baud, speed)) {
        m_error = QStringLiteral("The baud rate %1 is not supported by the serial line").arg(m_baud);
        return false;
    }
    if (m_path.isEmpty()) {
        m_error = SerialLink::openFailureReason(false, qt_error_string(ENOENT));
        return false;
    }
    const QByteArray path = QFile::encodeName(m_path);
    int fd;
    do {
        fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int e = errno;
        m_error = SerialLink::openFailureReason(e == EACCES || e == EPERM, qt_error_string(e));
        return false;
    }
    const auto refuse = [&](int e) {
        ::close(fd);
        m_error = SerialLink::openFailureReason(false, qt_error_string(e));
        return false;
    };
    termios tio{};
    if (!::isatty(fd) || ::tcgetattr(fd, &tio) != 0)
        return refuse(ENOTTY);
    // Another link of this program or of another (either serial layer), or a program running
    // as root, holds it: refused with the holder named (TIOCEXCL alone does not stop root).
    QString busy;
    if (!m_lock.acquire(m_path, fd, true, &busy)) {
        ::close(fd);
        m_error = SerialLink::openFailureReason(false, busy);
        return false;
    }
    if (::ioctl(fd, TIOCEXCL) != 0) {
        const int e = errno;
        m_lock.release();
        return refuse(e);
    }

    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | HUPCL);
#ifdef CRTSCTS
    tio.c_cflag &= ~CRTSCTS;
#endif
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | IGNPAR | PARMRK);
    if (parity != LinkParity::None) {
        tio.c_cflag |= PARENB;
        if (parity == LinkParity::Odd)
            tio.c_cflag |= PARODD;
        tio.c_iflag |= INPCK;
    }
    if (stopBits == 2)
        tio.c_cflag |= CSTOPB;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0 || !applySettings(fd, tio)) {
        const int e = errno;
        ::ioctl(fd, TIOCNXCL);
        m_lock.release();
        return refuse(e);
    }
    ::tcflush(fd, TCIOFLUSH);
    m_fd = fd;
    return true;
}

void PosixSerialLink::close()
{
    if (m_fd < 0)
        return;
    // The exclusive mode belongs to the terminal, not to this descriptor: it would outlive the
    // link while another descriptor holds the line open (a pseudo-terminal's owner).
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
    m_lock.release();
    m_buffer.clear();
}

void PosixSerialLink::vanish(int error)
{
    m_error = QStringLiteral("%1 has gone away (%2)").arg(m_path, qt_error_string(error));
    close();
}

void PosixSerialLink::flush()
{
    // Only what came in: a request leaves whole before its answer is awaited, so the output
    // never holds a byte at the start of the next one. (On a pseudo-terminal an output flush
    // also reaches into the other end's buffer.)
    m_buffer.clear();
    if (m_fd >= 0)
        ::tcflush(m_fd, TCIFLUSH);
}

bool PosixSerialLink::write(const QByteArray &block)
{
    if (m_fd < 0) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 is not open").arg(m_path);
        return false;
    }
    // the exchange that this request ends, for the tuner (see waitForReadyRead())
    if (!m_exchangeClock.isValid())
        m_exchangeClock.start();
    const qint64 now = m_exchangeClock.nsecsElapsed();
    if (m_exchangeTuned && now - m_exchangeStartNs <= kExchangeCapNs)
        m_tuner.record(now - m_exchangeStartNs);
    m_exchangeStartNs = now;
    m_exchangeTuned = false;
    // time on the wire: 11 bit times per byte (start, 8 data, parity or second stop, stop)
    const qint64 wireMs = block.size() * 11LL * 1000 / m_baud;
    QElapsedTimer clock;
    clock.start();
    const char *data = block.constData();
    qsizetype left = block.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, static_cast<size_t>(left));
        if (n > 0) {
            data += n;
            left -= n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // the driver's buffer is full: wait until it takes more, within the block's time
            const qint64 limit = wireMs + kWriteMarginMs - clock.elapsed();
            pollfd p{m_fd, POLLOUT, 0};
            const int ready = limit > 0 ? ::poll(&p, 1, static_cast<int>(limit)) : 0;
            if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
                vanish(EIO);
                return false;
            }
            if (ready > 0 || (ready < 0 && errno == EINTR))
                continue;
            m_error = QStringLiteral("Write to %1 did not complete").arg(m_path);
            return false;
        }
        const int e = n < 0 ? errno : EIO;
        if (meansGone(e)) {
            vanish(e);
        } else {
            m_error = QStringLiteral("Write to %1 failed (%2)").arg(m_path, qt_error_string(e));
        }
        return false;
    }
    if (wireMs >= kDrainFromMs)
        ::tcdrain(m_fd);
    return true;
}

QByteArray PosixSerialLink::read(qint64 maxBytes)
{
    if (maxBytes >= m_buffer.size()) {
        QByteArray all;
        all.swap(m_buffer);
        return all;
    }
    QByteArray part = m_buffer.left(maxBytes);
    m_buffer.remove(0, maxBytes);
    return part;
}

bool PosixSerialLink::readWaiting(bool hungUp)
{
    char chunk[kReadChunk];
    for (;;) {
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n > 0) {
            m_buffer.append(chunk, static_cast<qsizetype>(n));
            return true;
        }
        if (n == 0) {
            // A raw terminal without VMIN answers 0 when nothing is waiting; after a hang-up
            // that is all it will ever answer.
            if (hungUp) {
                vanish(ENXIO);
                return false;
            }
            return true;
        }
        const int e = errno;
        if (e == EINTR)
            continue;
        if (e == EAGAIN || e == EWOULDBLOCK)
            return true;
        if (meansGone(e)) {
            vanish(e);
            return false;
        }
        m_lineError = kLineErrorIo;
        return true;
    }
}

bool PosixSerialLink::waitForReadyRead(int msecs)
{
    if (m_fd < 0)
        return false;
    const qint64 before = m_buffer.size();
    QElapsedTimer clock;
    clock.start();
    // A quick line (a pseudo-terminal, a fast device at a high baud rate) answers within tens of
    // microseconds, about what it takes to put this thread to sleep and wake it again. So while
    // the recent bytes came that quickly, the wait may first watch the line without sleeping, for
    // about twice the time they took (at most kWatchCapNs); the tuner decides, by measuring the
    // exchanges, whether watching pays on this machine as it is (on a busy one it does not, see
    // WatchTuner). On a slower line the wait sleeps in poll() at once.
    const bool tuned = m_watchNs > 0; // the tuner's way applies to this wait
    const qint64 watchUntil = tuned && m_tuner.watching() ? std::min<qint64>(m_watchNs, msecs * 1000000LL) : 0;
    for (;;) {
        pollfd p{m_fd, POLLIN, 0};
        int ready = 0;
        while (clock.nsecsElapsed() < watchUntil) {
            ready = ::poll(&p, 1, 0);
            if (ready != 0)
                break;
        }
        if (ready == 0) {
            const qint64 left = std::max<qint64>(0, msecs - clock.elapsed());
            ready = ::poll(&p, 1, static_cast<int>(left));
        }
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            if (ready == 0 && msecs > 0)
                m_watchNs = 0; // nothing came within the whole wait: watching would not have helped
            return m_buffer.size() > before;
        }
        if (p.revents & POLLNVAL) {
            vanish(EBADF);
            return false;
        }
        // POLLIN, POLLHUP or POLLERR: the read takes what came, or tells why nothing will
        if (!readWaiting((p.revents & (POLLHUP | POLLERR)) != 0))
            return false;
        if (m_buffer.size() > before) {
            const qint64 took = clock.nsecsElapsed();
            if (tuned)
                m_exchangeTuned = true;
            m_watchNs = took > kWatchCapNs ? 0 : std::clamp(2 * took, kWatchFloorNs, kWatchCapNs);
            return true;
        }
        if (m_lineError)
            return false;
        if (clock.elapsed() >= msecs)
            return false;
    }
}

int PosixSerialLink::takeLineError()
{
    const int e = m_lineError;
    m_lineError = 0;
    return e;
}
