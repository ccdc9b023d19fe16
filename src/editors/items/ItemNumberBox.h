// SPDX-License-Identifier: GPL-2.0-or-later
// The numeric box of the item screens: shows its value in its display format with the user's
// decimal separator, and takes a new value when the user leaves it (or presses Enter). A text
// that is not a number, not a whole number in an integer-only box, or outside the box's limits
// is refused: a beep, and the old value stays.
//
// Bound to a register it shows and sets that register's value; unbound, the screen gives it its
// value with setValue() and handles valueCommitted.
#pragma once

#include "editors/items/ItemControl.h"

#include <QLineEdit>

struct NumberFormat
{
    double minimum = 0;
    double maximum = 0;
    int decimals = -1;        ///< digits after the decimal point; -1: up to 15 significant digits
    bool integerOnly = false;
    bool scientific = false;  ///< "7.00000000E-005": `decimals` digits after the point, exponent of 3 digits

    /// "0.0" style: a fixed number of decimals.
    static NumberFormat fixed(double minimum, double maximum, int decimals) { return {minimum, maximum, decimals, false}; }
    /// Whole numbers only, shown without decimals.
    static NumberFormat integer(double minimum, double maximum) { return {minimum, maximum, 0, true}; }
    /// Any number, shown with up to 15 significant digits.
    static NumberFormat general(double minimum, double maximum) { return {minimum, maximum, -1, false}; }
    /// Scientific notation with a fixed number of decimals.
    static NumberFormat exponent(double minimum, double maximum, int decimals) { return {minimum, maximum, decimals, false, true}; }
};

class ItemNumberBox : public QLineEdit, public ItemControl
{
    Q_OBJECT
public:
    ItemNumberBox(ItemRegister *reg, const NumberFormat &format, QWidget *parent = nullptr);

    const NumberFormat &format() const { return m_format; }
    void setFormat(const NumberFormat &format);
    double value() const { return m_value; }
    /// Shows a value (no valueCommitted).
    void setValue(double value);
    void showValue() override;
    /// The value's text in this box's display format and the user's locale.
    QString textOf(double value) const;

signals:
    /// The user left the box with a new value within its limits.
    void valueCommitted(double value);

protected:
    void focusOutEvent(QFocusEvent *e) override;

private:
    void commit();

    NumberFormat m_format;
    double m_value = 0;
    QString m_shown;
};
