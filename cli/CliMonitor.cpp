// SPDX-License-Identifier: GPL-2.0-or-later
// "monitor": registers of the device read at a fixed interval and printed as CSV on standard
// output, the same columns the operation monitor records: a header "Time,NAME,...", then one
// row per interval with the local time stamp and each value (empty when its read failed).
#include "CliCommands.h"
#include "CliConnection.h"

#include "monitor/core/MonitorRecorder.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QSet>

#include <algorithm>

namespace {
// Limits of --interval in milliseconds: 10 ms up to one hour.
constexpr int kMinInterval = 10;
constexpr int kMaxInterval = 3600000;

int monitor(const QStringList &arguments, CliContext &io)
{
    const QString usageText = QStringLiteral("usage: pellorin-cli monitor NAME... --interval MS [--count N] "
                                             "[connection options] (try --help)");
    // Copied so parse can work on a modifiable list; whatever it leaves there is scanned below as
    // monitor's own arguments.
    QStringList args = arguments;
    CliConnectionOptions options;
    const TqnPellorin context;
    QString error;
    if (!options.parse(args, context, error)) {
        cliError(io, error);
        return 2;
    }
    // -1 marks "not given": interval is required (checked below), while count -1 means run until a
    // signal ends the loop.
    int interval = -1;
    qint64 count = -1;
    QStringList names;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        bool ok = false;
        // An option given as the last argument has no value, falls to the "--" branch and gives
        // the usage error.
        if (a == u"--interval" && i + 1 < args.size()) {
            interval = args[++i].toInt(&ok);
            if (!ok || interval < kMinInterval || interval > kMaxInterval) {
                cliError(io, QStringLiteral("--interval takes milliseconds from %1 to %2").arg(kMinInterval).arg(kMaxInterval));
                return 2;
            }
        } else if (a == u"--count" && i + 1 < args.size()) {
            count = args[++i].toLongLong(&ok);
            if (!ok || count < 1) {
                cliError(io, QStringLiteral("--count takes a number of rows of 1 or more"));
                return 2;
            }
        } else if (a.startsWith(QStringLiteral("--"))) {
            cliError(io, usageText);
            return 2;
        } else {
            // Anything not starting with "--" is a register name; a name given twice is kept and
            // read twice per row.
            names << a;
        }
    }
    if (names.isEmpty() || interval < 0) {
        cliError(io, usageText);
        return 2;
    }
    // Only fatal when the definitions folder is also empty; a context with an error but a
    // definitions folder still goes on.
    if (!context.creationError().isEmpty() && context.DefinitionsFolder.isEmpty()) {
        cliError(io, QStringLiteral("the working folder is not the Bin folder of an installation: ") + context.creationError());
        return 1;
    }
    CliSession session(options, io);
    if (!session.open())
        return 1;
    // A non-zero status from identify is returned as it is, for example 4 for unsupported firmware
    // per the help.
    if (const int rc = session.identify(options.address); rc != 0)
        return rc;
    // Every name is checked before the header is printed, so an unknown register ends with status
    // 1 and nothing on standard output.
    for (const QString &n : std::as_const(names)) {
        if (session.live().IndexOfName(n) < 0) {
            cliError(io, QStringLiteral("the device's definition has no register \"%1\"").arg(n));
            return 1;
        }
    }
    QStringList header{QStringLiteral("Time")};
    // Names pass through the same field function as the values, so header and rows share the
    // recorder's CSV form.
    for (const QString &n : std::as_const(names))
        header << MonitorRecorder::field(n);
    io.out << header.join(u',') << "\n";
    io.out.flush();

    bool anyRead = false;
    QSet<QString> failing; // reported once until the register reads again
    for (qint64 row = 0; count < 0 || row < count; ++row) {
        // The deadline starts before the reads, so reading time counts against the interval: with
        // 1000 ms and reads taking 300 ms the sleep is 700 ms; reads slower than the interval give
        // a sleep of 0.
        QDeadlineTimer next(interval);
        QStringList fields{QDateTime::currentDateTime().toString(Qt::ISODateWithMs)};
        for (const QString &n : std::as_const(names)) {
            QString value, reason;
            if (session.read(n, value, reason)) {
                anyRead = true;
                failing.remove(n);
                fields << MonitorRecorder::field(value);
            } else {
                if (!failing.contains(n))
                    cliError(io, reason);
                failing.insert(n);
                fields << QString();
            }
        }
        io.out << fields.join(u',') << "\n";
        io.out.flush();
        // With --count 3 the rows are 0, 1 and 2 and the loop ends right after row 2, with no wait
        // after the last row.
        if (count >= 0 && row + 1 >= count)
            break;
        const qint64 left = next.remainingTime();
        // sleep returns true when a signal arrived; the stop is reported with the number of rows
        // already printed.
        if (CliSignals::sleep(static_cast<int>(std::max<qint64>(left, 0))))
            return session.stopped(QStringLiteral("monitor"), QStringLiteral("%1 rows printed").arg(row + 1));
    }
    // Status 3 only when no read of any register succeeded in any row.
    return anyRead ? 0 : 3;
}

const CliCommands::Registration kMonitor(
    QStringLiteral("monitor"), QStringLiteral("print registers as CSV at a fixed interval"),
    QStringLiteral("Usage: pellorin-cli monitor NAME... --interval MS [--count N] [connection options]\n"
                   "Identifies the device at --address, then reads the named registers every MS milliseconds\n"
                   "(10 to 3600000) and prints CSV on standard output: a header \"Time,NAME,...\" and one row\n"
                   "per interval with the local time stamp and each value. A failed read leaves its field empty\n"
                   "and is reported once on standard error. Without --count it runs until interrupted: Ctrl+C,\n"
                   "SIGTERM or SIGHUP end it after the row it is on, with status 128 + the signal's number.\n"
                   "Exit status: 0 done, 1 port, installation or unknown register, 2 bad usage, 3 no value\n"
                   "could be read, 4 unsupported firmware or missing definition file.\n\n")
        + CliConnectionOptions::helpText(),
    monitor);
} // namespace
