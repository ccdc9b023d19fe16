// SPDX-License-Identifier: GPL-2.0-or-later
// Value texts of configuration tables: locale-independent, "." as the decimal point, a float
// register's value as the shortest text that reads back to the same single-precision value
// (ValueText::fromSingle), so a table written on one workstation reads back the same on any
// other and every single-precision value survives the trip unchanged.
//
// Whether two texts of a row hold the same value is decided here for the whole program (the
// compare window and command, the retrieval's changed rows, the item screens' change marks):
// by the row's type letter, floats ("F") by value in single precision ("25.3" and
// "25.2999992370605" are the same), whole numbers ("I", "W", "P") as integers ("7" and " 07"),
// texts and anything that does not read as its type as trimmed text.
#pragma once

#include <QString>

namespace ConfigValueText {
/// A float register's value as a table stores it, taken in single precision ("0.1", "1500",
/// "-2.5E-006").
QString fromFloat(double value);
/// Whether two value texts of a row of type code `typeCode` hold the same value (see above).
bool sameValue(const QString &typeCode, const QString &a, const QString &b);
/// A float from table text: "." as decimal point first, then the workstation's own format (a
/// table written by hand on a decimal-comma workstation); `ok` false and 0 when neither reads.
double toFloat(const QString &text, bool *ok = nullptr);
/// A whole number from table text; `ok` false and 0 when it is not one.
int toInt(const QString &text, bool *ok = nullptr);
} // namespace ConfigValueText
