// SPDX-License-Identifier: GPL-2.0-or-later
// Converts pressures between the device's unit codes: 40 psig, 41 psia, 42 kPa g, 43 kPa a,
// 44 kg/cm2 g, 45 kg/cm2 a, 46 bar g, 47 bar a; atmospheric units 40 psi a, 41 mm Hg, 42 bar a,
// 43 kPa a, 44 kg/cm2 a. The factors are the rounded figures the device documentation uses and
// every stored value is rounded to single precision. A unit code outside the tables leaves the
// previous result in place.
#pragma once

#include <QtGlobal>

class TqnPressConverter
{
public:
    quint16 AtmosUnitIn = 40;
    quint16 AtmosUnitOut = 40;
    quint16 UnitIn = 40;
    quint16 UnitOut = 40;
    float AtmosInput = 0;
    float AtmosPsi = 0;
    float AtmosOut = 0;
    float Absolute = 0;
    float Result = 0;

    /// AtmosInput := value; AtmosPsi from AtmosUnitIn; AtmosOut from AtmosUnitOut.
    void SetAtmosphere(float value);
    /// Absolute := value in psia by UnitIn (gauge units add AtmosPsi); Result := Absolute in UnitOut.
    void Convert(float value);
};
