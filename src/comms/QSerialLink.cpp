// SPDX-License-Identifier: GPL-2.0-or-later
#include "comms/QSerialLink.h"

#include "comms/SerialLineLock.h"

#include <QFile>
#include <QSerialPort>

#include <cerrno>

namespace {
/// Extra time allowed for a block to leave, in ms, beyond its time on the wire.
constexpr int kWriteMarginMs = 500;
/// Line error code for a failed read of the port.
constexpr int kLineErrorIo = 8;
} // namespace

struct QSerialLink::Private
{
    QSerialPort port;
    QString name;
    qint32 baud = 9600;
    int lineError = 0;
    /// A read failed during the current wait (with the system's text).
    bool readFailed = false;
    QString readFailure;
    QString error;
    /// The failure QSerialPort reported during the last open, with the operating system's text
    /// for it; errorString() no longer holds it once the error has been cleared.
    QSerialPort::SerialPortError openFailure = QSerialPort::NoError;
    QString openFailureText;
    /// The claim of the line while it is open.
    SerialLineLock lock;
};

QSerialLink::QSerialLink(const QString &portName)
    : d(std::make_unique<Private>())
{
    d->port.setPortName(portName);
    d->name = portName;
    QObject::connect(&d->port, &QSerialPort::errorOccurred, &d->port,
                     [this](QSerialPort::SerialPortError e) {
                         if (e == QSerialPort::NoError || e == QSerialPort::TimeoutError)
                             return; // a wait that ended is not a failure
                         if (!d->port.isOpen()) {
                             // a failed open: keep the system's text before the error is cleared
                             d->openFailure = e;
                             d->openFailureText = d->port.errorString();
                         }
                         switch (e) {
                         case QSerialPort::ReadError:
#ifdef Q_OS_UNIX
                             // the device's node went with it: a pulled adapter, not a bad byte
                             if (!QFile::exists(d->name)) {
                                 d->error = QStringLiteral("%1 has gone away (%2)").arg(d->name, d->port.errorString());
                                 if (d->port.isOpen())
                                     d->port.close();
                                 d->lock.release();
                                 break;
                             }
#endif
                             d->lineError = kLineErrorIo;
                             d->readFailed = true;
                             d->readFailure = d->port.errorString();
                             break;
                         case QSerialPort::ResourceError:
                             // the device went away: nothing more can be read or written
                             d->error = d->port.errorString();
                             if (d->port.isOpen())
                                 d->port.close();
                             d->lock.release();
                             break;
                         default:
                             d->error = d->port.errorString();
                             break;
                         }
                         d->port.clearError();
                     },
                     Qt::DirectConnection);
}

QSerialLink::~QSerialLink()
{
    // the port closes before the claim of its line goes
    if (d->port.isOpen())
        d->port.close();
}

QString QSerialLink::portName() const { return d->port.portName(); }

void QSerialLink::setPortName(const QString &portName)
{
    d->port.setPortName(portName);
    d->name = portName;
}

QString QSerialLink::name() const { return d->name; }

bool QSerialLink::open(qint32 baud, LinkParity parity, int stopBits)
{
    if (d->port.isOpen())
        d->port.close();
    d->error.clear();
    d->lineError = 0;
    d->readFailed = false;
    d->openFailure = QSerialPort::NoError;
    d->openFailureText.clear();
    d->baud = baud > 0 ? baud : 9600;
    d->port.setBaudRate(d->baud);
    d->port.setDataBits(QSerialPort::Data8);
    d->port.setParity(parity == LinkParity::Odd    ? QSerialPort::OddParity
                      : parity == LinkParity::Even ? QSerialPort::EvenParity
                                                   : QSerialPort::NoParity);
    d->port.setStopBits(stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    d->port.setFlowControl(QSerialPort::NoFlowControl);
    // The same claim as the POSIX layer's: the device lock on a descriptor of the link's own
    // (QSerialPort takes no such lock, and its TIOCEXCL does not stop root), and a live lock
    // file of the line refuses it; QSerialPort writes the lock file itself.
    QString busy;
    if (d->name.startsWith(u'/') && !d->lock.acquire(d->name, -1, false, &busy)) {
        d->error = openFailureReason(false, busy);
        return false;
    }
    if (!d->port.open(QIODevice::ReadWrite)) {
        d->lock.release();
        // The reason alone: the network names the path and the port around it.
        QSerialPort::SerialPortError failure = d->openFailure;
        QString text = d->openFailureText;
        if (failure == QSerialPort::NoError) {
            failure = d->port.error();
            text = d->port.errorString();
        }
        if (text.trimmed().isEmpty() && failure == QSerialPort::DeviceNotFoundError)
            text = qt_error_string(ENOENT);
        d->error = openFailureReason(failure == QSerialPort::PermissionError, text);
        d->port.clearError();
        return false;
    }
    return true;
}

void QSerialLink::close()
{
    if (d->port.isOpen())
        d->port.close();
    d->lock.release();
}

bool QSerialLink::isOpen() const { return d->port.isOpen(); }

void QSerialLink::flush()
{
    d->readFailed = false; // each attempt judges its own reads
    if (d->port.isOpen())
        d->port.clear(QSerialPort::AllDirections);
}

bool QSerialLink::write(const QByteArray &block)
{
    if (!d->port.isOpen()) {
        if (d->error.isEmpty())
            d->error = QStringLiteral("Port %1 is not open").arg(d->port.portName());
        return false;
    }
    if (d->port.write(block) != block.size()) {
        d->error = d->port.errorString();
        return false;
    }
    // hand the block to the driver at once; a request frame normally leaves in one call
    d->port.flush();
    // time on the wire: 11 bit times per byte (start, 8 data, parity or second stop, stop)
    const qint64 wireMs = block.size() * 11LL * 1000 / d->baud;
    const int limit = static_cast<int>(wireMs) + kWriteMarginMs;
    while (d->port.bytesToWrite() > 0) {
        if (!d->port.waitForBytesWritten(limit)) {
            d->error = QStringLiteral("Write to %1 did not complete").arg(d->port.portName());
            return false;
        }
    }
    return true;
}

qint64 QSerialLink::bytesAvailable() const
{
    return d->port.isOpen() ? d->port.bytesAvailable() : 0;
}

QByteArray QSerialLink::read(qint64 maxBytes)
{
    if (!d->port.isOpen())
        return {};
    return d->port.read(maxBytes);
}

bool QSerialLink::waitForReadyRead(int msecs)
{
    if (!d->port.isOpen())
        return false;
    // A read that failed with nothing to show for it means, on a terminal, a device that has
    // gone (QSerialPort calls the pulled adapter's EIO a read error, not a resource error, and
    // reports it once): waiting on would only spin until the time-out.
    const auto gone = [this] {
        d->error = QStringLiteral("%1 has gone away (%2)").arg(d->name, d->readFailure);
        d->lineError = 0;
        d->readFailed = false;
        d->port.close();
        d->lock.release();
        return false;
    };
    if (d->readFailed)
        return gone();
    if (d->port.waitForReadyRead(std::max(0, msecs)))
        return true;
    if (d->readFailed)
        return gone();
    return d->port.bytesAvailable() > 0;
}

int QSerialLink::takeLineError()
{
    const int e = d->lineError;
    d->lineError = 0;
    return e;
}

QString QSerialLink::errorString() const { return d->error; }
