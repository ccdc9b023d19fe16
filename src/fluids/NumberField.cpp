// SPDX-License-Identifier: GPL-2.0-or-later
#include "fluids/NumberField.h"

#include "device/TqnDeviceDef.h"

#include <QApplication>
#include <QLocale>

#include <cmath>

NumberField::NumberField(double minimum, double maximum, QWidget *parent)
    : QLineEdit(parent), m_minimum(minimum), m_maximum(maximum)
{
    setAlignment(Qt::AlignRight);
    connect(this, &QLineEdit::returnPressed, this, &NumberField::commit);
    // At this point m_single is still false, so the initial 0 is formatted as a double.
    setValue(0);
}

void NumberField::setValue(double value)
{
    m_value = value;
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Non-finite values, and every value of a double box, fall through to 15 significant digits.
    if (m_single && std::isfinite(value)) {
        // The fewest digits that read back to the same float (at most 9 are ever needed).
        const float f = static_cast<float>(value);
        // The stored float of 3208.2 is 3208.19995117188; with 5 digits the text "3208.2" reads
        // back to the same float, so that text is shown.
        for (int digits = 1; digits <= 9; ++digits) {
            const QString text = locale.toString(static_cast<double>(f), 'g', digits);
            if (static_cast<float>(locale.toDouble(text)) == f) {
                setText(text);
                return;
            }
        }
    }
    // 15 significant digits, with 'g' dropping trailing zeros.
    setText(locale.toString(value, 'g', 15));
}

void NumberField::setLimits(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void NumberField::setLimitsFromRange(const QString &range)
{
    double low = 0, high = 0;
    // When the text cannot be parsed or low is not below high, setLimits is not called and the
    // previous limits stay.
    if (TqnDeviceDef::ParseRange(range, low, high) && low < high)
        setLimits(low, high);
}

void NumberField::focusOutEvent(QFocusEvent *e)
{
    // The value is committed before the base handler, so leaving the box is enough to report a new
    // value.
    commit();
    QLineEdit::focusOutEvent(e);
}

void NumberField::commit()
{
    bool ok = false;
    // The user's locale is tried first, then the C locale, so "1.5" is also accepted in a
    // comma-decimal locale.
    double v = QLocale().toDouble(text().trimmed(), &ok);
    if (!ok)
        v = QLocale::c().toDouble(text().trimmed(), &ok);
    // Both limits are inclusive; a refused text beeps and the old value is shown again, with no
    // signal.
    if (!ok || !std::isfinite(v) || v < m_minimum || v > m_maximum) {
        QApplication::beep();
        setValue(m_value);
        return;
    }
    // A single-precision box treats "3208.2" and "3208.19995" as the same float, so no signal is
    // sent and the text is only reformatted.
    if (v == m_value || (m_single && static_cast<float>(v) == static_cast<float>(m_value))) {
        setValue(m_value);
        return;
    }
    // The value is stored before the signal, so slots that call value() see the new one.
    setValue(v);
    emit valueCommitted(v);
}
