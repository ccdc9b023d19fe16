// SPDX-License-Identifier: GPL-2.0-or-later
// The export of one signature or log file: the file is loaded and its table built (signature
// columns for ".ana" files, log columns for ".lgr" and ".evt"), ready for the text or workbook
// writer. The kind follows the file's extension; a file with another extension follows the
// file type chosen in the dialog (1 signatures, 2 logs, 3 event logs).
#pragma once

#include "diagnostics/core/TExportList.h"

#include <QString>

class AnalysisExport
{
public:
    /// The open-dialog filter of both exports.
    static QString fileFilter();
    /// True when the file is exported with the log columns.
    static bool isLog(const QString &path, int filterIndex);
    /// Loads the file and fills `table`; false with the load's notices in `error`.
    static bool buildTable(const QString &path, int filterIndex, TExportList &table, QString *error = nullptr);
};
