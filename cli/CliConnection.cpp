// SPDX-License-Identifier: GPL-2.0-or-later
#include "CliConnection.h"

#include "comms/QSerialLink.h"

#include <QRegularExpression>

#include <cmath>

void cliError(CliContext &io, const QString &text)
{
    io.err << "pellorin-cli: " << text << "\n";
    io.err.flush();
}

QString cliResolvePort(const QString &name, const TqnPellorin &context)
{
    static const QRegularExpression kPort(QStringLiteral("^COM([0-9]{1,2}):?$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = kPort.match(name.trimmed());
    const int n = m.hasMatch() ? m.captured(1).toInt() : 0;
    if (n < 1 || n > 16)
        return {};
    const QString mapped = context.setting(QStringLiteral("ComPort%1").arg(n)).trimmed();
    if (!mapped.isEmpty())
        return mapped;
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(n);
#else
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
#endif
}

QString CliConnectionOptions::helpText()
{
    return QStringLiteral(
        "Connection options:\n"
        "  --port COMn          a port of the configurator (COM1 to COM16), mapped to a device by the\n"
        "                       \"ComPort<n>\" settings of \"Pellorin XP.spf\"\n"
        "  --device PATH        a serial device or pseudo-terminal instead of --port\n"
        "  --baud B             baud rate (default 19200)\n"
        "  --parity P           none, odd or even (default odd)\n"
        "  --stop N             stop bits, 1 or 2 (default 1)\n"
        "  --mode M             rtu or ascii (default rtu)\n"
        "  --timeout MS         response time-out in ms (default 250)\n"
        "  --retries N          retries after a failed query (default 2)\n"
        "  --address A          device address, 1 to 247 (default 1)\n"
        "  --trace              every frame sent and received on standard error");
}

bool CliConnectionOptions::parse(QStringList &args, const TqnPellorin &context, QString &error)
{
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        QString a = args[i];
        QString value;
        bool inlineValue = false;
        if (a.startsWith(QStringLiteral("--")) && a.contains(u'=')) {
            value = a.section(u'=', 1);
            a = a.section(u'=', 0, 0);
            inlineValue = true;
        }
        static const QStringList kValued = {QStringLiteral("--port"), QStringLiteral("--device"), QStringLiteral("--baud"),
                                            QStringLiteral("--parity"), QStringLiteral("--stop"), QStringLiteral("--mode"),
                                            QStringLiteral("--timeout"), QStringLiteral("--retries"), QStringLiteral("--address")};
        if (a == u"--trace") {
            trace = true;
            continue;
        }
        if (!kValued.contains(a)) {
            rest.append(args[i]);
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("%1 needs a value").arg(a);
                return false;
            }
            value = args[++i];
        }
        bool ok = false;
        if (a == u"--port") {
            port = value;
            device = cliResolvePort(value, context);
            if (device.isEmpty()) {
                error = QStringLiteral("--port takes COM1 to COM16, not \"%1\"").arg(value);
                return false;
            }
        } else if (a == u"--device") {
            device = value;
        } else if (a == u"--baud") {
            baud = value.toInt(&ok);
            if (!ok || baud < 50 || baud > 4000000) {
                error = QStringLiteral("--baud takes a rate such as 9600 or 19200, not \"%1\"").arg(value);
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
            timeoutMs = static_cast<quint32>(t);
        } else if (a == u"--retries") {
            const int r = value.toInt(&ok);
            if (!ok || r < 0 || r > 255) {
                error = QStringLiteral("--retries takes a number from 0 to 255, not \"%1\"").arg(value);
                return false;
            }
            retries = static_cast<quint8>(r);
        } else if (a == u"--address") {
            address = value.toInt(&ok);
            if (!ok || address < 1 || address > 247) {
                error = QStringLiteral("--address takes a number from 1 to 247, not \"%1\"").arg(value);
                return false;
            }
            addressGiven = true;
        }
    }
    args = rest;
    return true;
}

CliSession::CliSession(const CliConnectionOptions &options, CliContext &io)
    : m_options(options)
    , m_io(io)
{
    m_live.SetFolders(m_context.DefinitionsFolder, m_context.StandardTemplatesFolder);
    m_port.setLink(std::make_unique<QSerialLink>(options.device));
    m_port.setBaud(options.baud);
    m_port.setParity(options.parity);
    m_port.setStopBits(options.stopBits);
    m_port.setWaitForResponseTime(options.timeoutMs);
    m_port.setRetryCount(options.retries);
    m_port.Packet()->setFrameKind(options.frameKind);
    DeviceIdentifier::bindPort(m_port, m_live);
    if (options.trace) {
        m_port.Trace()->setEnabled(true);
        m_port.Trace()->setCallback([&io](const FrameTrace::Entry &e) {
            io.err << FrameTrace::format(e) << "\n";
            io.err.flush();
        });
    }
}

bool CliSession::open()
{
    if (m_options.device.isEmpty()) {
        cliError(m_io, QStringLiteral("no port given (use --port COMn or --device PATH)"));
        return false;
    }
    if (!m_port.Open()) {
        cliError(m_io, QStringLiteral("cannot open %1: %2").arg(m_options.device, m_port.LastError()));
        return false;
    }
    return true;
}

int CliSession::identify(int address, bool quiet)
{
    const bool ok = m_identifier.Identify(address);
    const DeviceIdentifier::Outcome outcome = m_identifier.outcome();
    if (ok && outcome == DeviceIdentifier::Outcome::Identified)
        return 0;
    if (!quiet)
        cliError(m_io, m_identifier.describe() + (outcome == DeviceIdentifier::Outcome::NoAnswer
                                                      ? QStringLiteral(" on ") + m_options.device : QString()));
    return outcome == DeviceIdentifier::Outcome::NoAnswer ? 3 : 4;
}

namespace {
QString formatFloat(double v)
{
    return QString::number(v, 'g', 7);
}
} // namespace

bool CliSession::read(const QString &name, QString &value, QString &reason)
{
    const int reg = m_live.FindRegister(name);
    if (reg < 0) {
        reason = QStringLiteral("%1 %2 has no register \"%3\"").arg(m_live.Model, m_live.Version, name);
        return false;
    }
    const QString code = m_live.GetDataTypeOf(reg);
    const QChar type = TqnDeviceDef::TypeLetter(code);
    bool ok = false;
    if (type == u'F') {
        const int floats = std::max(1, TqnDeviceDef::ByteSize(code) / 4);
        if (floats > 1) {
            QList<float> list;
            ok = m_port.ReadArray(reg, floats, list);
            QStringList parts;
            for (float f : std::as_const(list))
                parts.append(formatFloat(f));
            value = parts.join(u',');
        } else {
            double d = 0;
            ok = m_port.ReadFloat(reg, d);
            value = formatFloat(d);
        }
    } else if (type == u'I') {
        qint32 i = 0;
        ok = m_port.ReadInteger(reg, i);
        value = QString::number(i);
    } else if (type == u'W' || type == u'P') {
        quint16 w = 0;
        ok = m_port.ReadWord(reg, w);
        value = QString::number(w);
    } else {
        ok = m_port.ReadString(reg, value);
    }
    if (!ok)
        reason = QStringLiteral("reading %1 (register %2) failed%3").arg(name).arg(reg)
                     .arg(m_port.LastError().isEmpty() ? QString() : QStringLiteral(": ") + m_port.LastError());
    return ok;
}

bool CliSession::write(const QString &name, const QString &text, QString &value, QString &reason)
{
    const int reg = m_live.FindRegister(name);
    if (reg < 0) {
        reason = QStringLiteral("%1 %2 has no register \"%3\"").arg(m_live.Model, m_live.Version, name);
        return false;
    }
    const QString code = m_live.GetDataTypeOf(reg);
    const QChar type = TqnDeviceDef::TypeLetter(code);
    const bool numeric = type == u'I' || type == u'W' || type == u'P' || type == u'F';
    double number = 0;
    if (numeric) {
        bool ok = false;
        number = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(number)) {
            reason = QStringLiteral("%1 takes a number, not \"%2\"").arg(name, text);
            return false;
        }
        double low = 0, high = 0;
        if (TqnDeviceDef::IsWritable(code) && TqnDeviceDef::ParseRange(m_live.GetRangeOf(reg), low, high)
            && (number < low || number > high)) {
            reason = QStringLiteral("%1 takes %2 to %3, not %4").arg(name).arg(low).arg(high).arg(text.trimmed());
            return false;
        }
        if (type != u'F' && number != std::round(number)) {
            reason = QStringLiteral("%1 takes a whole number, not %2").arg(name, text.trimmed());
            return false;
        }
        const double min = type == u'I' ? -32768 : 0, max = type == u'I' ? 32767 : 65535;
        if (type != u'F' && (number < min || number > max)) {
            reason = QStringLiteral("%1 takes %2 to %3, not %4").arg(name).arg(min).arg(max).arg(text.trimmed());
            return false;
        }
    }
    bool ok = false;
    if (type == u'F')
        ok = m_port.WriteFloat(reg, static_cast<float>(number));
    else if (type == u'I')
        ok = m_port.WriteInteger(reg, static_cast<qint32>(number));
    else if (type == u'W' || type == u'P')
        ok = m_port.WriteWord(reg, static_cast<quint16>(number));
    else
        ok = m_port.WriteString(reg, text);
    if (!ok) {
        reason = QStringLiteral("writing %1 (register %2) failed: the device did not accept it").arg(name).arg(reg);
        return false;
    }
    return read(name, value, reason);
}
