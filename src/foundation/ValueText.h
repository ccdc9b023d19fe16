// SPDX-License-Identifier: GPL-2.0-or-later
// Value texts the program stores: register objects' texts, configuration tables, definition
// ranges and every file. They are the same on every workstation: "." as decimal point, no
// thousands separators, and floats in the general format with 15 significant digits. Reading
// also takes the older form that decimal-comma workstations wrote ("12,5"), so a configuration
// saved there opens unchanged anywhere.
//
// Only what a screen shows follows the user's locale: forDisplay() turns a stored text into
// the locale's form.
#pragma once

#include <QLocale>
#include <QString>

class ValueText
{
public:
    /// Significant digits of a stored float.
    static constexpr int kDigits = 15;

    /// The stored text of a value: general format, 15 significant digits, "." ("0.00001",
    /// "123456.78125", "1E-006").
    static QString fromDouble(double value);
    /// Reads a stored text: "." as decimal point, or the older form with one "," in its place.
    /// False, `value` unchanged, when the text is neither.
    static bool toDouble(const QString &text, double &value);
    /// A stored number in the locale's form: "." becomes the decimal point and "," the group
    /// separator of `locale` ("1234.5" is "1234,5" under a decimal-comma locale).
    static QString forDisplay(const QString &text, const QLocale &locale = QLocale());
};
