// SPDX-License-Identifier: GPL-2.0-or-later
// The numbers of the guided calibrations: process pressure (zero count at atmosphere and psi
// per count from two reference points), temperature, analog inputs and outputs (4 and 20 mA
// counts) and the I/P drive (zero and counts per percent), with the defaults a failed
// computation falls back to and the design values by drive width.
#pragma once

#include <QString>

namespace GuidedCalMath {

/// The result of the pressure computation for one port.
struct PressurePoint
{
    qint32 zero = 0;     ///< count at 0 psig ("Minimum")
    qint32 max = 0;      ///< the high count ("High")
    double factor = 0;   ///< psi per count
    bool lowSpan = false;///< span below the model's minimum (a warning only)
    QString message;     ///< the warning or the reason the defaults were taken; empty when none
    bool defaults = false;
};

/// Minimum span in counts: 5000 for "Nemorak II" and "Nemorak 3", 300 for other models.
int minimumPressureSpan(const QString &model);
/// Port 1 or 2 defaults: zero 50 / 500 counts, span 0.00716846 / 0.00740741 psi per count.
qint32 defaultPressureZero(int port);
double defaultPressureSpan(int port);
/// Factor = (high - low) / (max - zero as a 16-bit difference); "Minimum" = trunc((max *
/// factor - (high - atmos)) / factor). A division by zero or an invalid operation takes the
/// port's defaults (max 14000) with the message that names the cause. References in psia.
PressurePoint computePressure(const QString &model, int port, qint32 zero, qint32 max, double lowPsia,
                              double highPsia, double atmosPsia);
/// The stored span from the review values: (high - atmos) / (max - minimum).
double pressureSpan(double highPsia, double atmosPsia, qint32 minimum, qint32 max);

/// Temperature span: (high - offset) / (max - min), both in deg F.
double temperatureSpan(double highF, double offsetF, qint32 min, qint32 max);
/// "Factor" of the temperature review after editing a count: 0.223714 when high <= low.
double temperatureFactor(double highF, double offsetF, qint32 low, qint32 high);
constexpr qint32 kTempDefaultMin = 1135;
constexpr qint32 kTempDefaultMax = 2029;

/// Analog input: percent per count, 100 / (max - zero).
double inputSpan(qint32 zero, qint32 max);
/// "Factor" of the input review after editing a count: 0.0169578 when 100% <= 0%.
double inputFactor(qint32 zero, qint32 max);
constexpr qint32 kInputDefaultZero = 1470;
constexpr qint32 kInputDefaultMax = 7380;
/// Design 4 and 20 mA counts of an analog input: 737/3688 for "Nemorak NTJ", else 1470/7380.
void inputDesign(const QString &model, qint32 &zero, qint32 &max);
/// Calibrated input reading in mA: (count - zero) * factor / 100 * 16 + 4.
double inputMilliamps(qint32 count, qint32 zero, double factor);

/// Output (and I/P) counts per percent: (max - zero) / 100.
double outputSpan(qint32 zero, qint32 max);
/// Full scale of a model's D/A outputs: 4095 for "Nemorak NTJ", else 65535.
int outputFullScale(const QString &model);
/// Design 4 and 20 mA counts of a D/A drive of that full scale (4 and 20 of 24 mA): 686/3414
/// for 12-bit drives, 10922/54612 for 16-bit ones.
void outputDesign(int fullScale, qint32 &zero, qint32 &max);
/// "Design reading" of an output count: (n - 8211) / 32862 * 16 + 4 on "Nemorak 3", else
/// n / fullScale * 24.
double outputDesignMilliamps(const QString &model, qint32 count, int fullScale);
/// Calibrated output reading: (n - zero) / (max - zero) * 16 + 4 (0 when max = zero).
double outputMilliamps(qint32 count, qint32 zero, qint32 max);

/// I/P check-out drive at p %: zero + trunc(p / 100 * range), reversed (100 - p) for air-to-close.
qint32 checkoutDrive(qint32 zero, qint32 range, double percent, bool airToClose);

} // namespace GuidedCalMath
