// SPDX-License-Identifier: GPL-2.0-or-later
// "convert", "dump" and "export": signature, log and event files for users' scripts.
#include "CliCommands.h"
#include "CliText.h"

#include "diagnostics/core/ExportTables.h"
#include "diagnostics/core/ExportWriter.h"
#include "diagnostics/core/SignatureImport.h"
#include "diagnostics/core/StepResponseMetrics.h"
#include "diagnostics/core/TExportList.h"
#include "foundation/TqnLog.h"
#include "foundation/TqnPellorin.h"
#include "foundation/TqnSignature.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The kind is chosen by suffix alone, ignoring case: "RUN.LGR" is a log, while .ana, .sig and any
// unknown suffix are treated as signatures.
bool isLogFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("lgr") || suffix == QLatin1String("evt");
}

// One line per failure: the notices of a failed load or save (one per line) are joined on it.
void printError(CliContext &io, const QString &text)
{
    // Newlines inside multi-line notices become spaces, so each failure stays on one error line.
    io.err << "pellorin-cli: " << QString(text).replace(u'\n', u' ') << "\n";
}

int usage(CliContext &io, const QString &text)
{
    // Answers 2, the bad-usage status.
    io.err << "pellorin-cli: usage: " << text << "\n";
    return 2;
}

// A name that is no readable file gets one clear line instead of an empty header dump.
bool checkReadable(const QString &path, CliContext &io)
{
    // Rejects directories and unreadable files before any loader runs.
    const QFileInfo info(path);
    if (info.isFile() && info.isReadable())
        return true;
    io.err << "pellorin-cli: " << path << ": no such readable file\n";
    return false;
}

bool loadSignature(TqnSignature &signature, const QString &path, CliContext &io)
{
    const TqnPellorin context;
    // Set before loading, because reading an old .sig completes balance and thrust with the
    // actuator area from Actsizes.txt in the program folder.
    signature.ActsizesPath = context.ProgramFolder + QStringLiteral("Actsizes.txt");
    if (signature.LoadFromFile(path))
        return true;
    // Prefixes the notice with the file name. Callers rely on this line already being printed and
    // only answer 1.
    printError(io, path + QStringLiteral(": ") + signature.lastError());
    return false;
}

int convert(const QStringList &args, CliContext &io)
{
    QStringList files = args;
    // removeAll drops every --force, wherever it stands, so a repeated flag is harmless.
    const bool force = files.removeAll(QStringLiteral("--force")) > 0;
    // Exactly one file must remain, and a leftover "--" option is bad usage.
    if (files.size() != 1 || files.first().startsWith(QLatin1String("--")))
        return usage(io, QStringLiteral("pellorin-cli convert FILE.sig [--force]"));
    const QString source = files.first();
    if (!checkReadable(source, io))
        return 1;
    TqnSignature signature;
    if (!loadSignature(signature, source, io))
        return 1;
    // The analysis program's rule: the same folder and the whole base name, ".ana" for the last
    // extension; an existing file is replaced only when asked to.
    const QString target = SignatureImport::targetPath(source);
    // Refuses before saving, so an existing file is left untouched without --force.
    if (QFileInfo::exists(target) && !force) {
        io.err << "pellorin-cli: " << target << " already exists; give --force to replace it\n";
        return 1;
    }
    if (!signature.SaveToFile(target)) {
        printError(io, signature.lastError());
        return 1;
    }
    io.out << "Wrote " << target << " (" << signature.Count() << " points)\n";
    return 0;
}

QString number(float v)
{
    // Nine significant digits are enough to tell any two floats apart, so the reserved value
    // prints without loss.
    return QString::number(static_cast<double>(v), 'g', 9);
}

int dump(const QStringList &args, CliContext &io)
{
    // dump takes exactly one file and no options.
    if (args.size() != 1)
        return usage(io, QStringLiteral("pellorin-cli dump FILE"));
    const QString path = args.first();
    if (!checkReadable(path, io))
        return 1;
    if (isLogFile(path)) {
        TqnLog log;
        // A failed load does not stop the dump: the header and records read so far are printed
        // first, then the error, with status 1.
        const bool ok = log.LoadFromFile(path);
        io.out << "Description: " << CliText::field(log.Description()) << "\n"
               << "Version: " << CliText::field(log.VersionText()) << "\n"
               << "Tag: " << CliText::field(log.Tag()) << "\n"
               << "Day-first timestamps: " << (log.EuroTime() ? "yes" : "no") << "\n";
        // The labels are indexed by the same 0 to 5 that the cast turns into UnitField, so their
        // order must follow that enum's.
        const char *units[] = {"Liquid flow", "Gas flow", "Process pressure", "Process temperature",
                               "Actuator pressure", "Atmospheric pressure"};
        for (int u = 0; u < 6; ++u)
            io.out << "Unit " << units[u] << ": " << CliText::field(log.UnitText(static_cast<TqnLog::UnitField>(u))) << "\n";
        io.out << "Reserved: " << CliText::field(log.ReservedTextA()) << " | " << CliText::field(log.ReservedTextB()) << " | "
               << number(log.ReservedFloat()) << "\n";
        for (int s = 0; s < TqnLog::kValveSlots; ++s)
            io.out << "Valve data " << s << ": " << CliText::field(log.ValveData(s)) << "\n";
        // "announced" is the count the header claims and "read" is the count actually loaded; they
        // differ for a truncated file.
        io.out << "Gains: " << log.GainBasic() << " " << log.GainStatic() << " " << log.GainError() << " "
               << log.NullOffset() << "\n"
               << "Event rate: " << log.EventRate() << "\n"
               << "Records: " << log.RecordCount() << " announced, " << log.Count() << " read\n";
        // The same record lines that export writes.
        for (const QString &line : ExportTables::logLines(log))
            io.out << line << "\n";
        if (!ok) {
            printError(io, path + QStringLiteral(": ") + log.lastError());
            return 1;
        }
        return 0;
    }
    TqnSignature signature;
    // On failure loadSignature has already printed the error, so here the error line comes before
    // the dump, and the status is settled at the end.
    const bool ok = loadSignature(signature, path, io);
    io.out << "Description: " << CliText::field(signature.Description()) << "\n"
           << "Test type: " << CliText::field(signature.TestTypeCode()) << "\n"
           << "Version: " << CliText::field(signature.VersionText()) << "\n"
           << "Saved: " << TqnSignature::DateOfDayNumber(signature.SaveDate()).toString(Qt::ISODate) << "\n"
           << "Tag: " << CliText::field(signature.Tag()) << "\n"
           << "Flags: kind " << signature.TestKind() << ", air to close " << (signature.AirToClose() ? "yes" : "no")
           << ", gas flow " << (signature.GasFlow() ? "yes" : "no") << "\n";
    const char *units[] = {"Liquid flow", "Gas flow", "Process pressure", "Process temperature",
                           "Actuator pressure", "Atmospheric pressure"};
    for (int u = 0; u < 6; ++u)
        io.out << "Unit " << units[u] << ": " << CliText::field(signature.UnitText(static_cast<TqnSignature::UnitField>(u))) << "\n";
    io.out << "Reserved: " << CliText::field(signature.ReservedTextA()) << " | " << CliText::field(signature.ReservedTextB()) << " | "
           << number(signature.ReservedFloat()) << "\n";
    for (int s = 0; s < TqnSignature::kValveSlots; ++s)
        io.out << "Valve data " << s << ": " << CliText::field(signature.ValveData(s)) << "\n";
    io.out << "Gains: " << signature.GainBasic() << " " << signature.GainStatic() << " " << signature.GainError()
           << " " << signature.NullOffset() << "\n"
           << "Points: " << signature.PointCount() << " announced, " << signature.Count() << " read\n"
           << "Acc\tTime\tPort1\tPort2\tCmd\tPos\tTemp\tP1\tP2\tFlowQ\tFlowW\tAux\tBalance\tThrust\n";
    for (const TSignaturePoint &point : signature.Points()) {
        for (int v = 0; v < TSignaturePoint::kValues; ++v)
            io.out << (v ? "\t" : "") << ExportTables::formatValue(point.Values[v]);
        io.out << "\n";
    }
    return ok ? 0 : 1;
}

int exportFile(const QStringList &args, CliContext &io)
{
    // Exactly three arguments in a fixed order: FILE, then the format flag, then the output path.
    if (args.size() != 3 || (args[1] != QLatin1String("--text") && args[1] != QLatin1String("--xlsx")))
        return usage(io, QStringLiteral("pellorin-cli export FILE --text OUT.txt | --xlsx OUT.xlsx"));
    const QString path = args[0];
    const QString out = args[2];
    if (!checkReadable(path, io))
        return 1;
    const bool log = isLogFile(path);
    QStringList lines;
    QList<QStringList> figures; // a signature's response figures: the workbook's second sheet
    if (log) {
        TqnLog file;
        // Unlike dump, export writes nothing from a file that loaded only in part.
        if (!file.LoadFromFile(path)) {
            printError(io, path + QStringLiteral(": ") + file.lastError());
            return 1;
        }
        lines = ExportTables::logLines(file);
    } else {
        TqnSignature file;
        if (!loadSignature(file, path, io))
            return 1;
        lines = ExportTables::signatureLines(file);
        // Response figures are computed only for a signature with points; otherwise the workbook
        // gets an empty figure list.
        if (file.Count() > 0)
            figures = StepResponseMetrics::table(file);
    }
    TExportList table;
    table.setLines(lines);
    QString error;
    // The text writer does not use the response figures; only the workbook takes them, along with
    // a title chosen by the file kind.
    const ExportWriter::Result result = args[1] == QLatin1String("--text")
                                            ? ExportWriter::writeText(table, out, &error)
                                            : ExportWriter::writeXlsx(table, out, ExportTables::title(log), &error,
                                                                      figures, QStringLiteral("Response Figures"));
    // Any result other than Written is a failure, reported with the writer's own error text after
    // the output name.
    if (result != ExportWriter::Written) {
        printError(io, out + QStringLiteral(": ") + error);
        return 1;
    }
    // The row count is that of the table that was written.
    io.out << "Wrote " << out << " (" << table.RowCount() << " rows)\n";
    return 0;
}

// convert, dump and export are registered the same way as the device commands: a name, a summary,
// a help text and a function.
const CliCommands::Registration kConvert(
    QStringLiteral("convert"), QStringLiteral("convert an old .sig signature file to .ana"),
    QStringLiteral("Usage: pellorin-cli convert FILE.sig [--force]\n"
                   "Reads the old signature file (completing balance and thrust with the actuator area of\n"
                   "Actsizes.txt) and writes a version 3 .ana file beside it, named as the analysis program's\n"
                   "import names it: the whole file name with its last extension replaced by \".ana\"\n"
                   "(\"run.v2.sig\" -> \"run.v2.ana\"). An existing .ana file of that name is replaced only\n"
                   "with --force; without it the command stops with exit status 1."),
    convert);
const CliCommands::Registration kDump(
    QStringLiteral("dump"), QStringLiteral("print the header and the points or records of a data file"),
    QStringLiteral("Usage: pellorin-cli dump FILE\n"
                   "FILE is a signature (.ana, .sig), data log (.lgr) or event log (.evt). Prints the header\n"
                   "fields, then one TAB-separated line per point or record. Exit status 1 when the file\n"
                   "could not be read completely (what was read is still printed)."),
    dump);
const CliCommands::Registration kExport(
    QStringLiteral("export"), QStringLiteral("export a signature or log to a text or .xlsx file"),
    QStringLiteral("Usage: pellorin-cli export FILE --text OUT.txt\n"
                   "       pellorin-cli export FILE --xlsx OUT.xlsx\n"
                   "Writes the export table of the signature (.ana, .sig) or log (.lgr, .evt): a header line\n"
                   "and one line per point or record, values with four decimals; a signature's workbook also\n"
                   "gets a second sheet \"Response Figures\" (see \"analyse\"). Nothing is written for a\n"
                   "file without points or records (exit status 1)."),
    exportFile);
} // namespace
