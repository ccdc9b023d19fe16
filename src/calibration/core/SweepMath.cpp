// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/core/SweepMath.h"

#include <QString>

#include <cstdlib>

namespace SweepMath {

namespace {
constexpr quint16 kLow12 = 690, kHigh12 = 3420;
constexpr quint16 kLow16 = 10922, kHigh16 = 54612;
} // namespace

quint16 actuatorDrive(bool sixteenBit, bool secondPass)
{
    if (!secondPass)
        return 0;
    return sixteenBit ? 65535 : 4095;
}

quint16 positionDrive(bool sixteenBit, bool airToClose, bool secondPass)
{
    const quint16 low = sixteenBit ? kLow16 : kLow12;
    const quint16 high = sixteenBit ? kHigh16 : kHigh12;
    const bool lowFirst = !airToClose;
    return (lowFirst != secondPass) ? low : high;
}

void captureActuator(ActuatorPoints &points, qint32 top, qint32 bottom)
{
    if (top > bottom) {
        points.maxTop = top;
        points.zeroBottom = bottom;
    } else {
        points.maxBottom = bottom;
        points.zeroTop = top;
    }
}

ActuatorSpread checkActuatorSpread(const ActuatorPoints &p)
{
    if (p.maxTop - p.zeroTop <= 4)
        return ActuatorSpread::TopFailed;
    if (p.maxBottom - p.zeroBottom <= 4)
        return ActuatorSpread::BottomFailed;
    return ActuatorSpread::Ok;
}

double span(double supplyPsig, qint32 zero, qint32 max)
{
    return supplyPsig / static_cast<double>(max - zero);
}

bool positionSpreadOk(qint32 zero, qint32 max) { return std::abs(max - zero) >= 100; }

double positionSpan(qint32 zero, qint32 max) { return 100.0 / static_cast<double>(max - zero); }

void mechanicalDrives(const QString &model, bool airToClose, quint16 &closeValue, quint16 &openValue)
{
    const bool twelveBit = model == QStringLiteral("Nemorak NTJ");
    const quint16 low = twelveBit ? kLow12 : kLow16;
    const quint16 high = twelveBit ? kHigh12 : kHigh16;
    closeValue = airToClose ? high : low;
    openValue = airToClose ? low : high;
}

} // namespace SweepMath
