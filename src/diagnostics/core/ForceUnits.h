// SPDX-License-Identifier: GPL-2.0-or-later
// The force captions and factor of the valve and friction graphs, taken from a signature's
// header: the ACT_SIZE valve data text (its integer part is the actuator area number; text that
// is not a number counts as 0) and the actuator pressure unit text.
//
//   force word      "Pounds" when the unit text contains "psi", otherwise "Kilograms"
//   thrust caption  the force word when the area number is above 1, otherwise "psi"
//   factor          0.4536 when the thrust caption is "Kilograms", otherwise 1
//   friction        "Friction force(kgf)", "Relative friction(psi)" or "Friction force(lbf)"
//
// Every plotted thrust is the point's thrust times the factor. Numbers are read with '.' as the
// decimal point whatever the user's locale (the text comes from a file).
#pragma once

#include <QString>

class TqnSignature;

struct ForceUnits
{
    QString forceWord;
    QString thrustCaption;
    QString frictionCaption;
    double factor = 1.0;

    static ForceUnits of(const TqnSignature &signature);
    static ForceUnits of(const QString &actSizeText, const QString &actuatorPressureUnit);
    /// The integer part of the text read as a number; 0 when it is not one.
    static int areaNumber(const QString &actSizeText);
};
