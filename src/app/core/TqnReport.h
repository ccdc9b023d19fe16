// SPDX-License-Identifier: GPL-2.0-or-later
// The report source of a print run over a configuration table: it walks the table row by row
// (register contents) or fetches registers by name (configuration report) and gives each
// register's display address, number, access text, description, label, value text (coded
// registers as words) and units. ConfigurationReport() and RegisterContents() lay the two
// printed reports out as documents for ReportPainter.
#pragma once

#include "app/core/ReportDocument.h"

#include <QHash>
#include <QString>

class TqnDeviceDef;

class TqnReport
{
public:
    /// A source over `table`, which must outlive it. The model decides the model-only sections
    /// and the tag register ("Nemorak 3" or any other).
    TqnReport(TqnDeviceDef &table, const QString &model);

    // --- the current register -------------------------------------------------------------
    int Address = 0;     ///< display reference number
    int Number = 0;      ///< register number
    QString Access;      ///< first two characters of the type code
    QString Description;
    QString Label;       ///< the register name when the label file has no label for it
    QString Value;       ///< value text; coded registers as their words
    QString Units;
    bool IsNumeric = false;

    // --- walking the table (register contents) -----------------------------------------------
    void First();
    void Next();
    bool Eof() const { return m_eof; }
    int Row() const { return m_row; }

    /// Makes the register of `name` current; false (nothing changes) when the table lacks it.
    bool FetchByName(const QString &name);

    /// The tag printed on the register contents: register 1266 for "Nemorak 3", 616 otherwise.
    QString TagText() const;
    /// Where the virtual map pointer `stored` points, as the Virtual Registers screen shows it:
    /// `base` (40001 integer, 70001 float) plus the stored number read as an unsigned 16-bit
    /// value (for models other than "Nemorak II" and "Nemorak 3" a number above 115 counts as
    /// 0), or "-1" for a pointer that holds -1 (no register) on those two models.
    QString PointerTarget(const QString &stored, int base) const;

    ReportDocument ConfigurationReport();
    ReportDocument RegisterContents();

    /// Value text formatted for the report: "%d", "%1.2f", "%1.4f", "%1.7e" or "" (text as it
    /// stands). Text that is not a number is printed unchanged.
    static QString FormatValue(const QString &text, const QString &format);
    /// A float register's value text as the shortest text of its single-precision value
    /// ("0.05"); a text that is no number as it is.
    static QString SingleText(const QString &text);

private:
    void loadRow(int row);
    void warnAboutLabels(ReportDocument &doc) const;

    TqnDeviceDef &m_table;
    QString m_model;
    int m_row = 0;
    bool m_eof = true;
    /// Rows of the unit registers met in this walk (each looked up once, not once per register).
    QHash<QString, int> m_unitRows;
};
