// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/core/ForceUnits.h"

#include "foundation/TqnSignature.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {
constexpr double kKilogramsPerPound = 0.4536;
}

int ForceUnits::areaNumber(const QString &actSizeText)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(actSizeText.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return 0;
    const double whole = std::trunc(value);
    if (whole > std::numeric_limits<int>::max() || whole < std::numeric_limits<int>::min())
        return whole > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}

ForceUnits ForceUnits::of(const QString &actSizeText, const QString &actuatorPressureUnit)
{
    ForceUnits units;
    units.forceWord = actuatorPressureUnit.contains(QStringLiteral("psi")) ? QStringLiteral("Pounds")
                                                                           : QStringLiteral("Kilograms");
    units.thrustCaption = areaNumber(actSizeText) > 1 ? units.forceWord : QStringLiteral("psi");
    const bool kilograms = units.thrustCaption == QStringLiteral("Kilograms");
    units.factor = kilograms ? kKilogramsPerPound : 1.0;
    if (kilograms)
        units.frictionCaption = QStringLiteral("Friction force(kgf)");
    else if (units.thrustCaption == QStringLiteral("psi"))
        units.frictionCaption = QStringLiteral("Relative friction(psi)");
    else
        units.frictionCaption = QStringLiteral("Friction force(lbf)");
    return units;
}

ForceUnits ForceUnits::of(const TqnSignature &signature)
{
    return of(signature.ValveData(TqnSignature::kActSizeSlot),
              signature.UnitText(TqnSignature::ufActuatorPressure));
}
