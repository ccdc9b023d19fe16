// SPDX-License-Identifier: GPL-2.0-or-later
#include "fluids/core/ConfigValueText.h"

#include "device/TqnDeviceDef.h"

#include <QLocale>

#include <cmath>

namespace ConfigValueText {

QString text(const TqnDeviceDef *table, const QString &name)
{
    if (!table)
        return {};
    const int reg = table->FindRegister(name);
    return reg < 0 ? QString() : table->GetValueOf(reg);
}

bool parse(const QString &text, double &value)
{
    bool ok = false;
    value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value)) {
        value = 0;
        return false;
    }
    return true;
}

double number(const TqnDeviceDef *table, const QString &name)
{
    double v = 0;
    parse(text(table, name), v);
    return v;
}

bool setText(TqnDeviceDef *table, const QString &name, const QString &value)
{
    if (!table)
        return false;
    const int reg = table->FindRegister(name);
    if (reg < 0)
        return false;
    table->SetValueOf(reg, value);
    return true;
}

QString format(double value) { return QString::number(value, 'g', 15); }

bool setNumber(TqnDeviceDef *table, const QString &name, double value) { return setText(table, name, format(value)); }

} // namespace ConfigValueText
