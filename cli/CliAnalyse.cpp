// SPDX-License-Identifier: GPL-2.0-or-later
// "analyse": the response figures of a signature as CSV, for users' scripts: one line per step
// of a step test (step size, dead time, T63, T86, overshoot, settling time), or the hysteresis
// and the dead band at each reversal of a ramp test.
#include "CliCommands.h"

#include "diagnostics/core/StepResponseMetrics.h"
#include "foundation/TqnPellorin.h"
#include "foundation/TqnSignature.h"

#include <QFileInfo>

namespace {
int analyse(const QStringList &args, CliContext &io)
{
    if (args.size() != 1) {
        io.err << "pellorin-cli: usage: pellorin-cli analyse FILE.ana\n";
        return 2;
    }
    const QString path = args.first();
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        io.err << "pellorin-cli: " << path << ": no such readable file\n";
        return 1;
    }
    TqnSignature signature;
    signature.ActsizesPath = TqnPellorin().ProgramFolder + QStringLiteral("Actsizes.txt");
    if (!signature.LoadFromFile(path)) {
        io.err << "pellorin-cli: " << path << ": " << QString(signature.lastError()).replace(u'\n', u' ') << "\n";
        return 1;
    }
    for (const QStringList &row : StepResponseMetrics::table(signature))
        io.out << row.join(u',') << "\n";
    return 0;
}

const CliCommands::Registration kAnalyse(
    QStringLiteral("analyse"), QStringLiteral("print the response figures of a signature as CSV"),
    QStringLiteral("Usage: pellorin-cli analyse FILE.ana\n"
                   "Step test: a heading line, then one line per step: step number, start time (s), command\n"
                   "before and after (%), step size (%), dead time, T63, T86 (s), overshoot (% of the position\n"
                   "change) and settling time (s). Ramp test: \"Figure,Value (%)\", the hysteresis between the\n"
                   "opening and closing curves and the dead band at each reversal of the command.\n"
                   "A figure that cannot be measured is left empty. See the maintainers' documentation of\n"
                   "the analysis program for the definitions."),
    analyse);
} // namespace
