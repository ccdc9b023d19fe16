// SPDX-License-Identifier: GPL-2.0-or-later
// Filters and extension rules of the Files menu's dialogs. Filters are kept in the
// "Caption|*.ext|Caption|*.ext" form and converted for the platform's dialog.
#pragma once

#include <QString>
#include <QStringList>

namespace FileDialogRules {

QString newFilter();     ///< templates: ".stf" and ".ftf"
QString openFilter();    ///< ".kct", ".fdt", ".cct"
QString saveAsFilter();  ///< ".kct", ".fdt", ".ana", ".lgr", ".evt", any file
QString fluidTableFilter(); ///< ".fdt" (properties window)

/// "A|*.x|B|*.y" -> {"A (*.x)", "B (*.y)"}; a caption that already ends with the pattern in
/// brackets is kept as it is.
QStringList toNameFilters(const QString &filter);

/// Extension of the file chosen in the New dialog, as typed ("A.STF" -> ".STF").
QString newExtension(const QString &path);
/// Extension of the file chosen in the Open dialog, lower-cased ("A.KCT" -> ".kct").
QString openExtension(const QString &path);
/// Default extension of the Save As dialog for filter index 1..6: "kct", "fdt", "ana", "lgr",
/// "evt", "*"; any other index gives "kct".
QString saveAsDefaultSuffix(int filterIndex);
/// `FileExtension` for a Save As filter index: "." + the default extension.
QString saveAsFileExtension(int filterIndex);
/// The name a fluid table made from a template gets: the template's file part in lower case
/// cut before its first ".ftf", plus ".fdt", in the user folder ("C:\T\water.ftf" -> UserFolder
/// + "water.fdt").
QString fluidTableNameFromTemplate(const QString &templatePath, const QString &userFolder);

} // namespace FileDialogRules
