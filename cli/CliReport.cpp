// SPDX-License-Identifier: GPL-2.0-or-later
// "report": a configuration file's configuration report or register contents as a PDF file,
// painted by the same page painter as the configurator's preview and printer.
#include "CliCommands.h"

#include "app/core/ReportPainter.h"
#include "app/core/TqnReport.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/TqnPellorin.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>

namespace {
// Prints the one-line usage and gives status 2 for every bad-usage case.
int usage(CliContext &io)
{
    io.err << "pellorin-cli: usage: report FILE.kct|FILE.stf --config|--registers --pdf OUT.pdf [--paper a4|letter]"
              " (try --help)\n";
    return 2;
}

int runReport(const QStringList &arguments, CliContext &io)
{
    QStringList args = arguments;
    // removeAll accepts the flags anywhere and repeated; config == registers below rejects both or
    // neither.
    const bool config = args.removeAll(QStringLiteral("--config")) > 0;
    const bool registers = args.removeAll(QStringLiteral("--registers")) > 0;
    QString pdf;
    QString paper = QStringLiteral("a4");
    // Each valued option is taken with its value and both are removed, so only the file should
    // remain; only the first occurrence is taken, so a second --pdf stays in the list and fails
    // the size check.
    for (const QString &option : {QStringLiteral("--pdf"), QStringLiteral("--paper")}) {
        const qsizetype i = args.indexOf(option);
        if (i < 0)
            continue;
        if (i + 1 >= args.size())
            return usage(io);
        (option == u"--pdf" ? pdf : paper) = args.at(i + 1);
        args.remove(i, 2);
    }
    // Lower-cased so "A4" or "Letter" are accepted too.
    paper = paper.toLower();
    if (args.size() != 1 || config == registers || pdf.isEmpty() || (paper != u"a4" && paper != u"letter"))
        return usage(io);
    const QString path = args.first();
    if (!QFileInfo(path).isFile()) {
        io.err << "pellorin-cli: " << path << ": no such configuration file\n";
        return 1;
    }
    const TqnPellorin context;
    // The label file is looked up in the program folder, so the command needs the working folder
    // set as the help describes.
    TqnDeviceCfg table(context.ProgramFolder + QStringLiteral("LabelFile.TXT"));
    table.SetFolders(context.DefinitionsFolder, context.StandardTemplatesFolder);
    table.TableFile = path;
    // A result of 0 or less means the table did not load; without an error text the reason names
    // the definition file that was wanted, and simplified() folds line breaks into one line.
    if (table.LoadTable() <= 0) {
        const QString reason = !table.lastError().isEmpty() ? table.lastError()
                                                            : QStringLiteral("no device definition %1").arg(table.DefinitionFile);
        io.err << "pellorin-cli: " << path << ": cannot be loaded: " << reason.simplified() << "\n";
        return 1;
    }
    TqnReport report(table, table.Model);
    const ReportDocument doc = config ? report.ConfigurationReport() : report.RegisterContents();
    for (const QString &warning : doc.warnings)
        io.err << "pellorin-cli: warning: " << warning << "\n";
    // Portrait pages with zero margins in the layout.
    const QPageLayout layout(QPageSize(paper == u"letter" ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    int pages = 0;
    QString reason;
    if (!ReportPainter::WritePdf(pdf, doc, layout, &pages, &reason)) {
        io.err << "pellorin-cli: " << pdf << ": the report cannot be written: " << reason << "\n";
        return 1;
    }
    // For a single page the word is "page", otherwise "pages".
    io.out << doc.title << ": " << pages << (pages == 1 ? " page" : " pages") << " written to " << pdf << "\n";
    return 0;
}

const CliCommands::Registration kReport(
    QStringLiteral("report"), QStringLiteral("print a configuration file's report to a PDF file"),
    QStringLiteral("report FILE.kct|FILE.stf --config|--registers --pdf OUT.pdf [--paper a4|letter]\n"
                   "  --config     the configuration report: the main registers under headings, with labels,\n"
                   "               value words and units\n"
                   "  --registers  the register contents: every register of the table\n"
                   "  --paper      page size (default a4)\n"
                   "Run in the Bin folder of an installation (definitions and LabelFile.TXT). Exit 0 written,\n"
                   "1 unreadable file or PDF not written, 2 bad usage."),
    runReport);
} // namespace
