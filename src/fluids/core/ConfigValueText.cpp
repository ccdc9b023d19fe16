// SPDX-License-Identifier: GPL-2.0-or-later
#include "fluids/core/ConfigValueText.h"

#include "device/ConfigValueText.h"
#include "device/TqnDeviceDef.h"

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
    value = toFloat(text, &ok);
    return ok;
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

bool setNumber(TqnDeviceDef *table, const QString &name, double value)
{
    if (!table)
        return false;
    const int reg = table->FindRegister(name);
    if (reg < 0)
        return false;
    const QString type = table->GetDataTypeOf(reg);
    const QString wanted = TqnDeviceDef::TypeLetter(type) == u'F' ? fromFloat(value) : format(value);
    if (!sameValue(type, table->GetValueOf(reg), wanted))
        table->SetValueOf(reg, wanted);
    return true;
}

} // namespace ConfigValueText
