// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/core/StrokeReadings.h"

namespace StrokeReadings {

double portPressure(double count, double zero, double span, int unitCode, double a)
{
    const double p = (count - zero) * span;
    switch (unitCode) {
    case 40: return p;
    case 41: return a + p;
    case 42: return p * 6.894757;
    case 43: return (a + p) * 6.894757;
    case 44: return p * 0.07030696;
    case 45: return (a + p) * 0.07030696;
    case 46: return p * 0.06894757;
    case 47: return (a + p) * 0.06894757;
    default: return 0;
    }
}

QString strokeUnitLabel(int code)
{
    switch (code) {
    case 70: return QStringLiteral("%");
    case 72: return QStringLiteral("mm");
    case 73: return QStringLiteral("cm");
    case 74: return QString(QChar(0x00B0));
    default: return QStringLiteral("in.");
    }
}

} // namespace StrokeReadings
