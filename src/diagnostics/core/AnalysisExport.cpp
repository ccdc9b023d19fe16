// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/core/AnalysisExport.h"

#include "diagnostics/core/ExportTables.h"
#include "foundation/TqnLog.h"
#include "foundation/TqnSignature.h"

#include <QFileInfo>

QString AnalysisExport::fileFilter()
{
    // Each description is followed by its pattern, separated by "|". The filters' order gives the
    // dialog's indexes 1 to 3 that isLog tests.
    return QStringLiteral("Signature files|*.ana|Log files|*.lgr|Travel events|*.evt");
}

bool AnalysisExport::isLog(const QString &path, int filterIndex)
{
    // The extension is lowercased, so "RUN.LGR" counts as a log. Only an unknown extension falls
    // back to the filter: "run.dat" is a log with index 2 or 3 and a signature otherwise.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("ana"))
        return false;
    if (suffix == QLatin1String("lgr") || suffix == QLatin1String("evt"))
        return true;
    return filterIndex == 2 || filterIndex == 3;
}

// On a load failure `table` is left unchanged and the trimmed notices go to `error` when it is
// given.
bool AnalysisExport::buildTable(const QString &path, int filterIndex, TExportList &table, QString *error)
{
    if (isLog(path, filterIndex)) {
        TqnLog log;
        if (!log.LoadFromFile(path)) {
            if (error)
                *error = log.lastError().trimmed();
            return false;
        }
        table.setLines(ExportTables::logLines(log));
        return true;
    }
    TqnSignature signature;
    if (!signature.LoadFromFile(path)) {
        if (error)
            *error = signature.lastError().trimmed();
        return false;
    }
    table.setLines(ExportTables::signatureLines(signature));
    return true;
}
