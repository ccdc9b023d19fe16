// SPDX-License-Identifier: GPL-2.0-or-later
// "history": the valve history database - import existing files, list events, show one (and
// write its stored file back), the audit trail of register changes, a figure's trend, and the
// database's status. Tables go to standard output as CSV (comma-separated, "." decimals, UTC
// times in ISO 8601); progress and errors to standard error.
#include "CliCommands.h"
#include "CliConnection.h"
#include "CliHistoryFleet.h"
#include "CliHistoryRecording.h"

#include "foundation/SafeSave.h"
#include "foundation/TqnPellorin.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryImport.h"
#include "history/HistoryLocation.h"
#include "history/HistoryOutbox.h"
#include "history/HistoryRampPair.h"
#include "history/HistoryRecorder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace {
// The full help text, handed to the command registration at the end of this file; usage() prints
// only a one-line hint that points to --help.
const QString kUsage = QStringLiteral(
    "Usage: pellorin-cli history import FOLDER\n"
    "       pellorin-cli history import-pair OPENING CLOSING [--time DATE] [--model M] [--serial S]\n"
    "       pellorin-cli history list [--tag T | --serial S] [--kind K] [--since DATE] [--until DATE] [--last N]\n"
    "       pellorin-cli history show ID [--out FILE]\n"
    "       pellorin-cli history changes (--tag T | --serial S) [--since DATE]\n"
    "       pellorin-cli history trend (--tag T | --serial S) --figure NAME [--since DATE] [--csv]\n"
    "       pellorin-cli history status\n"
    "       pellorin-cli history baseline ID | --clear (--tag T | --serial S)\n"
    "       pellorin-cli history fleet [--model M] [--tag PATTERN] [--older-than DAYS] [--newer-than DAYS] [--csv]\n"
    "Every subcommand takes --database URL|PATH, which overrides the setting HistoryDatabase\n"
    "(postgresql://user@host[:port]/db, or an SQLite file; default: history.sqlite in the data folder).\n\n"
    "import   records every .kct, .ana, .sig, .lgr and .evt file below FOLDER (the User folder of an\n"
    "         installation) as one event each, with the valve from the file's header and its figures;\n"
    "         files whose content is already stored are skipped. Progress on standard error.\n"
    "import-pair records an opening and a closing one-way ramp signature (.ana/.sig) of one valve as one\n"
    "         signature whose friction_mean and friction_max come from the pair (as on the friction screen).\n"
    "         Its time is the later of the two files' (a \"yyyymmdd@hhnnss\" name stamp, else the file's last\n"
    "         change) unless --time gives it; --model and --serial name the valve beyond the files' tag.\n"
    "         A pair already stored is not stored again.\n"
    "list     the events, oldest first: id,time,kind,tag,serial,model,firmware,user,workstation,program,summary\n"
    "show     one event: its fields, files, figures and register changes; --out FILE writes its (first)\n"
    "         stored file back (an existing FILE is not replaced).\n"
    "changes  the audit trail: time,event,kind,user,workstation,tag,register,name,old,new (old is empty\n"
    "         when it was not known).\n"
    "trend    one figure over time: time,value,event (--csv) or aligned columns. Figures: steps,\n"
    "         dead_time, t63, t86, settling_time, overshoot, hysteresis, dead_band, dead_band_max,\n"
    "         friction_mean, friction_max, records, and configuration registers such as SUPPLY_PRESS,\n"
    "         SPAN_Ptop, GAIN_BASIC.\n"
    "status   where the history is, its schema version, how many events it holds and how many wait\n"
    "         in the outbox (sends them when the database answers).\n"
    "fleet    every valve ranked by the figure that rose most over its alert band since its baseline (the\n"
    "         first signature, or the one marked): rank,tag,serial,model,last_signature,baseline,\n"
    "         baseline_marked,worst_figure,worst_change_pct,beyond_band, then per figure its latest value,\n"
    "         baseline and change in percent (--csv). Bands: settings HistoryBand_<figure>=<percent>\n"
    "         (friction_mean and friction_max 25, dead_band 50, t86 30 by default; \"off\" drops one).\n"
    "         --tag takes * and ? wildcards; --older-than/--newer-than select by the age of the last\n"
    "         signature in days (a valve never tested counts as older than any age).\n"
    "baseline marks the signature ID (see list --kind signature) as its valve's baseline for fleet and\n"
    "         trends; --clear compares the valve with its first signature again. Recorded as an event.\n"
    "DATE: 2024-03-31 (UTC midnight) or 2024-03-31T14:00:00Z.\n"
    "Exit status: 0 done, 1 failure (database not reachable, nothing found), 2 bad usage.");

// Prints the short hint and answers exit status 2, the status every usage error in this file
// returns.
int usage(CliContext &io)
{
    cliError(io, QStringLiteral("usage: pellorin-cli history import|import-pair|list|show|changes|trend|status|fleet|baseline ... (try --help)"));
    return 2;
}

// Takes the first "name value" pair out of args and answers true. Example: {"--tag","V1","x"}
// gives value "V1" and leaves {"x"}. A missing option answers false and leaves bad alone. A name
// with no value after it, or followed by another "--" option, sets bad and stays in args. A second
// copy of the same option also stays, so parse's leftover check rejects it.
bool takeValue(QStringList &args, const QString &name, QString &value, bool &bad)
{
    const qsizetype i = args.indexOf(name);
    if (i < 0)
        return false;
    // A value may not start with "--", so "--tag --csv" is a usage error rather than the tag
    // "--csv"; a single "-" such as "-5" still passes as a value.
    if (i + 1 >= args.size() || args.at(i + 1).startsWith(QStringLiteral("--"))) {
        bad = true;
        return false;
    }
    value = args.at(i + 1);
    args.remove(i, 2);
    return true;
}

QDateTime parseDate(const QString &text)
{
    // Tries a full ISO timestamp first; if that fails, a plain date is read as UTC midnight.
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid())
            t = QDateTime(d, QTime(0, 0), Qt::UTC);
    } else if (t.timeSpec() == Qt::LocalTime) {
        // A timestamp without an offset or "Z" is relabelled as UTC, not converted, so
        // "2024-03-31T14:00:00" means 14:00 UTC whatever the machine's zone.
        t.setTimeSpec(Qt::UTC);
    }
    return t;
}

// Quotes a field only when it holds a comma, a quote, CR or LF, and doubles inner quotes. Example:
// a"b,c becomes "a""b,c".
QString csv(const QString &field)
{
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
        return field;
    return u'"' + QString(field).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString csvRow(const QStringList &fields)
{
    QStringList out;
    for (const QString &f : fields)
        out << csv(f);
    return out.join(u',');
}

// UTC in ISO 8601 to whole seconds; number() gives up to 12 significant digits and always uses "."
// decimals.
QString timeText(const QDateTime &t) { return t.toUTC().toString(Qt::ISODate); }
QString number(double v) { return QString::number(v, 'g', 12); }

/// The common options: --database, and the filter. Answers -1 to go on, else the exit status.
struct Options
{
    // An empty string means the HistoryDatabase setting decides (see openDatabase).
    QString database;
    HistoryFilter filter;
    // figure is used only by trend, out only by show, csv only by trend; list rejects the first
    // two itself.
    QString figure;
    QString out;
    bool csv = false;
};

// Fills o from args and removes what it takes; what is left is the command's positional arguments.
// It answers -1 to go on, else an exit status. With withFilter false only --database is taken, so
// any other "--" option is left over and rejected below. This is why import-pair and fleet take
// their own options before calling it.
int parse(QStringList &args, Options &o, CliContext &io, bool withFilter)
{
    bool bad = false;
    takeValue(args, QStringLiteral("--database"), o.database, bad);
    if (withFilter) {
        QString since, until, last;
        takeValue(args, QStringLiteral("--tag"), o.filter.tag, bad);
        takeValue(args, QStringLiteral("--serial"), o.filter.serial, bad);
        takeValue(args, QStringLiteral("--kind"), o.filter.kind, bad);
        takeValue(args, QStringLiteral("--figure"), o.figure, bad);
        takeValue(args, QStringLiteral("--out"), o.out, bad);
        o.csv = args.removeAll(QStringLiteral("--csv")) > 0;
        // A bad --since or --until returns 2 at once with its own message, before the general
        // usage check.
        if (takeValue(args, QStringLiteral("--since"), since, bad)) {
            o.filter.since = parseDate(since);
            if (!o.filter.since.isValid()) {
                cliError(io, QStringLiteral("history: \"%1\" is not a date (2024-03-31 or 2024-03-31T14:00:00Z)").arg(since));
                return 2;
            }
        }
        if (takeValue(args, QStringLiteral("--until"), until, bad)) {
            o.filter.until = parseDate(until);
            if (!o.filter.until.isValid()) {
                cliError(io, QStringLiteral("history: \"%1\" is not a date (2024-03-31 or 2024-03-31T14:00:00Z)").arg(until));
                return 2;
            }
        }
        if (takeValue(args, QStringLiteral("--last"), last, bad)) {
            bool ok = false;
            // --last must be a positive integer; "0", "-3" or "ten" count as bad usage.
            o.filter.limit = last.toInt(&ok);
            if (!ok || o.filter.limit <= 0)
                bad = true;
        }
    }
    if (bad)
        return usage(io);
    // Any "--" word still here is unknown or repeated.
    for (const QString &a : std::as_const(args)) {
        if (a.startsWith(QStringLiteral("--")))
            return usage(io);
    }
    return -1;
}

/// Opens the history the options or the settings name; false after printing why.
bool openDatabase(HistoryDatabase &db, const Options &o, const TqnPellorin &context, CliContext &io)
{
    // Installed before the location is read or the database opened.
    cliInstallHistoryPasswordAsker();
    HistoryLocation location;
    QString error;
    // Without --database the location comes from the settings; with it, the default SQLite path
    // passed is history's file name in the data folder.
    const bool ok = o.database.isEmpty()
                        ? HistoryLocation::fromContext(context, location, error)
                        : HistoryLocation::parse(o.database, context.DataFolder + QString::fromLatin1(HistoryLocation::kFileName),
                                                 location, error);
    if (!ok) {
        cliError(io, error);
        return false;
    }
    if (!db.open(location)) {
        cliError(io, QStringLiteral("history: ") + db.lastError());
        return false;
    }
    // what waits in the outbox for this database goes in first
    HistoryOutbox outbox(HistoryRecorder::outboxPath(context));
    // Only records queued for this location's key are counted. Draining them first means the
    // command that follows already sees them.
    if (outbox.pending(location.key()) > 0) {
        const int sent = outbox.drain(db);
        if (sent > 0)
            io.err << "history: " << sent << " waiting records sent from the outbox\n";
    }
    return true;
}

int importCommand(QStringList args, CliContext &io)
{
    Options o;
    if (const int rc = parse(args, o, io, false); rc >= 0)
        return rc;
    // Only --database is accepted, plus exactly one folder; a path that is not a folder is
    // reported as bad usage (2), not as a failure.
    if (args.size() != 1)
        return usage(io);
    const QString folder = args.first();
    if (!QFileInfo(folder).isDir()) {
        cliError(io, QStringLiteral("history: %1 is not a folder").arg(QDir::toNativeSeparators(folder)));
        return 2;
    }
    const TqnPellorin context;
    HistoryDatabase db;
    if (!openDatabase(db, o, context, io))
        return 1;
    // Every imported event is stamped with this user, host and program name.
    HistoryEvent base;
    base.user = HistoryRecorder::user();
    base.workstation = QSysInfo::machineHostName();
    base.program = QStringLiteral("pellorin-cli history import");
    // A zero deadline is already expired, so the first progress call prints. After that, output is
    // at most one line per 500 ms, and the final call (done == total) always prints. With 1000
    // fast files the user sees the first line, roughly one line each half second, and "1000 of
    // 1000".
    QDeadlineTimer next(0);
    const HistoryImport::Result r = HistoryImport::run(db, folder, context.DefinitionsFolder, base, [&](int done, int total, const QString &) {
        if (done < total && !next.hasExpired())
            return;
        next.setRemainingTime(500);
        io.err << "history import: " << done << " of " << total << " files\n";
        io.err.flush();
    });
    for (const QString &f : r.failures)
        cliError(io, QStringLiteral("history import: ") + f);
    io.err << "history import: " << r.imported << " imported, " << r.skipped << " already stored, " << r.failures.size()
           << " failed, of " << r.found << " files\n";
    // One failed file makes the exit status 1 even when the rest were imported.
    return r.failures.isEmpty() ? 0 : 1;
}

int importPairCommand(QStringList args, CliContext &io)
{
    bool bad = false;
    QString time, model, serial;
    // These three options are taken before parse, which (without the filter) would reject them as
    // unknown.
    takeValue(args, QStringLiteral("--model"), model, bad);
    takeValue(args, QStringLiteral("--serial"), serial, bad);
    QDateTime when;
    if (takeValue(args, QStringLiteral("--time"), time, bad)) {
        when = parseDate(time);
        if (!when.isValid()) {
            cliError(io, QStringLiteral("history: \"%1\" is not a date (2024-03-31 or 2024-03-31T14:00:00Z)").arg(time));
            return 2;
        }
    }
    if (bad)
        return usage(io);
    Options o;
    if (const int rc = parse(args, o, io, false); rc >= 0)
        return rc;
    // Exactly two files: the opening ramp first, the closing second.
    if (args.size() != 2)
        return usage(io);
    HistoryEvent event;
    QString error;
    if (!HistoryRampPair::read(args.at(0), args.at(1), event, error)) {
        cliError(io, QStringLiteral("history import-pair: ") + error);
        return 1;
    }
    // The overrides are applied after the pair is read, so they replace what the files gave.
    if (when.isValid())
        event.time = when;
    if (!model.isEmpty())
        event.valve.model = model;
    if (!serial.isEmpty())
        event.valve.serial = serial;
    event.user = HistoryRecorder::user();
    event.workstation = QSysInfo::machineHostName();
    event.program = QStringLiteral("pellorin-cli history import-pair");
    const TqnPellorin context;
    HistoryDatabase db;
    if (!openDatabase(db, o, context, io))
        return 1;
    // record() answers 0 on failure. A pair already stored gives back an id without adding an
    // event, so an unchanged event count is how the duplicate is told apart from a new record.
    const qint64 before = db.eventCount();
    const qint64 id = db.record(event);
    if (id == 0) {
        cliError(io, QStringLiteral("history import-pair: ") + db.lastError());
        return 1;
    }
    // The valve is named by its tag, or by its serial when the tag is empty.
    const QString valve = event.valve.tag.isEmpty() ? event.valve.serial : event.valve.tag;
    if (db.eventCount() == before) {
        io.err << "history import-pair: this pair is already stored as event " << id << "\n";
        return 0;
    }
    io.err << "history import-pair: " << valve << " " << timeText(event.time) << " recorded as event " << id << " (";
    for (qsizetype i = 0; i < event.figures.size(); ++i)
        io.err << (i ? ", " : "") << event.figures[i].name << " " << number(event.figures[i].value);
    io.err << ")\n";
    return 0;
}

int listCommand(QStringList args, CliContext &io)
{
    Options o;
    if (const int rc = parse(args, o, io, true); rc >= 0)
        return rc;
    // list takes the filter options but no positional arguments, no --figure and no --out.
    if (!args.isEmpty() || !o.figure.isEmpty() || !o.out.isEmpty())
        return usage(io);
    const TqnPellorin context;
    HistoryDatabase db;
    if (!openDatabase(db, o, context, io))
        return 1;
    const QList<HistoryEntry> events = db.events(o.filter);
    // An empty list is a failure only when the database also reports an error and is no longer
    // open. Otherwise no match prints just the header and exits 0.
    if (events.isEmpty() && !db.lastError().isEmpty() && !db.isOpen()) {
        cliError(io, QStringLiteral("history: ") + db.lastError());
        return 1;
    }
    io.out << "id,time,kind,tag,serial,model,firmware,user,workstation,program,summary\n";
    for (const HistoryEntry &e : events)
        io.out << csvRow({QString::number(e.id), timeText(e.time), e.kind, e.tag, e.serial, e.model, e.firmware, e.user,
                          e.workstation, e.program, e.summary})
               << "\n";
    return 0;
}

int showCommand(QStringList args, CliContext &io)
{
    Options o;
    if (const int rc = parse(args, o, io, true); rc >= 0)
        return rc;
    bool ok = false;
    // Exactly one positional argument that parses as a positive 64-bit id; anything else is bad
    // usage.
    const qint64 id = args.size() == 1 ? args.first().toLongLong(&ok) : 0;
    if (!ok || id <= 0)
        return usage(io);
    const TqnPellorin context;
    HistoryDatabase db;
    if (!openDatabase(db, o, context, io))
        return 1;
    const std::optional<HistoryEntry> e = db.event(id);
    if (!e) {
        cliError(io, QStringLiteral("history: no event %1").arg(id));
        return 1;
    }
    const QList<HistoryFileEntry> files = db.files(id);
    // With --out nothing is printed to standard output; only the event's first stored file is
    // written, and only to a path that does not exist yet.
    if (!o.out.isEmpty()) {
        if (files.isEmpty()) {
            cliError(io, QStringLiteral("history: event %1 has no stored file").arg(id));
            return 1;
        }
        if (QFileInfo::exists(o.out)) {
            cliError(io, QStringLiteral("history: %1 exists; it is not replaced").arg(QDir::toNativeSeparators(o.out)));
            return 1;
        }
        // Stored content is looked up by the file's SHA-256. The error shown is the database's
        // when the content is missing, and the write's when saving fails.
        const std::optional<QByteArray> content = db.content(files.first().sha256);
        QString error;
        if (!content || !SafeSave::writeBytes(o.out, *content, &error)) {
            cliError(io, QStringLiteral("history: %1 cannot be written: %2").arg(QDir::toNativeSeparators(o.out), content ? error : db.lastError()));
            return 1;
        }
        io.err << "history: " << files.first().name << " (" << content->size() << " bytes) written to " << QDir::toNativeSeparators(o.out) << "\n";
        return 0;
    }
    // The event is printed as name,value lines. Id and time are written unquoted because a number
    // and an ISO time contain no comma.
    io.out << "id," << e->id << "\n"
           << "time," << timeText(e->time) << "\n"
           << "kind," << csv(e->kind) << "\n"
           << "tag," << csv(e->tag) << "\n"
           << "serial," << csv(e->serial) << "\n"
           << "model," << csv(e->model) << "\n"
           << "firmware," << csv(e->firmware) << "\n"
           << "user," << csv(e->user) << "\n"
           << "workstation," << csv(e->workstation) << "\n"
           << "program," << csv(e->program) << "\n"
           << "summary," << csv(e->summary) << "\n";
    // One line per stored file (name,type,size,sha256), per figure (name,value), then per register
    // change of this event only.
    for (const HistoryFileEntry &f : files)
        io.out << "file," << csvRow({f.name, f.type, QString::number(f.size), f.sha256}) << "\n";
    for (const HistoryEvent::Figure &f : db.figures(id))
        io.out << "figure," << csvRow({f.name, number(f.value)}) << "\n";
    // A fresh filter holding just the event id, so the tag/serial/date options given on the
    // command line do not narrow these changes.
    HistoryFilter only;
    only.eventId = id;
    for (const HistoryChangeEntry &c : db.changes(only))
        io.out << "change," << csvRow({c.reg < 0 ? QString() : QString::number(c.reg), c.name, c.oldValue, c.newValue}) << "\n";
    return 0;
}

int changesCommand(QStringList args, CliContext &io)
{
    Options o;
    if (const int rc = parse(args, o, io, true); rc >= 0)
        return rc;
    // changes needs a tag or a serial; --since and the other filter options narrow it further.
    if (!args.isEmpty() || (o.filter.tag.isEmpty() && o.filter.serial.isEmpty()))
        return usage(io);
    const TqnPellorin context;
    HistoryDatabase db;
    if (!openDatabase(db, o, context, io))
        return 1;
    io.out << "time,event,kind,user,workstation,tag,register,name,old,new\n";
    for (const HistoryChangeEntry &c : db.changes(o.filter))
        io.out << csvRow({timeText(c.time), QString::number(c.eventId), c.kind, c.user, c.workstation, c.tag,
                          c.reg < 0 ? QString() : QString::number(c.reg), c.name, c.oldValue, c.newValue})
               << "\n";
    return 0;
}

int trendCommand(QStringList args, CliContext &io)
{
    Options o;
    if (const int rc = parse(args, o, io, true); rc >= 0)
        return rc;
    // trend needs --figure and a tag or serial.
    if (!args.isEmpty() || o.figure.isEmpty() || (o.filter.tag.isEmpty() && o.filter.serial.isEmpty()))
        return usage(io);
    const TqnPellorin context;
    HistoryDatabase db;
    if (!openDatabase(db, o, context, io))
        return 1;
    const QList<HistoryTrendPoint> points = db.trend(o.filter, o.figure);
    if (o.csv) {
        io.out << "time,value,event\n";
        for (const HistoryTrendPoint &p : points)
            io.out << timeText(p.time) << "," << number(p.value) << "," << p.eventId << "\n";
    } else {
        // The time column is padded to 22 characters, two more than an ISO UTC time such as
        // 2024-03-31T14:00:00Z, so values line up.
        io.out << QStringLiteral("time").leftJustified(22) << o.figure << "\n";
        for (const HistoryTrendPoint &p : points)
            io.out << timeText(p.time).leftJustified(22) << number(p.value) << "\n";
    }
    // The header is printed even with no points; the exit status is then 1, as "nothing found".
    if (points.isEmpty())
        io.err << "history: no value of " << o.figure << " recorded for that valve\n";
    return points.isEmpty() ? 1 : 0;
}

int statusCommand(QStringList args, CliContext &io)
{
    Options o;
    if (const int rc = parse(args, o, io, false); rc >= 0)
        return rc;
    if (!args.isEmpty())
        return usage(io);
    const TqnPellorin context;
    HistoryDatabase db;
    // The outbox line is printed even when the database cannot be opened, which is when records
    // pile up there; the exit status is then 1.
    const bool open = openDatabase(db, o, context, io);
    if (open) {
        io.out << "database," << csv(db.location().describe()) << "\n";
        io.out << "schema," << db.schemaVersion() << "\n";
        io.out << "events," << db.eventCount() << "\n";
    }
    io.out << "outbox," << HistoryRecorder::pending(context) << "\n";
    return open ? 0 : 1;
}

int fleetCommand(QStringList args, CliContext &io)
{
    CliHistoryFleetOptions fleet;
    bool bad = false;
    QString older, newer;
    // Fleet options are taken before parse: --tag here is a wildcard pattern for the fleet filter,
    // not parse's exact tag.
    takeValue(args, QStringLiteral("--model"), fleet.filter.model, bad);
    takeValue(args, QStringLiteral("--tag"), fleet.filter.tagPattern, bad);
    takeValue(args, QStringLiteral("--older-than"), older, bad);
    takeValue(args, QStringLiteral("--newer-than"), newer, bad);
    fleet.csv = args.removeAll(QStringLiteral("--csv")) > 0;
    // An option not given leaves its age limit as CliHistoryFleetOptions sets it; a negative or
    // non-numeric age is bad usage.
    if (bad || !cliHistoryFleetDays(older, fleet.filter.minAgeDays) || !cliHistoryFleetDays(newer, fleet.filter.maxAgeDays))
        return usage(io);
    Options o;
    if (const int rc = parse(args, o, io, false); rc >= 0)
        return rc;
    if (!args.isEmpty())
        return usage(io);
    const TqnPellorin context;
    HistoryDatabase db;
    if (!openDatabase(db, o, context, io))
        return 1;
    return cliHistoryFleet(db, context, fleet, io);
}

int baselineCommand(QStringList args, CliContext &io)
{
    // Taken first so parse does not reject it as unknown.
    const bool clear = args.removeAll(QStringLiteral("--clear")) > 0;
    Options o;
    if (const int rc = parse(args, o, io, true); rc >= 0)
        return rc;
    qint64 eventId = 0;
    if (clear) {
        // Clearing needs exactly one of --tag and --serial: both given or both missing makes the
        // two isEmpty() results equal.
        if (!args.isEmpty() || (o.filter.tag.isEmpty() == o.filter.serial.isEmpty()))
            return usage(io);
    } else {
        bool ok = false;
        eventId = args.size() == 1 ? args.first().toLongLong(&ok) : 0;
        // Marking needs exactly one positive event id and no tag or serial, since the valve comes
        // from the event.
        if (!ok || eventId <= 0 || !o.filter.tag.isEmpty() || !o.filter.serial.isEmpty())
            return usage(io);
    }
    const TqnPellorin context;
    HistoryDatabase db;
    if (!openDatabase(db, o, context, io))
        return 1;
    // eventId stays 0 when clearing, which is how cliHistoryBaseline tells the two cases apart.
    return cliHistoryBaseline(db, eventId, o.filter.tag, o.filter.serial, HistoryRecorder::user(), io);
}

int history(const QStringList &arguments, CliContext &io)
{
    if (arguments.isEmpty())
        return usage(io);
    const QString sub = arguments.first();
    // Each subcommand gets its own copy of the remaining words and removes options from it as it
    // parses.
    const QStringList args = arguments.mid(1);
    if (sub == u"import")
        return importCommand(args, io);
    if (sub == u"import-pair")
        return importPairCommand(args, io);
    if (sub == u"list")
        return listCommand(args, io);
    if (sub == u"show")
        return showCommand(args, io);
    if (sub == u"changes")
        return changesCommand(args, io);
    if (sub == u"trend")
        return trendCommand(args, io);
    if (sub == u"status")
        return statusCommand(args, io);
    if (sub == u"fleet")
        return fleetCommand(args, io);
    if (sub == u"baseline")
        return baselineCommand(args, io);
    return usage(io);
}

// A namespace-scope object, so it is constructed during static initialisation, before main runs;
// it carries the command's name, one-line summary, help text and entry point.
const CliCommands::Registration kHistory(QStringLiteral("history"),
                                         QStringLiteral("the valve history: import files, list events, audit trail, trends, fleet"),
                                         kUsage, history);
} // namespace
