// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/widgets/NumberField.h"

#include "foundation/ValueFormat.h"
#include "foundation/ValueText.h"

#include <QApplication>
#include <QLocale>

#include <cmath>

NumberField::NumberField(double minimum, double maximum, QWidget *parent)
    : NumberField(NumberFormat::general(minimum, maximum), parent)
{
}

NumberField::NumberField(const NumberFormat &format, QWidget *parent) : QLineEdit(parent), m_format(format)
{
    setAlignment(Qt::AlignRight);
    connect(this, &QLineEdit::returnPressed, this, &NumberField::commit);
    setValue(0);
}

void NumberField::setFormat(const NumberFormat &format)
{
    // a float register's box stays one whatever format it is given
    const bool single = m_format.single;
    m_format = format;
    m_format.single = format.single || single;
    setValue(m_value);
}

void NumberField::setSinglePrecision(bool single)
{
    m_format.single = single;
    setValue(m_value);
}

void NumberField::setLimits(double minimum, double maximum)
{
    m_format.minimum = minimum;
    m_format.maximum = maximum;
}

QString NumberField::textOf(double value) const
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (m_format.scientific)
        return ValueText::forDisplay(
            ValueFormat::formatFloat(QStringLiteral("%1.") + QString::number(m_format.decimals + 1) + u'e', value), locale);
    if (m_format.decimals < 0 && m_format.single && std::isfinite(value)) {
        // the stored text of the float (the fewest digits that read back to it, whole numbers
        // written out), in the user's locale
        return ValueText::forDisplay(ValueText::fromSingle(static_cast<float>(value)), locale);
    }
    if (m_format.decimals < 0)
        return locale.toString(value, 'g', 15);
    return locale.toString(value, 'f', m_format.decimals);
}

void NumberField::setValue(double value)
{
    m_value = value;
    m_shown = textOf(value);
    setText(m_shown);
}

void NumberField::focusOutEvent(QFocusEvent *e)
{
    commit();
    QLineEdit::focusOutEvent(e);
}

void NumberField::commit()
{
    if (text() == m_shown)
        return;
    const QString t = text().trimmed();
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    const bool whole = !m_format.integerOnly || v == std::floor(v);
    if (!ok || !std::isfinite(v) || !whole || v < m_format.minimum || v > m_format.maximum) {
        QApplication::beep();
        setText(m_shown);
        return;
    }
    const bool changed = m_format.single ? static_cast<float>(v) != static_cast<float>(m_value) : v != m_value;
    setValue(v);
    if (changed)
        emit valueCommitted(v);
}
