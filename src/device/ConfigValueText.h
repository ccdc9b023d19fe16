// SPDX-License-Identifier: GPL-2.0-or-later
// Value texts of configuration tables: locale-independent, "." as the decimal point, floats in
// the 15-digit general format, so a table written on one workstation reads back the same on any
// other and every single-precision value survives the trip unchanged.
#pragma once

#include <QString>

namespace ConfigValueText {
/// A float value as a table stores it ("0.100000001490116", "1500", "-2.5E-006").
QString fromFloat(double value);
/// A float from table text: "." as decimal point first, then the workstation's own format (a
/// table written by hand on a decimal-comma workstation); `ok` false and 0 when neither reads.
double toFloat(const QString &text, bool *ok = nullptr);
/// A whole number from table text; `ok` false and 0 when it is not one.
int toInt(const QString &text, bool *ok = nullptr);
} // namespace ConfigValueText
