// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/core/TqnPressConverter.h"

void TqnPressConverter::SetAtmosphere(float value)
{
    AtmosInput = value;
    double factorIn = 1;
    switch (AtmosUnitIn) {
    case 41: factorIn = 0.01934; break;   // mm Hg
    case 42: factorIn = 14.5038; break;   // bar a
    case 43: factorIn = 0.145038; break;  // kPa a
    case 44: factorIn = 14.2233; break;   // kg/cm2 a
    default: break;                       // psi a and unknown codes
    }
    AtmosPsi = static_cast<float>(static_cast<double>(value) * factorIn);
    double factorOut = 0;
    switch (AtmosUnitOut) {
    case 40: factorOut = 1; break;
    case 41: factorOut = 51.7151; break;
    case 42: factorOut = 0.068948; break;
    case 43: factorOut = 6.895; break;
    case 44: factorOut = 0.07031; break;
    default: return; // AtmosOut keeps its value
    }
    AtmosOut = static_cast<float>(static_cast<double>(AtmosPsi) * factorOut);
}

void TqnPressConverter::Convert(float value)
{
    const double v = value;
    const double a = AtmosPsi;
    double psia = v;
    switch (UnitIn) {
    case 40: psia = v + a; break;
    case 41: psia = v; break;
    case 42: psia = v * 0.145038 + a; break;
    case 43: psia = v * 0.145038; break;
    case 44: psia = v * 14.2233 + a; break;
    case 45: psia = v * 14.2233; break;
    case 46: psia = v * 14.5038 + a; break;
    case 47: psia = v * 14.5038; break;
    default: break;
    }
    Absolute = static_cast<float>(psia);
    const double abs = Absolute;
    double out = 0;
    switch (UnitOut) {
    case 40: out = abs - a; break;
    case 41: out = abs; break;
    case 42: out = (abs - a) * 6.895; break;
    case 43: out = abs * 6.895; break;
    case 44: out = (abs - a) * 0.07031; break;
    case 45: out = abs * 0.07031; break;
    case 46: out = (abs - a) * 0.06895; break;
    case 47: out = abs * 0.06895; break;
    default: return; // Result keeps its value
    }
    Result = static_cast<float>(out);
}
