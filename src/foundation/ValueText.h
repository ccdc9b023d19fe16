// SPDX-License-Identifier: GPL-2.0-or-later
// Value texts the program stores: register objects' texts, configuration tables, definition
// ranges and every file. They are the same on every workstation: "." as decimal point, no
// thousands separators, and numbers in the general format with at most 15 significant digits.
// Reading also takes the older form that decimal-comma workstations wrote ("12,5"), so a
// configuration saved there opens unchanged anywhere.
//
// A value of a single-precision register is written as the shortest such text that reads back
// to the same float: 25.3 typed and 25.3 read from the device are both "25.3" (not
// "25.2999992370605", the 15-digit text of the same float, which older files hold and which
// still reads back to it). Two texts of such a register stand for the same value when they
// read as the same float (sameSingle), whichever of the two forms they are in.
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
    /// The stored text of a single-precision value: the fewest significant digits (at most 9)
    /// that read back to the same float, in the general format ("25.3", "0.05", "100",
    /// "0.00001", "3.4E+038").
    static QString fromSingle(float value);
    /// Whether two stored texts read as the same single-precision value. False when either is
    /// not a number.
    static bool sameSingle(const QString &a, const QString &b);
    /// Reads a stored text: "." as decimal point, or the older form with one "," in its place.
    /// False, `value` unchanged, when the text is neither.
    static bool toDouble(const QString &text, double &value);
    /// A stored number in the locale's form: "." becomes the decimal point and "," the group
    /// separator of `locale` ("1234.5" is "1234,5" under a decimal-comma locale).
    static QString forDisplay(const QString &text, const QLocale &locale = QLocale());
};
