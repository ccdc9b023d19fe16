// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/ItemNumberBox.h"

#include "editors/items/ItemRegister.h"
#include "foundation/ValueFormat.h"
#include "foundation/ValueText.h"

#include <QApplication>
#include <QLocale>

#include <cmath>

ItemNumberBox::ItemNumberBox(ItemRegister *reg, const NumberFormat &format, QWidget *parent)
    : QLineEdit(parent), ItemControl(reg), m_format(format)
{
    setAlignment(Qt::AlignRight);
    connect(this, &QLineEdit::returnPressed, this, &ItemNumberBox::commit);
    setValue(0);
}

void ItemNumberBox::setFormat(const NumberFormat &format)
{
    m_format = format;
    setValue(m_value);
}

QString ItemNumberBox::textOf(double value) const
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (m_format.scientific)
        return ValueText::forDisplay(
            ValueFormat::formatFloat(QStringLiteral("%1.") + QString::number(m_format.decimals + 1) + u'e', value), locale);
    if (m_format.decimals < 0)
        return locale.toString(value, 'g', 15);
    return locale.toString(value, 'f', m_format.decimals);
}

void ItemNumberBox::setValue(double value)
{
    m_value = value;
    m_shown = textOf(value);
    setText(m_shown);
}

void ItemNumberBox::showValue()
{
    if (m_register)
        setValue(m_register->number());
}

void ItemNumberBox::focusOutEvent(QFocusEvent *e)
{
    commit();
    QLineEdit::focusOutEvent(e);
}

void ItemNumberBox::commit()
{
    // the text shown for the value is no change, even when the format rounds the value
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
    setValue(v);
    if (m_register) {
        m_register->setNumber(v);
        committed();
    }
    emit valueCommitted(v);
}
