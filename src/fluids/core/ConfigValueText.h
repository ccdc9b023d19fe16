// SPDX-License-Identifier: GPL-2.0-or-later
// Value texts of registers in a configuration table (the configuration in memory, or the
// load-from and save-to tables), looked up by register name. Numbers are written in the
// locale-independent form of the tables ("." and up to 15 significant digits; a float register's
// value as the shortest text of its single-precision value) and read in that form first, in the
// workstation's own format second; anything else reads as 0.
#pragma once

#include <QString>

class TqnDeviceDef;

namespace ConfigValueText {
/// The value text of the register named `name`; empty when the table is null or lacks it.
QString text(const TqnDeviceDef *table, const QString &name);
/// The value as a number (0 when absent or unreadable).
double number(const TqnDeviceDef *table, const QString &name);
/// Stores a text; false when the table is null or lacks the register.
bool setText(TqnDeviceDef *table, const QString &name, const QString &value);
/// Stores a number as "." text (see above). A text that already holds the same value (for a
/// float register: the same single-precision value) is kept as it is.
bool setNumber(TqnDeviceDef *table, const QString &name, double value);
/// The table form of a number.
QString format(double value);
/// Reads a number in the table form, then in the workstation's form; false when neither.
bool parse(const QString &text, double &value);
} // namespace ConfigValueText
