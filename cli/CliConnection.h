// SPDX-License-Identifier: GPL-2.0-or-later
// The connection options of the device commands and the session they open: the port (through
// the same TqnModbusPort and links the configurator uses), the live device configuration the
// port takes its address and register types from, and the identification.
//
// Options: --port COMn (resolved through the "ComPort<n>" settings of "Pellorin XP.spf", else
// the platform's name for the port) or --device PATH|tcp://HOST:PORT|modbus-tcp://HOST[:PORT];
// --baud B; --parity none|odd|even; --stop 1|2; --mode rtu|ascii; --timeout MS; --retries N;
// --address A; --serial-link posix|qt; --trace (every frame to standard error). Defaults are
// those of a new port of the network tree: 19200 baud, odd parity, 1 stop bit, RTU, 250 ms,
// 2 retries, address 1; the serial layer of the setting "SerialLink", else the platform's.
#pragma once

#include "CliCommands.h"
#include "CliFailureReason.h"
#include "CliSignals.h"

#include "comms/LinkFactory.h"
#include "comms/TqnModbusPort.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/TqnPellorin.h"
#include "network/DeviceIdentifier.h"

#include <QStringList>

#include <memory>

struct CliConnectionOptions
{
    QString port;       ///< "COM3" as given
    QString device;     ///< the device path or link address (resolved from port when that was given)
    /// Which of baud, parity and stop bits were given (a TCP link does not use them).
    QStringList lineSettingsGiven;
    LinkFactory::SerialKind serialKind = LinkFactory::defaultSerialKind();
    qint32 baud = 19200;
    LinkParity parity = LinkParity::Odd;
    int stopBits = 1;
    TqnFrameKind frameKind = fkRTU;
    quint32 timeoutMs = 250;
    quint8 retries = 2;
    int address = 1;
    bool addressGiven = false;
    bool trace = false;

    /// Takes the connection options out of `args`, leaving the others. False with a one-line
    /// reason in `error`.
    bool parse(QStringList &args, const TqnPellorin &context, QString &error);
    /// Help text of the options, for the commands' --help.
    static QString helpText();
};

/// "COMn" or "COMn:" to its device path (or link address): the mapped path of "ComPort<n>" in
/// the settings, else the platform's own name. Empty for a name that is not a port name.
QString cliResolvePort(const QString &name, const TqnPellorin &context);

class CliSession
{
public:
    /// A session in the installation whose Bin folder is the working folder.
    /// Installs the session's live configuration as the global one (DeviceCfg) and its port
    /// as the register objects' port, until the session ends.
    CliSession(const CliConnectionOptions &options, CliContext &io);
    ~CliSession();
    CliSession(const CliSession &) = delete;
    CliSession &operator=(const CliSession &) = delete;

    /// Opens the port; false after printing the reason. Line settings given for a TCP link are
    /// said to be ignored.
    bool open();
    /// Identifies the device at `address`; answers the command's exit status (0 found, 3 no
    /// answer, 4 unsupported firmware or missing definition) after printing any error.
    int identify(int address, bool quiet = false);

    /// Reads one register by name from the identified device through a register object; false
    /// with the reason.
    bool read(const QString &name, QString &value, QString &reason);
    /// Writes one register by name through a register object (numbers checked against the
    /// object's limits), then reads it back into `value`. A write whose answer did not come (or
    /// came wrong) is judged by reading the register back: when the device holds the value
    /// asked for, the write counts as done and `reason` carries a note on the lost answer.
    /// `status` (when given) gets the exit status of a failure: 1 refused or not taken, 3 no
    /// answer.
    bool write(const QString &name, const QString &text, QString &value, QString &reason, int *status = nullptr);

    /// Why the last transaction failed (time-out, checksum, exception code and its meaning, or
    /// the serial layer's error); empty when nothing explains it.
    QString failureReason() const { return m_reason.describe(m_port); }
    /// True when the last failed transaction had no answer at all (time-out or a lost line),
    /// as opposed to an answer that refused or was damaged.
    bool lastFailureWasSilence() const;

    /// The signal that asks the command to end (SIGINT, SIGTERM, SIGHUP), or 0. The session
    /// turns the three into this flag for its whole life (see CliSignals).
    static int signalCaught() { return CliSignals::caught(); }
    /// Prints "pellorin-cli: COMMAND: stopped by SIGNAL; WHAT" and answers the exit status of a
    /// command ended by that signal (128 + its number).
    int stopped(const QString &command, const QString &what);

    TqnPellorin &context() { return m_context; }
    TqnDeviceCfg &live() { return m_live; }
    TqnModbusPort &port() { return m_port; }
    DeviceIdentifier &identifier() { return m_identifier; }
    const CliConnectionOptions &options() const { return m_options; }

private:
    CliSignals m_signals;
    CliConnectionOptions m_options;
    CliContext &m_io;
    CliFailureReason m_reason;
    TqnPellorin m_context;
    TqnDeviceCfg m_live{QString()};
    TqnModbusPort m_port;
    DeviceIdentifier m_identifier{m_port, m_live, m_context};
};

/// Prints "pellorin-cli: <text>" on the error stream.
void cliError(CliContext &io, const QString &text);
