// SPDX-License-Identifier: GPL-2.0-or-later
// A numeric box of the configuration screens: shows its value in the user's number format,
// takes only numbers within its limits, and reports a new value when the user leaves it. A text
// that is not a number within the limits is refused: the box beeps and shows its old value.
#pragma once

#include <QLineEdit>

class NumberField : public QLineEdit
{
    Q_OBJECT
public:
    NumberField(double minimum, double maximum, QWidget *parent = nullptr);

    double value() const { return m_value; }
    /// Shows the value (no valueCommitted).
    void setValue(double value);
    void setLimits(double minimum, double maximum);
    /// The value is a single-precision register: it is shown with the digits a float holds
    /// (3208.2, not 3208.19995117188), and a text that reads back to the same float is no change.
    void setSinglePrecision(bool single) { m_single = single; setValue(m_value); }
    /// Limits from a register's range text "low to high" (none when it has no two numbers).
    void setLimitsFromRange(const QString &range);

signals:
    /// The user left the box with a new, valid value.
    void valueCommitted(double value);

protected:
    void focusOutEvent(QFocusEvent *e) override;

private:
    void commit();

    double m_value = 0;
    bool m_single = false;
    double m_minimum;
    double m_maximum;
};
