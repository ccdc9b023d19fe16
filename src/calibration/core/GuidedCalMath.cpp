// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/core/GuidedCalMath.h"

#include <cmath>

namespace GuidedCalMath {

int minimumPressureSpan(const QString &model)
{
    return model == u"Nemorak II" || model == u"Nemorak 3" ? 5000 : 300;
}

qint32 defaultPressureZero(int port) { return port == 2 ? 500 : 50; }

double defaultPressureSpan(int port) { return port == 2 ? 0.00740741 : 0.00716846; }

PressurePoint computePressure(const QString &model, int port, qint32 zero, qint32 max, double lowPsia,
                              double highPsia, double atmosPsia)
{
    const QString prefix = QStringLiteral("P%1: ").arg(port);
    PressurePoint r;
    r.zero = zero;
    r.max = max;
    const qint16 s = static_cast<qint16>(max - zero);
    if (s < minimumPressureSpan(model)) {
        r.lowSpan = true;
        r.message = prefix + QStringLiteral("Not enough span.  Check applied pressure.");
    }
    // Floating-point division as the device's own tools do it: x / 0 is a division by zero,
    // 0 / 0 (and anything that is not a number) an invalid operation.
    auto divide = [](double x, double y, bool &zeroDivide, bool &invalid) {
        if (y == 0) {
            (x == 0 || std::isnan(x) ? invalid : zeroDivide) = true;
            return 0.0;
        }
        const double q = x / y;
        if (!std::isfinite(q))
            invalid = true;
        return q;
    };
    bool zeroDivide = false, invalid = false;
    const double factor = divide(highPsia - lowPsia, s, zeroDivide, invalid);
    double minimum = 0;
    if (!zeroDivide && !invalid)
        minimum = divide(max * factor - (highPsia - atmosPsia), factor, zeroDivide, invalid);
    if (zeroDivide || invalid) {
        r.message = prefix + (zeroDivide ? QStringLiteral("High A/D must be > Low A/D.  Using defaults...")
                                         : QStringLiteral("Attempted to calculate illegal factor."));
        r.defaults = true;
        r.max = 14000;
        r.zero = defaultPressureZero(port);
        r.factor = defaultPressureSpan(port);
        return r;
    }
    r.factor = factor;
    r.zero = static_cast<qint32>(std::trunc(minimum));
    return r;
}

double pressureSpan(double highPsia, double atmosPsia, qint32 minimum, qint32 max)
{
    return max != minimum ? (highPsia - atmosPsia) / (max - minimum) : 0.0;
}

double temperatureSpan(double highF, double offsetF, qint32 min, qint32 max)
{
    return max != min ? (highF - offsetF) / (max - min) : 0.0;
}

double temperatureFactor(double highF, double offsetF, qint32 low, qint32 high)
{
    return high - low > 0 ? (highF - offsetF) / (high - low) : 0.223714;
}

double inputSpan(qint32 zero, qint32 max) { return max != zero ? 100.0 / (max - zero) : 0.0; }

double inputFactor(qint32 zero, qint32 max) { return max - zero > 0 ? 100.0 / (max - zero) : 0.0169578; }

void inputDesign(const QString &model, qint32 &zero, qint32 &max)
{
    const bool ntj = model == u"Nemorak NTJ";
    zero = ntj ? 737 : kInputDefaultZero;
    max = ntj ? 3688 : kInputDefaultMax;
}

double inputMilliamps(qint32 count, qint32 zero, double factor) { return (count - zero) * factor / 100.0 * 16.0 + 4.0; }

double outputSpan(qint32 zero, qint32 max) { return (max - zero) / 100.0; }

int outputFullScale(const QString &model) { return model == u"Nemorak NTJ" ? 4095 : 65535; }

void outputDesign(int fullScale, qint32 &zero, qint32 &max)
{
    const bool twelveBit = fullScale <= 4095;
    zero = twelveBit ? 686 : 10922;
    max = twelveBit ? 3414 : 54612;
}

double outputDesignMilliamps(const QString &model, qint32 count, int fullScale)
{
    if (model == u"Nemorak 3")
        return (count - 8211) / 32862.0 * 16.0 + 4.0;
    return fullScale > 0 ? static_cast<double>(count) / fullScale * 24.0 : 0.0;
}

double outputMilliamps(qint32 count, qint32 zero, qint32 max)
{
    return max != zero ? static_cast<double>(count - zero) / (max - zero) * 16.0 + 4.0 : 0.0;
}

qint32 checkoutDrive(qint32 zero, qint32 range, double percent, bool airToClose)
{
    const double p = airToClose ? 100.0 - percent : percent;
    return zero + static_cast<qint32>(std::trunc(p / 100.0 * range));
}

} // namespace GuidedCalMath
