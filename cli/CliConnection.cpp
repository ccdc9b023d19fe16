// SPDX-License-Identifier: GPL-2.0-or-later
#include "CliConnection.h"

#include "CliText.h"

#include "device/DeviceGlobals.h"
#include "device/DevicePortBinding.h"
#include "device/TqnArrayofSingle.h"
#include "device/TqnInteger.h"
#include "device/TqnSingle.h"
#include "device/TqnString.h"
#include "device/TqnWord.h"
#include "foundation/ComPortMap.h"

#include <cmath>

void cliError(CliContext &io, const QString &text)
{
    // Every message gets the "pellorin-cli: " prefix and is flushed at once, so it lands in order
    // with the progress lines on the same stream.
    io.err << "pellorin-cli: " << text << "\n";
    io.err.flush();
}

QString cliResolvePort(const QString &name, const TqnPellorin &context)
{
    // Trimmed, so " COM3 " is taken. A number outside kFirstPort to kLastPort answers an empty
    // path, which parse reports as a bad --port.
    const int n = ComPortMap::portNumber(name.trimmed());
    if (n < ComPortMap::kFirstPort || n > ComPortMap::kLastPort)
        return {};
    return ComPortMap::devicePath(context, n);
}

QString CliConnectionOptions::helpText()
{
    return QStringLiteral(
        "Connection options:\n"
        "  --port COMn          a port of the configurator (COM1 to COM16), mapped to a device by the\n"
        "                       \"ComPort<n>\" settings of \"Pellorin XP.spf\"\n"
        "  --device PATH        a serial device or pseudo-terminal instead of --port; also\n"
        "                       tcp://HOST:PORT (RTU or ASCII frames through a serial device server)\n"
        "                       or modbus-tcp://HOST[:PORT] (a Modbus TCP gateway, port 502 by\n"
        "                       default; the unit id is the address); baud, parity and stop bits\n"
        "                       are not used over TCP\n"
        "  --baud B             baud rate (default 19200)\n"
        "  --parity P           none, odd or even (default odd)\n"
        "  --stop N             stop bits, 1 or 2 (default 1)\n"
        "  --mode M             rtu or ascii (default rtu)\n"
        "  --timeout MS         response time-out in ms (default 250)\n"
        "  --retries N          retries after a failed query (default 2)\n"
        "  --address A          device address, 1 to 247 (default 1)\n"
        "  --serial-link K      posix or qt: the serial layer (default: the setting \"SerialLink\",\n"
        "                       else posix on Linux and macOS, qt on Windows)\n"
        "  --trace              every frame sent and received on standard error");
}

bool CliConnectionOptions::parse(QStringList &args, const TqnPellorin &context, QString &error)
{
    QStringList rest;
    // The setting is the default. It is read before the loop so --serial-link overrides it, and a
    // setting that does not parse falls back to the platform default.
    if (!LinkFactory::parseSerialKind(context.setting(LinkFactory::kSerialKindSetting), serialKind))
        serialKind = LinkFactory::defaultSerialKind();
    for (int i = 0; i < args.size(); ++i) {
        QString a = args[i];
        QString value;
        bool inlineValue = false;
        // "--baud=9600" is split into the name "--baud" and the value "9600". A value that itself
        // holds '=' keeps everything after the first one.
        if (a.startsWith(QStringLiteral("--")) && a.contains(u'=')) {
            value = a.section(u'=', 1);
            a = a.section(u'=', 0, 0);
            inlineValue = true;
        }
        static const QStringList kValued = {QStringLiteral("--port"), QStringLiteral("--device"), QStringLiteral("--baud"),
                                            QStringLiteral("--parity"), QStringLiteral("--stop"), QStringLiteral("--mode"),
                                            QStringLiteral("--timeout"), QStringLiteral("--retries"), QStringLiteral("--address"),
                                            QStringLiteral("--serial-link")};
        if (a == u"--trace") {
            trace = true;
            continue;
        }
        if (!kValued.contains(a)) {
            // Anything that is not a connection option is kept, in order and exactly as written,
            // for the command to judge.
            rest.append(args[i]);
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("%1 needs a value").arg(a);
                return false;
            }
            // Pre-increment consumes the value, so the loop does not see it as an argument.
            value = args[++i];
        }
        bool ok = false;
        if (a == u"--port") {
            port = value;
            // --port and --device both set `device`, so the later one on the line wins. port is
            // kept for the error text after the loop.
            device = cliResolvePort(value, context);
            if (device.isEmpty()) {
                error = QStringLiteral("--port takes COM1 to COM16, not \"%1\"").arg(value);
                return false;
            }
        } else if (a == u"--device") {
            device = value;
        } else if (a == u"--serial-link") {
            // The emptiness check refuses "--serial-link=" even when parseSerialKind accepts it.
            if (!LinkFactory::parseSerialKind(value, serialKind) || value.trimmed().isEmpty()) {
                error = QStringLiteral("--serial-link takes posix or qt, not \"%1\"").arg(value);
                return false;
            }
        } else if (a == u"--baud") {
            baud = value.toInt(&ok);
            // Only the rates the port offers are taken, and the message lists them.
            if (!ok || !TqnModbusPort::offeredBaudRates().contains(baud)) {
                QStringList rates;
                for (const qint32 rate : TqnModbusPort::offeredBaudRates())
                    rates << QString::number(rate);
                error = QStringLiteral("--baud takes one of %1, not \"%2\"").arg(rates.join(QStringLiteral(", ")), value);
                return false;
            }
        } else if (a == u"--parity") {
            const QString v = value.toLower();
            if (v == u"none")
                parity = LinkParity::None;
            else if (v == u"odd")
                parity = LinkParity::Odd;
            else if (v == u"even")
                parity = LinkParity::Even;
            else {
                error = QStringLiteral("--parity takes none, odd or even, not \"%1\"").arg(value);
                return false;
            }
        } else if (a == u"--stop") {
            // Compared as exact text, so "01" or " 1" is refused.
            if (value != u"1" && value != u"2") {
                error = QStringLiteral("--stop takes 1 or 2, not \"%1\"").arg(value);
                return false;
            }
            stopBits = value.toInt();
        } else if (a == u"--mode") {
            const QString v = value.toLower();
            if (v == u"rtu")
                frameKind = fkRTU;
            else if (v == u"ascii")
                frameKind = fkASCII;
            else {
                error = QStringLiteral("--mode takes rtu or ascii, not \"%1\"").arg(value);
                return false;
            }
        } else if (a == u"--timeout") {
            const int t = value.toInt(&ok);
            if (!ok || t < 1 || t > 60000) {
                error = QStringLiteral("--timeout takes milliseconds from 1 to 60000, not \"%1\"").arg(value);
                return false;
            }
            // 1 to 60000 ms fits quint32 without loss.
            timeoutMs = static_cast<quint32>(t);
        } else if (a == u"--retries") {
            const int r = value.toInt(&ok);
            if (!ok || r < 0 || r > 255) {
                error = QStringLiteral("--retries takes a number from 0 to 255, not \"%1\"").arg(value);
                return false;
            }
            // 0 to 255 is exactly the quint8 range.
            retries = static_cast<quint8>(r);
        } else if (a == u"--address") {
            address = value.toInt(&ok);
            if (!ok || address < 1 || address > 247) {
                error = QStringLiteral("--address takes a number from 1 to 247, not \"%1\"").arg(value);
                return false;
            }
            // Records that --address was given, apart from its default value.
            addressGiven = true;
        }
        // Kept so open() can note line settings a TCP link does not use; a repeated option is
        // listed again.
        if (a == u"--baud" || a == u"--parity" || a == u"--stop")
            lineSettingsGiven.append(a);
    }
    // Checked once after the loop, whichever of --port or --device supplied the path. The error
    // names the --port mapping when that was the source.
    if (!device.isEmpty()) {
        // a malformed address is bad usage, whether given or mapped in the settings
        const LinkAddress address = LinkAddress::parse(device);
        if (!address.isValid()) {
            error = port.isEmpty() ? QStringLiteral("--device %1").arg(address.error())
                                   : QStringLiteral("--port %1 is mapped to %2").arg(port, address.error());
            return false;
        }
        // device is stored in LinkAddress's normalised form, which the session parses again.
        device = address.toString();
    }
    // args is replaced only on success; after an error it keeps its original contents.
    args = rest;
    return true;
}

CliSession::CliSession(const CliConnectionOptions &options, CliContext &io)
    : m_options(options)
    , m_io(io)
{
    m_live.SetFolders(m_context.DefinitionsFolder, m_context.StandardTemplatesFolder);
    // The link is built even from an empty device; open() refuses that case before opening the
    // port.
    m_port.setLink(LinkFactory::create(LinkAddress::parse(options.device), options.serialKind));
    m_port.setBaud(options.baud);
    m_port.setParity(options.parity);
    m_port.setStopBits(options.stopBits);
    m_port.setWaitForResponseTime(options.timeoutMs);
    m_port.setRetryCount(options.retries);
    m_port.Packet()->setFrameKind(options.frameKind);
    // The configurator's wiring: the live configuration is the global one, the port takes the
    // address and register types from it, and register objects read through the port.
    DeviceCfg = &m_live;
    // DeviceCfg, the port binding and TqnRegister's port are process-wide, so only one session is
    // wired at a time, and a newer session takes them over.
    DevicePortBinding::install(m_port);
    TqnRegister::setPort(&m_port);
    // The frames are always watched: an error line says what the answer was (or that none
    // came); --trace also prints them.
    m_port.Trace()->setEnabled(true);
    // m_reason is cleared on each sent frame and records every entry after it, so failureReason
    // describes only the latest exchange. The lambda captures this; it is held by m_port, a member
    // of the same session.
    m_port.Trace()->setCallback([this, &io, trace = options.trace](const FrameTrace::Entry &e) {
        if (e.direction == FrameTrace::Direction::Sent)
            m_reason.clear();
        m_reason.record(e);
        if (trace) {
            io.err << FrameTrace::format(e) << "\n";
            io.err.flush();
        }
    });
}

CliSession::~CliSession()
{
    // Each global is reset only while it still points at this session, so destroying an older
    // session leaves a newer session's wiring alone.
    if (TqnRegister::port() == &m_port)
        TqnRegister::setPort(nullptr);
    if (DeviceCfg == &m_live)
        DeviceCfg = nullptr;
}

bool CliSession::open()
{
    // Checked here rather than in parse, because commands such as a two-file compare parse the
    // options without opening a port.
    if (m_options.device.isEmpty()) {
        cliError(m_io, QStringLiteral("no port given (use --port COMn or --device PATH)"));
        return false;
    }
    const LinkAddress address = LinkAddress::parse(m_options.device);
    // Over a link without line settings, any given --baud, --parity or --stop is reported as a
    // note, not an error.
    if (!address.usesLineSettings() && !m_options.lineSettingsGiven.isEmpty()) {
        m_io.err << "pellorin-cli: note: " << m_options.lineSettingsGiven.join(QStringLiteral(", "))
                 << " not used over " << address.kindText() << " (" << m_options.device << ")\n";
        m_io.err.flush();
    }
    if (!m_port.Open()) {
        cliError(m_io, QStringLiteral("cannot open %1: %2").arg(m_options.device, m_port.LastError()));
        return false;
    }
    return true;
}

int CliSession::identify(int address, bool quiet)
{
    // Cleared first, so a failed identification never leaves the previous device marked as
    // identified.
    m_live.Identified = false;
    const bool ok = m_identifier.Identify(address);
    const DeviceIdentifier::Outcome outcome = m_identifier.outcome();
    if (ok && outcome == DeviceIdentifier::Outcome::Identified) {
        m_live.Identified = true; // register objects now take their definitions from it
        return 0;
    }
    if (!quiet)
        cliError(m_io, m_identifier.describe() + (outcome == DeviceIdentifier::Outcome::NoAnswer
                                                      ? QStringLiteral(" on ") + m_options.device : QString()));
    // 3 for no answer and 4 for any other outcome, the exit statuses listed in the commands' help.
    return outcome == DeviceIdentifier::Outcome::NoAnswer ? 3 : 4;
}

namespace {
QString formatFloat(double v)
{
    // Seven significant digits, about a float's precision, so 25.2999992370605 prints as "25.3".
    return QString::number(v, 'g', 7);
}

QString failure(const char *what, const TqnRegister &r, const QString &why)
{
    // Gives, for example, "reading NAME (register 40) failed: time-out", with no colon part when
    // why is empty.
    return QStringLiteral("%1 %2 (register %3) failed%4").arg(QString::fromLatin1(what), r.Name).arg(r.Register)
        .arg(why.isEmpty() ? QString() : QStringLiteral(": ") + why);
}
} // namespace

bool CliSession::lastFailureWasSilence() const
{
    const QString why = failureReason();
    // Counts as silence when no reason was recorded, when the reason mentions a time-out, or when
    // the port reports an error of its own. Anything else counts as an answer from the device.
    return why.isEmpty() || why.contains(QStringLiteral("time-out")) || !m_port.LastError().isEmpty();
}

int CliSession::stopped(const QString &command, const QString &what)
{
    // The exit status comes from the signal caught, so every stopped command exits the same way
    // for the same signal.
    const int signal = CliSignals::caught();
    cliError(m_io, QStringLiteral("%1: stopped by %2%3").arg(command, CliSignals::name(signal),
                                                              what.isEmpty() ? QString() : QStringLiteral("; ") + what));
    return CliSignals::exitStatus(signal);
}

bool CliSession::read(const QString &name, QString &value, QString &reason)
{
    // Unknown names fail from the live definition alone, without any exchange.
    const int reg = m_live.FindRegister(name);
    if (reg < 0) {
        reason = QStringLiteral("%1 %2 has no register \"%3\"").arg(m_live.Model, m_live.Version, name);
        return false;
    }
    const QString code = m_live.GetDataTypeOf(reg);
    const QChar type = TqnDeviceDef::TypeLetter(code);
    // Direct register objects (poll mode 2), as a screen that reads on demand uses them.
    bool ok = false;
    std::unique_ptr<TqnRegister> object;
    // An F register wider than 4 bytes is an array. For example, 16 bytes gives Count 4 and a
    // value such as "1,2.5,0,3".
    if (type == u'F' && TqnDeviceDef::ByteSize(code) / 4 > 1) {
        auto a = std::make_unique<TqnArrayofSingle>(nullptr, 0, TqnRegister::kDirect, name);
        a->Count = static_cast<quint16>(TqnDeviceDef::ByteSize(code) / 4);
        ok = a->Read();
        QStringList parts;
        for (float f : std::as_const(a->Values))
            parts.append(formatFloat(f));
        value = parts.join(u',');
        // object outlives its branch so failure() can name the register after a failed read.
        object = std::move(a);
    } else if (type == u'F') {
        auto f = std::make_unique<TqnSingle>(nullptr, 0, TqnRegister::kDirect, name);
        ok = f->Read();
        value = formatFloat(static_cast<float>(f->Value));
        object = std::move(f);
    } else if (type == u'I') {
        auto i = std::make_unique<TqnInteger>(nullptr, 0, TqnRegister::kDirect, name);
        ok = i->Read();
        value = QString::number(i->Value);
        object = std::move(i);
    } else if (type == u'W' || type == u'P') {
        // P registers are read as words, like W.
        auto w = std::make_unique<TqnWord>(nullptr, 0, TqnRegister::kDirect, name);
        ok = w->Read();
        value = QString::number(w->Value);
        object = std::move(w);
    } else {
        auto t = std::make_unique<TqnString>(nullptr, 0, TqnRegister::kDirect, name);
        ok = t->Read();
        value = t->Value;
        object = std::move(t);
    }
    // value is filled even when the read failed, so callers must go by the result.
    if (!ok)
        reason = failure("reading", *object, failureReason());
    return ok;
}

bool CliSession::write(const QString &name, const QString &text, QString &value, QString &reason, int *status)
{
    if (status)
        *status = 1;
    const int reg = m_live.FindRegister(name);
    if (reg < 0) {
        reason = QStringLiteral("%1 %2 has no register \"%3\"").arg(m_live.Model, m_live.Version, name);
        return false;
    }
    const QString code = m_live.GetDataTypeOf(reg);
    const QChar type = TqnDeviceDef::TypeLetter(code);
    const bool writable = TqnDeviceDef::IsWritable(code);
    const bool numeric = type == u'I' || type == u'W' || type == u'P' || type == u'F';
    double number = 0;
    if (numeric) {
        bool ok = false;
        number = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(number)) {
            reason = QStringLiteral("%1 takes a number, not \"%2\"").arg(name, text);
            return false;
        }
        // "12.0" passes for an integer because it equals its rounded value, while "12.5" is
        // refused. F takes any finite number.
        if (type != u'F' && number != std::round(number)) {
            reason = QStringLiteral("%1 takes a whole number, not %2").arg(name, text.trimmed());
            return false;
        }
    }
    // The register objects hold the input limits of the register's range; a read-only register
    // has none (the device decides whether it takes the write).
    auto outOfRange = [&](double min, double max) {
        // The bounds are inclusive. On failure the reason is filled in and the caller returns
        // false.
        if (number >= min && number <= max)
            return false;
        reason = QStringLiteral("%1 takes %2 to %3, not %4").arg(name).arg(min).arg(max).arg(text.trimmed());
        return true;
    };
    std::unique_ptr<TqnRegister> object;
    if (type == u'F' && TqnDeviceDef::ByteSize(code) / 4 > 1) {
        reason = QStringLiteral("%1 is an array of %2 values, which the command line does not write").arg(name).arg(TqnDeviceDef::ByteSize(code) / 4);
        return false;
    } else if (type == u'F') {
        auto f = std::make_unique<TqnSingle>(nullptr, 0, TqnRegister::kDirect, name);
        // A read-only float gets no range check at all.
        if (writable && outOfRange(f->Minimum, f->Maximum))
            return false;
        f->SetValue(number);
        object = std::move(f);
    } else if (type == u'I') {
        auto i = std::make_unique<TqnInteger>(nullptr, 0, TqnRegister::kDirect, name);
        // A read-only integer is held only to the 16-bit signed range, -32768 to 32767; a
        // read-only word is held to 0 to 65535.
        if (outOfRange(writable ? i->Minimum : -32768, writable ? i->Maximum : 32767))
            return false;
        i->SetValue(static_cast<qint32>(number));
        object = std::move(i);
    } else if (type == u'W' || type == u'P') {
        auto w = std::make_unique<TqnWord>(nullptr, 0, TqnRegister::kDirect, name);
        if (outOfRange(writable ? w->Minimum : 0, writable ? w->Maximum : 65535))
            return false;
        w->SetValue(static_cast<quint16>(number));
        object = std::move(w);
    } else {
        // A text is written as it is or not at all: never cut to the register, and never with a
        // control character (a TAB or line break in a tag would break every listing of it).
        const int size = TqnDeviceDef::ByteSize(code);
        // A size of 0 skips the check. With a size of 8, a 9-character text is refused and nothing
        // is sent.
        if (size > 0 && text.size() > size) {
            reason = QStringLiteral("%1 holds at most %2 characters, not %3; nothing was written").arg(name).arg(size).arg(text.size());
            return false;
        }
        if (const qsizetype at = CliText::controlCharacterAt(text); at >= 0) {
            // at is zero-based, and the message gives it one-based.
            reason = QStringLiteral("%1 takes no control characters (\"%2\" at position %3); nothing was written")
                         .arg(name, CliText::field(text.mid(at, 1)))
                         .arg(at + 1);
            return false;
        }
        auto t = std::make_unique<TqnString>(nullptr, 0, TqnRegister::kDirect, name);
        t->SetValue(text);
        object = std::move(t);
    }
    // what the device is to hold, as a read of it prints
    QString wanted;
    // wanted is formatted the way read() prints, so the read-back can be compared as text. "25.30"
    // becomes "25.3", and "12.0" for an integer becomes "12".
    if (type == u'F')
        wanted = formatFloat(static_cast<float>(number));
    else if (numeric)
        wanted = QString::number(static_cast<qint64>(number));
    else
        wanted = static_cast<TqnString *>(object.get())->Value.trimmed();
    if (!object->Write()) {
        // The answer may have been lost after the device took the value: what it holds decides.
        const QString why = failureReason();
        const bool silent = lastFailureWasSilence();
        QString held, readWhy;
        // Status 3: both the write and the read-back failed, so the device's value is unknown.
        if (!read(name, held, readWhy)) {
            reason = QStringLiteral("writing %1 (register %2) failed: %3; reading it back failed too (%4), so whether "
                                    "the device took %5 is not known: read %1 when the line is back")
                         .arg(name).arg(reg).arg(why.isEmpty() ? QStringLiteral("no answer") : why, failureReason(), wanted);
            if (status)
                *status = 3;
            return false;
        }
        // A lost answer whose value did arrive counts as success. The note goes back in reason for
        // the caller to print.
        if (held == wanted) {
            value = held;
            reason = QStringLiteral("note: the answer to writing %1 was lost (%2), but the device holds %1=%3")
                         .arg(name, why.isEmpty() ? QStringLiteral("no answer") : why, held);
            return true;
        }
        reason = silent ? QStringLiteral("writing %1=%2 (register %3) failed: %4; the device holds %1=%5")
                              .arg(name, wanted).arg(reg).arg(why.isEmpty() ? QStringLiteral("no answer") : why, held)
                        : QStringLiteral("writing %1=%2 (register %3) failed: the device did not accept it (%4); the device holds %1=%5")
                              .arg(name, wanted).arg(reg).arg(why, held);
        // 3 when no answer came, 1 when the device answered but did not take the value.
        if (status)
            *status = silent ? 3 : 1;
        return false;
    }
    // After a good write, value is read back, so the printed value is what the device holds. A
    // failed read-back gives status 3.
    if (!read(name, value, reason)) {
        if (status)
            *status = 3;
        return false;
    }
    return true;
}
