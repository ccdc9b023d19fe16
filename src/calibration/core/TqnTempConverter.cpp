// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/core/TqnTempConverter.h"

void TqnTempConverter::Convert(float value)
{
    Input = value;
    const double v = value;
    switch (UnitIn) {
    case 60: Result = static_cast<float>(v * 1.8 + 32); break;
    case 61: Result = value; break;
    case 62: Result = static_cast<float>(v - 459.69); break;
    case 63: Result = static_cast<float>((v - 273.16) * 1.8 + 32); break;
    default: break;
    }
    const double f = Result;
    switch (UnitOut) {
    case 60: Result = static_cast<float>((f - 32) * 0.5555555); break;
    case 62: Result = static_cast<float>(f + 459.69); break;
    case 63: Result = static_cast<float>((f - 32) * 0.5555555 + 273.16); break;
    default: break;
    }
}
