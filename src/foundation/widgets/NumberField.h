// SPDX-License-Identifier: GPL-2.0-or-later
// A numeric box of the configuration screens: shows its value in its display format with the
// user's decimal separator, and takes a new value when the user leaves it (or presses Enter).
// A text that is not a number, not a whole number in an integer-only box, or outside the box's
// limits is refused: the box beeps and shows its old value. Leaving the box with the text it
// showed is no change, even where the format rounds the value.
#pragma once

#include <QLineEdit>

struct NumberFormat
{
    double minimum = 0;
    double maximum = 0;
    int decimals = -1;        ///< digits after the decimal point; -1: up to 15 significant digits
    bool integerOnly = false;
    bool scientific = false;  ///< "7.00000000E-005": `decimals` digits after the point, exponent of 3 digits
    /// A single-precision register: the general format shows the fewest digits that read back to
    /// the same float (3208.2, not 3208.19995117188), and a text that reads back to the same
    /// float is no change.
    bool single = false;

    /// "0.0" style: a fixed number of decimals.
    static NumberFormat fixed(double minimum, double maximum, int decimals) { return {minimum, maximum, decimals, false}; }
    /// Whole numbers only, shown without decimals.
    static NumberFormat integer(double minimum, double maximum) { return {minimum, maximum, 0, true}; }
    /// Any number, shown with up to 15 significant digits.
    static NumberFormat general(double minimum, double maximum) { return {minimum, maximum, -1, false}; }
    /// Scientific notation with a fixed number of decimals.
    static NumberFormat exponent(double minimum, double maximum, int decimals) { return {minimum, maximum, decimals, false, true}; }
};

class NumberField : public QLineEdit
{
    Q_OBJECT
public:
    /// A box for any number within the limits, shown with up to 15 significant digits.
    NumberField(double minimum, double maximum, QWidget *parent = nullptr);
    NumberField(const NumberFormat &format, QWidget *parent = nullptr);

    const NumberFormat &format() const { return m_format; }
    /// A new format; the value is shown in it.
    void setFormat(const NumberFormat &format);
    void setLimits(double minimum, double maximum);
    /// The value is a single-precision register (see NumberFormat::single).
    void setSinglePrecision(bool single);
    double value() const { return m_value; }
    /// Shows the value (no valueCommitted).
    void setValue(double value);
    /// The value's text in this box's display format and the user's locale.
    QString textOf(double value) const;

signals:
    /// The user left the box with a new, valid value.
    void valueCommitted(double value);

protected:
    void focusOutEvent(QFocusEvent *e) override;

private:
    void commit();

    NumberFormat m_format;
    double m_value = 0;
    QString m_shown;
};
