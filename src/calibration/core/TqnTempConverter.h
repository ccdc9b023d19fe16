// SPDX-License-Identifier: GPL-2.0-or-later
// Converts temperatures between the device's unit codes 60 °C, 61 °F, 62 °R and 63 K, through
// °F, with the constants the device documentation uses (273.16, 459.69, 0.5555555). Values are
// single precision; Result holds °F between the two stages.
#pragma once

#include <QtGlobal>

class TqnTempConverter
{
public:
    quint16 UnitIn = 61;
    quint16 UnitOut = 61;
    float Input = 0;
    float Result = 0;

    /// Input := value; Result := value in °F by UnitIn (an unknown code leaves Result as it
    /// was), then in UnitOut (61 and unknown codes keep °F).
    void Convert(float value);
};
