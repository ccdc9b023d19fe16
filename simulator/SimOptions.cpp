// SPDX-License-Identifier: GPL-2.0-or-later
#include "simulator/SimOptions.h"

#include "simulator/SimControl.h"

#include <QCommandLineParser>

namespace {
bool parseAddress(const QString &text, quint8 &address)
{
    bool ok = false;
    const uint a = text.trimmed().toUInt(&ok);
    if (!ok || a < 1 || a > 247)
        return false;
    address = static_cast<quint8>(a);
    return true;
}
} // namespace

QString SimOptions::helpText()
{
    return QStringLiteral(
R"(Usage: nemorak-sim [OPTIONS]
A simulated Nemorak valve: a Modbus RTU or ASCII slave (functions 3 and 16) on a pseudo-terminal,
a serial device or a TCP port, with the register map of the model's definition and standard
template.

Device:
  --model MODEL        "Nemorak II", "Nemorak 3" (default), "Nemorak NT" or "Nemorak NTJ"
  --version V          firmware version (default: the first listed version with a definition)
  --address A          Modbus address 1 to 247 (default 1)
  --tag T              device tag (default: the template's tag)
  --add A[,MODEL[,VERSION[,TAG]]]
                       one more device on the same bus (repeatable); missing fields are those
                       of the first device, the tag defaults to the template's
Line:
  --mode rtu|ascii     framing (default rtu)
  --pty-link PATH      also keep a symbolic link at PATH to the pseudo-terminal
  --device PATH        use this serial device instead of a pseudo-terminal
  --tcp PORT           serve RTU or ASCII frames on this TCP port instead (as a serial device
                       server; 0: a free port); one client at a time, a new one takes over
  --modbus-tcp PORT    serve Modbus TCP on this port instead (as a gateway; the unit id is the
                       device address; 0: a free port)
  --baud B             baud rate (default 19200; also the pacing rate)
  --parity none|odd|even   (serial device; default none)
  --stop 1|2           stop bits (serial device; default 1)
  --pace               send every byte after its wire time at the baud rate (11 bits)
Faults (also while running, see below):
  --drop P             ignore a request with probability P (0 to 1, or 30%)
  --corrupt P          change one byte of an answer with probability P
  --delay MS           delay every answer by MS ms
  --silent             answer nothing
Other:
  --bin DIR            the installation's Bin folder (default: the working folder, or the
                       program's folder when the working folder has no versions.txt)
  --seed N             seed of the fault and noise generators (default random)
  --fast-cal           calibrations the device runs itself take 1.5 s instead of minutes
  --time-scale X       process time (valve, signature tests, loggers, device clock) runs X
                       times faster than the clock (0.1 to 1000; default 1)
  --trace              every frame received and sent to standard error
  --help               this text

The first line printed is "PTY <path>" (or "SERIAL <path>", "TCP <port>", "MODBUS-TCP <port>"),
then one "DEVICE <address> <model> <version> <tag>" line per device and "READY".

Control commands on standard input, one per line, each answered with one line:
  get NAME             NAME=value of a register (or process.upstream, process.temperature,
                       process.cvmax, process.noise)
  set NAME VALUE       set a register or a process input
  device A             direct get and set to the device at address A
  devices              list the devices
  fault drop P | fault corrupt P | fault delay MS | fault silent on|off | fault off | fault
  fault packet N K     the next K load requests of packet N are not served (the flag stays 1)
  unplug               take the line away (pseudo-terminal and link path gone, TCP port closed)
  unplug mid-answer    the same, halfway through the next answer
  plug                 give the line back (same link path, same TCP port)
  quit                 end the simulator (also SIGINT, SIGTERM)
)");
}

bool SimOptions::parse(const QStringList &arguments, SimOptions &o, QString &error)
{
    QCommandLineParser p;
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const auto opt = [](const char *name, bool value = true) {
        return value ? QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value"))
                     : QCommandLineOption(QString::fromLatin1(name));
    };
    const QCommandLineOption model = opt("model"), version = opt("version"), address = opt("address"),
                             tag = opt("tag"), add = opt("add"), mode = opt("mode"), ptyLink = opt("pty-link"),
                             device = opt("device"), baud = opt("baud"), parity = opt("parity"), stop = opt("stop"),
                             pace = opt("pace", false), drop = opt("drop"), corrupt = opt("corrupt"),
                             delay = opt("delay"), silent = opt("silent", false), bin = opt("bin"),
                             seed = opt("seed"), trace = opt("trace", false), help = opt("help", false),
                             fastCal = opt("fast-cal", false), timeScale = opt("time-scale"), tcp = opt("tcp"), modbusTcp = opt("modbus-tcp");
    p.addOptions({model, version, address, tag, add, mode, ptyLink, device, baud, parity, stop, pace, drop, corrupt,
                  delay, silent, bin, seed, trace, help, fastCal, timeScale, tcp, modbusTcp});
    if (!p.parse(QStringList{QStringLiteral("nemorak-sim")} + arguments)) {
        error = p.errorText();
        return false;
    }
    if (!p.positionalArguments().isEmpty()) {
        error = QStringLiteral("unexpected argument \"%1\"").arg(p.positionalArguments().first());
        return false;
    }
    o = SimOptions{};
    o.help = p.isSet(help);
    SimDeviceSetup first;
    if (p.isSet(model))
        first.model = p.value(model);
    first.version = p.value(version);
    first.tag = p.value(tag);
    if (p.isSet(address) && !parseAddress(p.value(address), first.address)) {
        error = QStringLiteral("--address takes a number from 1 to 247, not \"%1\"").arg(p.value(address));
        return false;
    }
    o.devices.append(first);
    for (const QString &extra : p.values(add)) {
        const QStringList f = extra.split(u',');
        SimDeviceSetup d;
        d.model = f.size() > 1 && !f[1].trimmed().isEmpty() ? f[1].trimmed() : first.model;
        d.version = f.size() > 2 && !f[2].trimmed().isEmpty() ? f[2].trimmed() : QString();
        if (d.version.isEmpty() && d.model == first.model)
            d.version = first.version;
        d.tag = f.size() > 3 ? f.mid(3).join(u',').trimmed() : QString();
        if (!parseAddress(f[0], d.address)) {
            error = QStringLiteral("--add takes ADDRESS[,MODEL[,VERSION[,TAG]]] with an address from 1 to 247, not \"%1\"").arg(extra);
            return false;
        }
        for (const SimDeviceSetup &other : std::as_const(o.devices)) {
            if (other.address == d.address) {
                error = QStringLiteral("two devices at address %1").arg(d.address);
                return false;
            }
        }
        o.devices.append(d);
    }
    if (p.isSet(mode)) {
        const QString m = p.value(mode).toLower();
        if (m == u"rtu")
            o.framing = SimFraming::Rtu;
        else if (m == u"ascii")
            o.framing = SimFraming::Ascii;
        else {
            error = QStringLiteral("--mode takes rtu or ascii, not \"%1\"").arg(p.value(mode));
            return false;
        }
    }
    o.ptyLink = p.value(ptyLink);
    o.serialDevice = p.value(device);
    o.tcp = p.isSet(tcp);
    o.modbusTcp = p.isSet(modbusTcp);
    const int lines = int(!o.ptyLink.isEmpty()) + int(!o.serialDevice.isEmpty()) + int(o.tcp) + int(o.modbusTcp);
    if (lines > 1) {
        error = QStringLiteral("--pty-link, --device, --tcp and --modbus-tcp exclude each other");
        return false;
    }
    if (o.tcp || o.modbusTcp) {
        const QCommandLineOption &which = o.tcp ? tcp : modbusTcp;
        bool ok = false;
        const uint port = p.value(which).toUInt(&ok);
        if (!ok || port > 65535) {
            error = QStringLiteral("--%1 takes a port number from 0 to 65535, not \"%2\"").arg(which.names().first(), p.value(which));
            return false;
        }
        o.tcpPort = static_cast<quint16>(port);
    }
    if (p.isSet(baud)) {
        bool ok = false;
        o.baud = p.value(baud).toInt(&ok);
        if (!ok || o.baud < 50 || o.baud > 4000000) {
            error = QStringLiteral("--baud takes a rate such as 9600 or 19200, not \"%1\"").arg(p.value(baud));
            return false;
        }
    }
    if (p.isSet(parity)) {
        const QString v = p.value(parity).toLower();
        if (v == u"none")
            o.parity = LinkParity::None;
        else if (v == u"odd")
            o.parity = LinkParity::Odd;
        else if (v == u"even")
            o.parity = LinkParity::Even;
        else {
            error = QStringLiteral("--parity takes none, odd or even, not \"%1\"").arg(p.value(parity));
            return false;
        }
    }
    if (p.isSet(stop)) {
        const QString v = p.value(stop);
        if (v != u"1" && v != u"2") {
            error = QStringLiteral("--stop takes 1 or 2, not \"%1\"").arg(v);
            return false;
        }
        o.stopBits = v.toInt();
    }
    o.pace = p.isSet(pace);
    if (p.isSet(drop) && !SimControl::parseProbability(p.value(drop), o.faults.drop)) {
        error = QStringLiteral("--drop takes a probability from 0 to 1 (or a percentage), not \"%1\"").arg(p.value(drop));
        return false;
    }
    if (p.isSet(corrupt) && !SimControl::parseProbability(p.value(corrupt), o.faults.corrupt)) {
        error = QStringLiteral("--corrupt takes a probability from 0 to 1 (or a percentage), not \"%1\"").arg(p.value(corrupt));
        return false;
    }
    if (p.isSet(delay)) {
        bool ok = false;
        o.faults.delayMs = p.value(delay).toInt(&ok);
        if (!ok || o.faults.delayMs < 0 || o.faults.delayMs > 60000) {
            error = QStringLiteral("--delay takes milliseconds from 0 to 60000, not \"%1\"").arg(p.value(delay));
            return false;
        }
    }
    o.faults.silent = p.isSet(silent);
    o.binFolder = p.value(bin);
    if (p.isSet(seed)) {
        bool ok = false;
        o.seed = p.value(seed).toUInt(&ok);
        if (!ok) {
            error = QStringLiteral("--seed takes a positive number, not \"%1\"").arg(p.value(seed));
            return false;
        }
    }
    o.trace = p.isSet(trace);
    o.fastCalibration = p.isSet(fastCal);
    if (p.isSet(timeScale)) {
        bool ok = false;
        o.timeScale = p.value(timeScale).toDouble(&ok);
        if (!ok || !(o.timeScale >= 0.1 && o.timeScale <= 1000)) {
            error = QStringLiteral("--time-scale takes a factor from 0.1 to 1000, not \"%1\"").arg(p.value(timeScale));
            return false;
        }
    }
    return true;
}
