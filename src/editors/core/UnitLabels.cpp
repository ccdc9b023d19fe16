// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/core/UnitLabels.h"

#include "device/ConfigValueText.h"
#include "device/TqnDeviceDef.h"

namespace {
// The unit codes that mean "use the custom label"; pressure and temperature have none and pass 0.
constexpr int kLiquidCustom = 8;
constexpr int kGasCustom = 26;

QString valueOf(const TqnDeviceDef *table, const QString &name)
{
    // A missing table or register gives an empty value text.
    const int reg = table ? table->FindRegister(name) : -1;
    return reg < 0 ? QString() : table->GetValueOf(reg);
}

QString label(const TqnDeviceDef *table, const QString &kind, int customCode)
{
    const int code = ConfigValueText::toInt(valueOf(table, TqnDeviceDef::UnitCodeRegister(kind)));
    // A customCode of 0 turns the custom check off, so code 8 for liquid flow gives the trimmed
    // "USR_FLW_STR" text, while for pressure it is an ordinary table code.
    if (customCode && code == customCode)
        return valueOf(table, QStringLiteral("USR_FLW_STR")).trimmed();
    // Every other code is looked up in the unit table, with an empty text as the fallback.
    return TqnDeviceDef::UnitLabel(kind, code, QString());
}
} // namespace

// Each kind name is passed to UnitCodeRegister to pick the unit code register that label() reads.
QString UnitLabels::liquidFlow(const TqnDeviceDef *table) { return label(table, QStringLiteral("FLOWQ"), kLiquidCustom); }
QString UnitLabels::gasFlow(const TqnDeviceDef *table) { return label(table, QStringLiteral("FLOWW"), kGasCustom); }
QString UnitLabels::processPressure(const TqnDeviceDef *table) { return label(table, QStringLiteral("PPRO"), 0); }
QString UnitLabels::temperature(const TqnDeviceDef *table) { return label(table, QStringLiteral("TPRO"), 0); }
