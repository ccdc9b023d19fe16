// SPDX-License-Identifier: GPL-2.0-or-later
// "retrieve", "apply" and "compare": whole configurations for fleet work without a display,
// through the same retrieval, apply and comparison steps the configuration screens use.
// Progress goes to the error stream, one result line per row to the output stream.
#include "CliCommands.h"
#include "CliConnection.h"
#include "CliHistoryRecording.h"
#include "CliTableFile.h"
#include "CliText.h"

#include "device/ConfigApply.h"
#include "device/ConfigCompare.h"
#include "device/ConfigRetrieval.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {
// Shared answer to a bad command line. It prints the message on the error stream and returns exit
// status 2, the "bad usage" status that each command's help lists.
int usage(CliContext &io, const QString &text)
{
    cliError(io, QStringLiteral("usage: ") + text + QStringLiteral(" (try --help)"));
    return 2;
}

/// Takes a flag out of `args`.
bool takeFlag(QStringList &args, const QString &flag) { return args.removeAll(flag) > 0; }

/// Takes "--name VALUE" out of `args`; false when the value is missing.
bool takeValue(QStringList &args, const QString &name, QString &value)
{
    // An absent option leaves `value` as it was and still counts as success. Only a name with
    // nothing after it fails. For ["--out", "a.kct", "--fast"], value becomes "a.kct" and args
    // becomes ["--fast"].
    const qsizetype i = args.indexOf(name);
    if (i < 0)
        return true;
    if (i + 1 >= args.size())
        return false;
    value = args.at(i + 1);
    // Both the name and its value are removed, so the later checks for leftover arguments do not
    // see them.
    args.remove(i, 2);
    return true;
}

/// Parses the connection options out of `args`; answers the exit status to return, or -1 to
/// go on.
int parseConnection(QStringList &args, CliConnectionOptions &options, const TqnPellorin &context, CliContext &io)
{
    QString error;
    // parse removes the connection options it knows and leaves the rest in args for the caller to
    // judge.
    if (!options.parse(args, context, error)) {
        cliError(io, error);
        return 2;
    }
    // Exit 1 only when creation failed and no definitions folder was found. A creation error alone
    // is tolerated as long as the folder is there.
    if (!context.creationError().isEmpty() && context.DefinitionsFolder.isEmpty()) {
        cliError(io, QStringLiteral("the working folder is not the Bin folder of an installation: ") + context.creationError());
        return 1;
    }
    // -1 means go on, so callers test rc >= 0 to tell a finished command from one that continues.
    return -1;
}

/// Opens the port and identifies the device, its live configuration loaded from its standard
/// template; answers the exit status to return, or -1 to go on.
int openDevice(const CliConnectionOptions &options, std::unique_ptr<CliSession> &session, CliContext &io)
{
    // The session is handed back through `session` even when a later step fails, so the caller
    // owns it and the port it opened.
    session = std::make_unique<CliSession>(options, io);
    if (!session->open())
        return 1;
    // identify answers 3 when no device answers and 4 for other failures; the value is passed on
    // as the exit status.
    if (const int rc = session->identify(options.address); rc != 0)
        return rc;
    TqnDeviceCfg &live = session->live();
    // The tag is copied before the template is loaded and set back afterwards, so the table keeps
    // the device's tag rather than what the load leaves there.
    const QString tag = live.TagName;
    // A result of 0 or less means the template could not be loaded. Exit 4 matches "missing
    // definition" in the help.
    if (live.LoadStandardTemplate(live.Model, live.Version) <= 0) {
        cliError(io, QStringLiteral("the standard template %1 cannot be loaded").arg(live.TableFile));
        return 4;
    }
    live.SetTag(tag);
    // Set again after the load, so register objects keep taking their definitions from the live
    // table.
    live.Identified = true;
    return -1;
}

/// Both steps.
int connect(QStringList &args, CliConnectionOptions &options, std::unique_ptr<CliSession> &session, CliContext &io)
{
    // A local context used only for parsing; the session builds its own for the connection.
    const TqnPellorin context;
    if (const int rc = parseConnection(args, options, context, io); rc >= 0)
        return rc;
    return openDevice(options, session, io);
}

/// A progress line on the error stream, at most twice a second and at the end.
class Progress
{
public:
    Progress(CliContext &io, const QString &what) : m_io(io), m_what(what) {}
    // Takes the step just done and the total row count, and prints the row reached and the time
    // left.
    void show(const ConfigTransferStep &s, int rows)
    {
        // The last row is always shown, whatever the timer says, so the final line ends at "N of N
        // rows". With 300 rows, rows 1 to 299 print at most every 500 ms and row 300 prints
        // always.
        const bool last = s.row + 1 >= rows;
        if (!last && !m_timer.hasExpired())
            return;
        // Restarted only after a line is printed, so the interval runs from the last line shown.
        m_timer.setRemainingTime(500);
        m_io.err << m_what << ": " << (s.row + 1) << " of " << rows << " rows, " << s.secondsLeft << " s left\n";
        m_io.err.flush();
    }

private:
    CliContext &m_io;
    QString m_what;
    // Starts with 0 ms left, already expired, so the first step prints at once.
    QDeadlineTimer m_timer{0};
};

/// Retrieves the whole configuration into the session's live table; the number of rows that
/// could not be read, or -1 when a signal stopped it. Changed rows are printed when `print` is set.
int retrieveAll(CliSession &session, bool fast, bool print, CliContext &io)
{
    // The live table is filled in place; the caller then saves it (retrieve) or compares with it
    // (compare).
    TqnDeviceCfg &live = session.live();
    ConfigRetrieval retrieval(live, fast);
    Progress progress(io, QStringLiteral("retrieve"));
    int failed = 0;
    while (!retrieval.atEnd()) {
        // Checked before each step, so a signal stops the loop between steps and the count so far
        // is dropped.
        if (CliSession::signalCaught())
            return -1;
        const ConfigTransferStep s = retrieval.step();
        // A failed row is counted and reported but does not end the loop, so every unreadable
        // register is listed in one run.
        if (s.failed) {
            ++failed;
            // the port's own reason: the CLI keeps no log to point to
            const QString why = session.failureReason();
            cliError(io, QStringLiteral("register %1 (%2) could not be read: %3")
                             .arg(s.displayAddress).arg(s.name, why.isEmpty() ? QStringLiteral("no answer") : why));
        } else if (print && s.changed) {
            io.out << s.displayAddress << "\t" << CliText::field(live.GetDescription(s.row)) << "\t"
                   << CliText::field(s.previous) << "\t" << CliText::field(s.value) << "\n";
        }
        progress.show(s, retrieval.rowCount());
    }
    io.out.flush();
    // Callers treat any count above 0 as a failed retrieval.
    return failed;
}

int retrieve(const QStringList &arguments, CliContext &io)
{
    QStringList args = arguments;
    const QString usageText = QStringLiteral("pellorin-cli retrieve --out FILE.kct [--fast] [connection options]");
    QString out;
    // A missing --out, an --out with nothing after it and an empty value all fail here, before any
    // port is opened.
    if (!takeValue(args, QStringLiteral("--out"), out) || out.isEmpty())
        return usage(io, usageText);
    // a folder ("DIR/", or an existing folder) would get a hidden "DIR/.kct"
    if (out.endsWith(u'/') || out.endsWith(u'\\') || QFileInfo(out).isDir()) {
        cliError(io, QStringLiteral("--out %1 names a folder; give the file to write, such as %2").arg(out, QDir(out).filePath(QStringLiteral("valve.kct"))));
        return 2;
    }
    // Taken before connect so that parseConnection does not see it as an unknown argument.
    const bool fast = takeFlag(args, QStringLiteral("--fast"));
    CliConnectionOptions options;
    std::unique_ptr<CliSession> session;
    if (const int rc = connect(args, options, session, io); rc >= 0)
        return rc;
    // Anything left after the known flags and the connection options is an unknown argument.
    if (!args.isEmpty())
        return usage(io, usageText);
    // print is true, so each row whose value differs is listed while it is read.
    const int failed = retrieveAll(*session, fast, true, io);
    if (failed < 0)
        return session->stopped(QStringLiteral("retrieve"), QStringLiteral("%1 was not written").arg(out));
    // The file is written only when every register was read, so a partial table is never saved.
    if (failed > 0) {
        cliError(io, QStringLiteral("%1 registers could not be read; %2 was not written").arg(failed).arg(out));
        return 1;
    }
    TqnDeviceCfg &live = session->live();
    // Pointing TableFile at --out makes SaveTable write there; the path printed and recorded below
    // is this one.
    live.TableFile = out;
    if (!live.SaveTable()) {
        cliError(io, live.lastError());
        return 1;
    }
    io.err << "retrieve: " << live.Lines.size() << " rows saved to " << live.TableFile << "\n";
    // Recorded only after a successful save.
    cliRecordFile(io, QString::fromLatin1(HistoryEvent::kRetrieve), live.TableFile, &live);
    return 0;
}

int apply(const QStringList &arguments, CliContext &io)
{
    QStringList args = arguments;
    const QString usageText =
        QStringLiteral("pellorin-cli apply FILE.kct [--dry-run] [--other-version] [--other-model] [connection options]");
    // Flags are taken before the file, so they may come anywhere. The first remaining argument
    // must then be the file, not an option.
    const bool dryRun = takeFlag(args, QStringLiteral("--dry-run"));
    const bool otherVersion = takeFlag(args, QStringLiteral("--other-version"));
    const bool otherModel = takeFlag(args, QStringLiteral("--other-model"));
    if (args.isEmpty() || args.first().startsWith(QStringLiteral("--")))
        return usage(io, usageText);
    const QString file = args.takeFirst();
    CliConnectionOptions options;
    std::unique_ptr<CliSession> session;
    if (const int rc = connect(args, options, session, io); rc >= 0)
        return rc;
    if (!args.isEmpty())
        return usage(io, usageText);
    TqnDeviceCfg table{QString()};
    // An unreadable file exits 2, the same status as bad usage.
    if (!cliLoadTable(file, session->context(), table, io))
        return 2;
    // a file of another model or firmware is sent only when asked for, and then only the rows
    // both definitions share
    const ConfigApply::Identity identity = ConfigApply::identityOf(table, session->live());
    // --other-model also covers a file of another firmware version, while --other-version alone
    // never covers another model. Exit 6 means nothing was sent.
    if ((identity == ConfigApply::Identity::OtherModel && !otherModel)
        || (identity == ConfigApply::Identity::OtherVersion && !otherVersion && !otherModel)) {
        cliError(io, ConfigApply::identityNotice(table, session->live())
                         + (identity == ConfigApply::Identity::OtherModel
                                ? QStringLiteral(" Nothing was sent; --other-model sends the registers both definitions share.")
                                : QStringLiteral(" Nothing was sent; --other-version sends the registers both definitions share.")));
        return 6;
    }
    // dryRun is passed to ConfigApply, which steps through the same rows. The CLI only changes its
    // labels and skips the history entry.
    ConfigApply applying(table, session->live(), dryRun);
    // Any accepted mismatch limits the run to the registers both definitions share.
    if (identity != ConfigApply::Identity::Same) {
        applying.setOnlyShared(true);
        io.err << ConfigApply::identityNotice(table, session->live()) << " Only the registers both definitions share are sent.\n";
    }
    Progress progress(io, dryRun ? QStringLiteral("apply (dry run)") : QStringLiteral("apply"));
    int failed = 0;
    int written = 0;
    int notShared = 0;
    QList<HistoryEvent::RegisterChange> writtenRows;
    while (!applying.atEnd()) {
        // On a real run the message gives how many rows were written, since the device then holds
        // part of the file. A dry run stops with no such note.
        if (CliSession::signalCaught() && !dryRun)
            return session->stopped(QStringLiteral("apply"),
                                    QStringLiteral("%1 rows of %2 were written: the device holds a part of %3; apply it again")
                                        .arg(written).arg(file).arg(file));
        if (CliSession::signalCaught())
            return session->stopped(QStringLiteral("apply (dry run)"), QString());
        const ConfigTransferStep s = applying.step();
        // written counts rows that neither failed nor were skipped. In a dry run it is the count
        // that would have been written.
        if (!s.failed && !s.skipped)
            ++written;
        if (s.failed) {
            ++failed;
            cliError(io, s.notice);
        } else if (s.skipped && !s.notice.isEmpty()) {
            ++notShared;
        } else if (!s.skipped) {
            io.out << s.displayAddress << "\t" << CliText::field(table.GetDescription(s.row)) << "\t"
                   << CliText::field(s.value) << "\n";
            // Each row sent is kept for the history entry.
            writtenRows.append({s.reg, s.name, QString(), s.value, false});
        }
        progress.show(s, applying.rowCount());
    }
    io.out.flush();
    if (notShared > 0)
        io.err << "apply: " << notShared << " rows not sent: their registers are not the same in both definitions\n";
    // History is recorded for a real run with at least one row sent, even when other rows failed.
    if (!dryRun && !writtenRows.isEmpty())
        cliRecordFile(io, QString::fromLatin1(HistoryEvent::kApply), file, &session->live(), writtenRows);
    if (failed > 0) {
        // Exit 1 for any failed row; the rows written before and after it stay on the device.
        cliError(io, QStringLiteral("%1 rows were not %2").arg(failed).arg(dryRun ? QStringLiteral("writable") : QStringLiteral("written")));
        return 1;
    }
    return 0;
}

int compare(const QStringList &arguments, CliContext &io)
{
    QStringList args = arguments;
    const QString usageText = QStringLiteral("pellorin-cli compare A.kct B.kct | compare FILE.kct --device [connection options]");
    // "--device" without a path after it asks for the device comparison; "--device PATH" is the
    // connection option, and one file with a connection also compares with the device
    bool withDevice = false;
    // "a.kct --device" and "a.kct --device --address 3" take the bare form, which is removed here.
    // "a.kct --device /dev/ttyUSB0" is left for parseConnection. Only the first bare "--device" is
    // removed.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == u"--device" && (i + 1 == args.size() || args.at(i + 1).startsWith(QStringLiteral("--")))) {
            args.remove(i);
            withDevice = true;
            break;
        }
    }
    const TqnPellorin context;
    CliConnectionOptions options;
    if (const int rc = parseConnection(args, options, context, io); rc >= 0)
        return rc;
    // After parseConnection, any option still left is unknown.
    for (const QString &a : std::as_const(args)) {
        if (a.startsWith(QStringLiteral("--")))
            return usage(io, usageText);
    }
    // One file plus a device path, from --device PATH or a mapped --port, also means a device
    // comparison.
    withDevice = withDevice || (args.size() == 1 && !options.device.isEmpty());
    // A device comparison takes exactly one file; a file comparison takes exactly two.
    if (args.size() != (withDevice ? 1 : 2))
        return usage(io, usageText);
    TqnDeviceCfg current{QString()};
    // The first file is the "current" side of every difference line.
    if (!cliLoadTable(args.first(), context, current, io))
        return 2;
    std::unique_ptr<TqnDeviceCfg> otherFile;
    const TqnDeviceCfg *other = nullptr;
    std::unique_ptr<CliSession> session;
    if (withDevice) {
        // Only here is a port opened; comparing two files never connects.
        if (const int rc = openDevice(options, session, io); rc >= 0)
            return rc;
        // Not fast, and no rows printed, so the output holds only the differences.
        const int failed = retrieveAll(*session, false, false, io);
        if (failed < 0)
            return session->stopped(QStringLiteral("compare"), QStringLiteral("nothing compared"));
        if (failed > 0) {
            cliError(io, QStringLiteral("%1 registers could not be read; nothing compared").arg(failed));
            // Exit 3: nothing is compared against a partial read.
            return 3;
        }
        other = &session->live();
    } else {
        // otherFile owns the second table. `other` points either to it or to the session's live
        // table, and both live until the function returns.
        otherFile = std::make_unique<TqnDeviceCfg>(QString());
        if (!cliLoadTable(args.at(1), context, *otherFile, io))
            return 2;
        other = otherFile.get();
    }
    const QList<ConfigDifference> found = ConfigCompare::differences(current, *other);
    for (const ConfigDifference &d : found)
        io.out << d.displayAddress << "\t" << CliText::field(d.description) << "\t" << CliText::field(d.current) << "\t"
               << CliText::field(d.other) << "\n";
    io.out.flush();
    io.err << (found.isEmpty() ? QStringLiteral("No differences in Read/Write registers.")
                               : QStringLiteral("Found %1 differences.").arg(found.size()))
           << "\n";
    // Exit 1 whenever any difference was found, even a single one.
    return found.isEmpty() ? 0 : 1;
}

// Defined before the registrations that append it. Namespace-scope objects in one file are
// initialised in order, so it is ready when they are built.
const QString kConnectionHelp = CliConnectionOptions::helpText();

// Built at static initialisation from the command name, the one-line summary, the --help text and
// the handler.
const CliCommands::Registration kRetrieve(
    QStringLiteral("retrieve"), QStringLiteral("read a device's whole configuration into a .kct file"),
    QStringLiteral("Usage: pellorin-cli retrieve --out FILE.kct [--fast] [connection options]\n"
                   "Identifies the device at --address, reads every register of its configuration table (its\n"
                   "model's standard template) and saves the table to FILE.kct. --fast reads runs of adjacent\n"
                   "registers in one request. Prints one line per row whose value differs from the template:\n"
                   "display address, description, template value, device value (tab-separated).\n"
                   "Exit status: 0 saved, 1 a register could not be read (nothing written) or the file could\n"
                   "not be written, 2 bad usage, 3 no answer, 4 unsupported firmware or missing definition.\n\n")
        + kConnectionHelp,
    retrieve);

const CliCommands::Registration kApply(
    QStringLiteral("apply"), QStringLiteral("write a .kct configuration to a device"),
    QStringLiteral("Usage: pellorin-cli apply FILE.kct [--dry-run] [--other-version] [--other-model] [connection options]\n"
                   "Identifies the device at --address and writes every writable register of FILE.kct to it,\n"
                   "in table order. Registers the device does not have, values that are not a number of the\n"
                   "register's type and values outside the device's range are reported and not written;\n"
                   "read-only registers are skipped. Prints one line per register written: display address,\n"
                   "description, value. --dry-run writes nothing and lists what would be written.\n"
                   "A file of another model than the device's is refused unless --other-model is given, a file\n"
                   "of another firmware version of the device's model unless --other-version (or --other-model)\n"
                   "is given; such a file sends only the registers both definitions have by the same name with\n"
                   "the same type. Exit status: 0 all written, 1 some rows not written, 2 bad usage or\n"
                   "unreadable file, 3 no answer, 4 unsupported firmware or missing definition, 6 a file of\n"
                   "another model or firmware, nothing sent.\n\n")
        + kConnectionHelp,
    apply);

const CliCommands::Registration kCompare(
    QStringLiteral("compare"), QStringLiteral("compare the writable registers of two configurations"),
    QStringLiteral("Usage: pellorin-cli compare A.kct B.kct\n"
                   "       pellorin-cli compare FILE.kct --device [connection options]\n"
                   "Compares the writable (RW) registers of A with B, or of FILE with the configuration\n"
                   "retrieved from the device at --address, by value: floats as single-precision values (25.3\n"
                   "and 25.2999992370605 are the same), whole numbers as integers, texts without the blanks\n"
                   "around them. Prints one line per difference:\n"
                   "display address, description, value in the (first) file, value on the other side.\n"
                   "Exit status: 0 equal, 1 different, 2 bad usage or unreadable file, 3 no answer or a\n"
                   "register that could not be read, 4 unsupported firmware or missing definition.\n\n")
        + kConnectionHelp,
    compare);
} // namespace
