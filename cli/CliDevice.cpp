// SPDX-License-Identifier: GPL-2.0-or-later
// "identify", "scan", "read" and "write": the device at an address, over the configurator's own
// port, codec and identification.
#include "CliCommands.h"
#include "CliConnection.h"
#include "CliHistoryRecording.h"

namespace {
// Prints the usage line through cliError and answers 2, the exit status for bad usage that every
// command's help lists.
int usage(CliContext &io, const QString &text)
{
    cliError(io, QStringLiteral("usage: ") + text + QStringLiteral(" (try --help)"));
    return 2;
}

/// Parses the connection options; the status to return, or -1 to go on.
int prepare(QStringList &args, CliConnectionOptions &options, const TqnPellorin &context, CliContext &io)
{
    QString error;
    // parse removes the connection options it recognises from args, so what is left are the
    // command's own arguments; an option it cannot take is bad usage (2).
    if (!options.parse(args, context, error)) {
        cliError(io, error);
        return 2;
    }
    // Both conditions are needed: a creation error is let pass as long as a definitions folder was
    // still found. The refusal answers 1, the "port or installation error" status.
    if (!context.creationError().isEmpty() && context.DefinitionsFolder.isEmpty()) {
        cliError(io, QStringLiteral("the working folder is not the Bin folder of an installation: ") + context.creationError());
        return 1;
    }
    // -1 lies outside the exit statuses, so each caller tests rc >= 0 to decide whether to return
    // at once.
    return -1;
}

int identify(const QStringList &arguments, CliContext &io)
{
    QStringList args = arguments;
    CliConnectionOptions options;
    const TqnPellorin context;
    if (const int rc = prepare(args, options, context, io); rc >= 0)
        return rc;
    // identify takes no arguments of its own, so anything left after the connection options is bad
    // usage.
    if (!args.isEmpty())
        return usage(io, QStringLiteral("pellorin-cli identify [connection options]"));
    CliSession session(options, io);
    if (!session.open())
        return 1;
    // Answers 0 (identified), 3 (no answer) or 4 (unsupported firmware or missing definition),
    // after printing any error.
    const int rc = session.identify(options.address);
    const TqnDeviceCfg &live = session.live();
    // A missing definition still prints the identity read from the device, under status 4.
    // Unsupported firmware prints only the version the identifier read and the tag, with no model
    // or definition. No answer prints nothing but the error.
    if (rc == 0 || session.identifier().outcome() == DeviceIdentifier::Outcome::MissingDefinition) {
        io.out << "Address: " << options.address << "\n"
               << "Model: " << live.Model << "\n"
               << "Version: " << live.Version << "\n"
               << "Tag: " << live.TagName << "\n"
               << "Definition: " << live.DefinitionFile << "\n";
    } else if (session.identifier().outcome() == DeviceIdentifier::Outcome::Unsupported) {
        io.out << "Address: " << options.address << "\n"
               << "Version: " << session.identifier().versionRead() << "\n"
               << "Tag: " << live.TagName << "\n";
    }
    return rc;
}

int scan(const QStringList &arguments, CliContext &io)
{
    QStringList args = arguments;
    CliConnectionOptions options;
    const TqnPellorin context;
    if (const int rc = prepare(args, options, context, io); rc >= 0)
        return rc;
    // Defaults to 1 to 32 when neither bound is given. A repeated --from or --to keeps its last
    // value.
    int from = 1, to = 32;
    for (int i = 0; i < args.size(); ++i) {
        // A --from or --to at the end with no value fails the size test and falls to the usage
        // branch.
        if ((args[i] == u"--from" || args[i] == u"--to") && i + 1 < args.size()) {
            bool ok = false;
            const int v = args[i + 1].toInt(&ok);
            // Only unicast Modbus addresses are accepted: "--from 0" or "--to 248" is bad usage.
            if (!ok || v < 1 || v > 247)
                return usage(io, QStringLiteral("pellorin-cli scan --from A --to B (addresses 1 to 247)"));
            (args[i] == u"--from" ? from : to) = v;
            // Skips the value just consumed.
            ++i;
        } else {
            return usage(io, QStringLiteral("pellorin-cli scan --from A --to B [connection options]"));
        }
    }
    // Equal bounds are allowed and scan the single address.
    if (from > to)
        return usage(io, QStringLiteral("pellorin-cli scan --from A --to B with A not above B"));
    CliSession session(options, io);
    if (!session.open())
        return 1;
    int found = 0;
    for (int address = from; address <= to; ++address) {
        // quiet keeps identify from printing an error for each silent address, so the listing
        // holds only devices that answered.
        const int rc = session.identify(address, true);
        const DeviceIdentifier::Outcome outcome = session.identifier().outcome();
        // Only silence is skipped. Unsupported firmware and a missing definition count as found
        // and get a line.
        if (outcome == DeviceIdentifier::Outcome::NoAnswer)
            continue;
        ++found;
        const TqnDeviceCfg &live = session.live();
        if (rc == 0 || outcome == DeviceIdentifier::Outcome::MissingDefinition)
            io.out << address << "\t" << live.TagName << "\t" << live.Model << "\t" << live.Version
                   << (rc == 0 ? "" : "\t(no definition file)") << "\n";
        else
            io.out << address << "\t" << live.TagName << "\t?\t" << session.identifier().versionRead()
                   << "\t(unsupported firmware)\n";
        // Flushes each line as the device is found, so the listing grows while the scan is still
        // running instead of appearing at the end.
        io.out.flush();
    }
    // Status 3 only when no address answered at all. For example, with --from 1 --to 4 and one
    // device with unsupported firmware at 2, one line is printed and the status is 0.
    if (found == 0) {
        cliError(io, QStringLiteral("no device answered at addresses %1 to %2 on %3").arg(from).arg(to).arg(options.device));
        return 3;
    }
    return 0;
}

int readOrWrite(const QStringList &arguments, CliContext &io, bool writing)
{
    QStringList args = arguments;
    CliConnectionOptions options;
    const TqnPellorin context;
    if (const int rc = prepare(args, options, context, io); rc >= 0)
        return rc;
    const QString usageText = writing ? QStringLiteral("pellorin-cli write NAME=VALUE... [connection options]")
                                      : QStringLiteral("pellorin-cli read NAME... [connection options]");
    if (args.isEmpty())
        return usage(io, usageText);
    // The connection options have already been removed, so any argument still starting with "--"
    // is unknown. For write, every argument must also contain "=".
    for (const QString &a : std::as_const(args)) {
        if (a.startsWith(QStringLiteral("--")) || (writing && !a.contains(u'=')))
            return usage(io, usageText);
    }
    CliSession session(options, io);
    if (!session.open())
        return 1;
    // Registers are looked up by name in the identified device's definition, so a failed
    // identification ends the command with its own status (3 or 4).
    if (const int rc = session.identify(options.address); rc != 0)
        return rc;
    for (const QString &a : std::as_const(args)) {
        // The name is the text before the first "=", and the value is everything after it, so
        // "Tag=a=b" writes "a=b" to Tag.
        const QString name = writing ? a.section(u'=', 0, 0) : a;
        QString value, reason, before, unread;
        // A failed read of the old value does not stop the write; beforeKnown records in the
        // history that the old value was not known.
        const bool beforeKnown = writing && session.read(name, before, unread); // for the history's audit trail
        const bool ok = writing ? session.write(name, a.section(u'=', 1), value, reason) : session.read(name, value, reason);
        // Stops at the first name that fails, with status 1. Names before it were already written,
        // printed and recorded.
        if (!ok) {
            cliError(io, reason);
            return 1;
        }
        // For write, the printed value is the one read back from the device, not the text that was
        // given.
        io.out << name << "=" << value << "\n";
        io.out.flush();
        if (writing)
            cliRecordChanges(io, QString::fromLatin1(HistoryEvent::kWrite), session.live(), {{session.live().FindRegister(name), name, before, value, beforeKnown}});
    }
    return 0;
}

// Defined before the registrations below, so within this file it is built before they use it.
const QString kConnectionHelp = CliConnectionOptions::helpText();

// Each registration pairs a command name with its one-line summary, its help text and the function
// that runs it.
const CliCommands::Registration kIdentify(
    QStringLiteral("identify"), QStringLiteral("identify the device at an address (model, version, tag, definition)"),
    QStringLiteral("Usage: pellorin-cli identify [connection options]\n"
                   "Identifies the device at --address as the configurator does: model, firmware version and tag\n"
                   "from the identity registers, and the definition file for them.\n"
                   "Exit status: 0 identified, 1 port or installation error, 2 bad usage, 3 no answer,\n"
                   "4 unsupported firmware or missing definition file.\n\n") + kConnectionHelp,
    identify);

const CliCommands::Registration kScan(
    QStringLiteral("scan"), QStringLiteral("list the devices that answer in a range of addresses"),
    QStringLiteral("Usage: pellorin-cli scan --from A --to B [connection options]\n"
                   "Identifies every address from A to B (default 1 to 32) and prints one line per device\n"
                   "found: address, tag, model, version, separated by tabs. Exit status 3 when none answered.\n\n")
        + kConnectionHelp,
    scan);

// read and write share readOrWrite, told apart only by the writing flag.
const CliCommands::Registration kRead(
    QStringLiteral("read"), QStringLiteral("read registers by name"),
    QStringLiteral("Usage: pellorin-cli read NAME... [connection options]\n"
                   "Identifies the device at --address, then reads each register by its name in the device's\n"
                   "definition and prints NAME=value (arrays as comma-separated values).\n\n")
        + kConnectionHelp,
    [](const QStringList &args, CliContext &io) { return readOrWrite(args, io, false); });

const CliCommands::Registration kWrite(
    QStringLiteral("write"), QStringLiteral("write registers by name"),
    QStringLiteral("Usage: pellorin-cli write NAME=VALUE... [connection options]\n"
                   "Identifies the device at --address, then writes each register by its name (numbers are\n"
                   "checked against the register's range), reads it back and prints NAME=value.\n\n")
        + kConnectionHelp,
    [](const QStringList &args, CliContext &io) { return readOrWrite(args, io, true); });
} // namespace
