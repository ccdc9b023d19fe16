// SPDX-License-Identifier: GPL-2.0-or-later
// The printed fluid table: "Fluids Table" with the current date and "Page n of m" on every page,
// the column heads, one line per grid row (the grid's own texts) and the footer "Printed by
// Pellorin XP", in Arial. One painter serves the printer, its preview and PDF files.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QPrinter;

class FluidTablePrinter
{
public:
    /// Paints the report; answers the number of pages (0 when the printer cannot be painted on).
    static int Print(QPrinter *printer, const QList<QStringList> &rows);
    /// The report as a PDF file; false when it cannot be written.
    static bool PrintToPdf(const QString &path, const QList<QStringList> &rows);
};
