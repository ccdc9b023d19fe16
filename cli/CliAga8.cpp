// SPDX-License-Identifier: GPL-2.0-or-later
// "aga8": gas compressibility factor Z of a composition, one value or the device's whole table.
#include "CliCommands.h"
#include "CliConnection.h"
#include "CliHistoryRecording.h"

#include "fluids/core/Aga8Download.h"
#include "fluids/core/TqnAGA8.h"

#include <QLocale>

#include <cmath>

namespace {

// The text ends at "Components: ", and registration appends the caption list and ".\n".
const QString kUsage = QStringLiteral(
    "Usage: pellorin-cli aga8 --mole-percent \"NAME=VALUE,...\" (--z TEMP_F PRESSURE_PSI | --table |\n"
    "                         --download [connection options])\n"
    "Computes the compressibility factor Z by the AGA8 detail characterization method.\n"
    "  --mole-percent LIST  the gas composition in mole percent, for example\n"
    "                       \"Methane=96.5,Ethane=1.8,Nitrogen=0.3,Carbon dioxide=0.6\";\n"
    "                       components not named are 0; the values are normalised to 100\n"
    "  --z TEMP_F PRESSURE_PSI  prints Z at that temperature (degF) and pressure (psi, absolute)\n"
    "  --table              prints the device's Z table: 49 rows (-200 to 760 degF by 20), each of\n"
    "                       21 tab-separated values (0 to 5000 psi by 250; the first column is\n"
    "                       computed at 10 psi)\n"
    "  --download           switches the device's AGA8 calculation off (AGA8_ENABLE = 0), writes\n"
    "                       the Z table into the device at --address (row by row through\n"
    "                       AGA8ARRAY_1 and AGA8_TBLINDEX, progress on standard error), then\n"
    "                       switches the calculation on (AGA8_ENABLE = 1). A download that fails\n"
    "                       or is stopped (Ctrl+C, SIGTERM, SIGHUP: status 128 + the signal's\n"
    "                       number) leaves the calculation off and says so; status 3 when the\n"
    "                       device stopped answering, else 1.\n"
    "                       The composition is not written; only the table and the switch are.\n"
    "Components: ");

// The same caption list serves both the help text and the unknown-component error.
QString componentList() { return TqnAGA8::screenCaptions().join(QStringLiteral(", ")); }

// Status 2 is the usage status; aga8 also returns 2 when the calculator rejects a composition.
int usageError(CliContext &io, const QString &message)
{
    io.err << "pellorin-cli: aga8: " << message << "\n";
    return 2;
}

bool parseNumber(const QString &text, double &value)
{
    bool ok = false;
    value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value);
}

// "Name=value,Name=value" -> mole percent in screen order. Names are the screen captions,
// matched without regard to case. Answers an error text, empty on success.
QString parseComposition(const QString &text, TqnAGA8::Composition &percent)
{
    // The array is cleared first, so components not named stay 0 and a failed parse leaves no
    // stale values.
    percent.fill(0.0);
    const QStringList &captions = TqnAGA8::screenCaptions();
    std::array<bool, TqnAGA8::kComponentCount> seen{};
    const QStringList items = text.split(QLatin1Char(','));
    for (const QString &item : items) {
        // The split is at the first '='. "Methane=1=2" gives the value "1=2", which fails to
        // parse.
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq < 0)
            return QStringLiteral("\"%1\" is not NAME=VALUE").arg(item.trimmed());
        const QString name = item.left(eq).trimmed();
        int index = -1;
        // Names are trimmed and compared with every caption, case ignored: "methane" matches
        // "Methane".
        for (int i = 0; i < captions.size(); ++i) {
            if (captions[i].compare(name, Qt::CaseInsensitive) == 0)
                index = i;
        }
        if (index < 0)
            return QStringLiteral("unknown component \"%1\" (components: %2)").arg(name, componentList());
        // The seen flags reject a component given twice instead of letting the second value
        // replace the first.
        if (seen[index])
            return QStringLiteral("%1 is given twice").arg(captions[index]);
        seen[index] = true;
        double value = 0;
        // Zero is allowed and negative values are rejected, so the sum can only fail to be
        // positive when every value is 0.
        if (!parseNumber(item.mid(eq + 1), value) || value < 0)
            return QStringLiteral("the amount of %1 must be a number of 0 or more, not \"%2\"")
                .arg(captions[index], item.mid(eq + 1).trimmed());
        percent[index] = value;
    }
    double sum = 0;
    for (double v : percent)
        sum += v;
    // Example: "Methane=0" sums to 0 and is refused here rather than later by the calculator.
    if (!(sum > 0))
        return QStringLiteral("the composition sums to 0 mole percent; give at least one component an amount above 0");
    return QString();
}

// Prints the shortest text that reads back as the same double.
QString number(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

int downloadTable(const TqnAGA8 &calculator, const CliConnectionOptions &options, CliContext &io)
{
    CliSession session(options, io);
    if (!session.open())
        return 1;
    if (const int rc = session.identify(options.address); rc != 0)
        return rc;
    const TqnDeviceCfg &live = session.live();
    // All three registers are checked before anything is written, so a device without the table is
    // left untouched.
    for (const QString &name : {Aga8Download::bufferRegister(), Aga8Download::indexRegister(), QStringLiteral("AGA8_ENABLE")}) {
        if (live.FindRegister(name) < 0) {
            cliError(io, QStringLiteral("aga8: %1 %2 has no AGA8 table (no register %3)").arg(live.Model, live.Version, name));
            return 1;
        }
    }
    // This is the last signal check before AGA8_ENABLE is switched off.
    if (CliSession::signalCaught())
        return session.stopped(QStringLiteral("aga8"), QStringLiteral("nothing was written"));
    // The first callback prints each row as it is written. The second lets the download stop when
    // a signal has been caught.
    const Aga8Download::Outcome outcome = Aga8Download::switchOn(
        calculator.zTable(),
        [&io](int rows) {
            io.err << "row " << rows << " of " << TqnAGA8::kTableRows << "\n";
            io.err.flush();
        },
        [] { return CliSession::signalCaught() != 0; });
    // With a signal, the message depends on whether the switch was already turned off. Otherwise
    // the status is 3 when the last failure was silence, else 1.
    if (!outcome.ok()) {
        const bool silent = session.lastFailureWasSilence();
        QString reason = session.failureReason();
        if (CliSession::signalCaught()) {
            if (!outcome.switchedOff)
                return session.stopped(QStringLiteral("aga8"), QStringLiteral("nothing was written"));
            return session.stopped(QStringLiteral("aga8"),
                                   QStringLiteral("AGA8_ENABLE stays 0 (off): the device holds %1 of %2 rows of the new table; "
                                                  "download it again to switch AGA8 on").arg(outcome.rowsWritten).arg(TqnAGA8::kTableRows));
        }
        // The copy carries the session's reason into failureMessage without altering outcome.
        Aga8Download::Outcome told = outcome;
        if (!reason.isEmpty())
            told.reason += QStringLiteral(" (") + reason + u')';
        // Blank lines and line breaks are folded into spaces, so the error stays on one line.
        cliError(io, QStringLiteral("aga8: ") + Aga8Download::failureMessage(told).replace(QStringLiteral("\n\n"), QStringLiteral(" ")).replace(u'\n', u' '));
        return silent ? 3 : 1;
    }
    io.out << "Downloaded " << TqnAGA8::kTableRows << " rows to " << live.Model << " " << live.TagName
           << " at address " << options.address << "; AGA8 on\n";
    // The history records only the switch: AGA8_ENABLE set to 1.
    cliRecordChanges(io, QString::fromLatin1(HistoryEvent::kAga8), live, {{live.FindRegister(QStringLiteral("AGA8_ENABLE")), QStringLiteral("AGA8_ENABLE"), QString(), QStringLiteral("1"), false}},
                     QStringLiteral("AGA8 table of %1 rows downloaded; AGA8 on").arg(TqnAGA8::kTableRows));
    return 0;
}

int aga8(const QStringList &arguments, CliContext &io)
{
    QStringList args = arguments;
    CliConnectionOptions connection;
    // --download is taken out first. Connection options are parsed only then; without --download
    // they fall through as unknown options.
    const bool wantDownload = args.contains(QStringLiteral("--download"));
    if (wantDownload) {
        args.removeAll(QStringLiteral("--download"));
        QString error;
        const TqnPellorin context;
        if (!connection.parse(args, context, error))
            return usageError(io, error);
    }
    QString compositionText;
    bool haveComposition = false, wantTable = false, wantZ = false;
    double temperatureF = 0, pressurePsi = 0;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QStringLiteral("--mole-percent")) {
            if (i + 1 >= args.size())
                return usageError(io, QStringLiteral("--mole-percent needs a list of NAME=VALUE"));
            if (haveComposition)
                return usageError(io, QStringLiteral("--mole-percent is given twice"));
            // The pre-increment consumes the list, so the loop goes on after it.
            compositionText = args[++i];
            haveComposition = true;
        } else if (a == QStringLiteral("--z")) {
            if (i + 2 >= args.size())
                return usageError(io, QStringLiteral("--z needs a temperature (degF) and a pressure (psi)"));
            // The strict comparison rejects absolute zero itself, -459.67 degF, as well as
            // anything below it.
            if (!parseNumber(args[i + 1], temperatureF) || !(temperatureF > -459.67))
                return usageError(io, QStringLiteral("the temperature must be a number above -459.67 degF, not \"%1\"")
                                          .arg(args[i + 1]));
            if (!parseNumber(args[i + 2], pressurePsi) || pressurePsi < 0)
                return usageError(io, QStringLiteral("the pressure must be a number of 0 psi or more, not \"%1\"")
                                          .arg(args[i + 2]));
            // Skips the two numbers just parsed.
            i += 2;
            wantZ = true;
        } else if (a == QStringLiteral("--table")) {
            wantTable = true;
        } else {
            return usageError(io, QStringLiteral("unknown option \"%1\" (try --help)").arg(a));
        }
    }
    if (!haveComposition)
        return usageError(io, QStringLiteral("--mole-percent is required"));
    // Exactly one mode must be chosen; counting the booleans covers none given and more than one
    // given.
    if (int(wantZ) + int(wantTable) + int(wantDownload) != 1)
        return usageError(io, QStringLiteral("give either --z TEMP_F PRESSURE_PSI, --table or --download"));

    TqnAGA8::Composition percent;
    const QString error = parseComposition(compositionText, percent);
    if (!error.isEmpty())
        return usageError(io, error);
    double sum = 0;
    for (double v : percent)
        sum += v;
    // Example: 96.5 + 1.8 + 0.3 + 0.6 = 99.2, more than 0.1 away from 100, so the note is printed.
    if (std::fabs(sum - 100.0) > 0.1)
        io.err << "pellorin-cli: aga8: note: the composition sums to " << QString::number(sum, 'g', 10)
               << " mole percent; it was normalised to 100\n";

    TqnAGA8 calculator;
    if (wantDownload) {
        if (!calculator.SetComposition(TqnAGA8::compositionFromScreenPercent(percent))) {
            io.err << "pellorin-cli: aga8: " << calculator.lastError() << "\n";
            return 2;
        }
        return downloadTable(calculator, connection, io);
    }
    if (wantTable) {
        // SetComposition builds the table.
        if (!calculator.SetComposition(TqnAGA8::compositionFromScreenPercent(percent))) {
            io.err << "pellorin-cli: aga8: " << calculator.lastError() << "\n";
            return 2;
        }
        // Each row becomes one output line of tab-separated values in the shortest form.
        for (const auto &row : calculator.zTable()) {
            QStringList cells;
            for (double z : row)
                cells << number(z);
            io.out << cells.join(QLatin1Char('\t')) << "\n";
        }
        return 0;
    }

    // One value: characterize only, no table needed.
    if (!calculator.setCompositionWithoutTable(TqnAGA8::compositionFromScreenPercent(percent))) {
        io.err << "pellorin-cli: aga8: " << calculator.lastError() << "\n";
        return 2;
    }
    // The status notes below are warnings only; a finite Z is still printed after them.
    const double z = calculator.zAt(temperatureF, pressurePsi);
    if (calculator.status() == TqnAGA8::ssNoBracket)
        io.err << "pellorin-cli: aga8: note: the density search found no bracket; Z is of the last trial density\n";
    else if (calculator.status() == TqnAGA8::ssPressureFell)
        io.err << "pellorin-cli: aga8: note: this state lies in the two-phase region, where the AGA8 "
                  "equation does not describe the fluid; Z is of the next denser root of the equation\n";
    // A non-finite Z prints nothing to standard output and returns 1.
    if (!std::isfinite(z)) {
        io.err << "pellorin-cli: aga8: no compressibility factor at this state\n";
        return 1;
    }
    io.out << number(z) << "\n";
    return 0;
}

const CliCommands::Registration kAga8(QStringLiteral("aga8"),
                                      QStringLiteral("gas compressibility factor Z (AGA8 detail method): one value or the Z table"),
                                      kUsage + componentList() + QStringLiteral(".\n") + CliConnectionOptions::helpText(), aga8);

} // namespace
