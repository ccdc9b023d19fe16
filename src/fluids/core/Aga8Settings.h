// SPDX-License-Identifier: GPL-2.0-or-later
// The AGA8 part of the device configuration: the gas name (FLUID_NAME), the switch
// (AGA8_ENABLE, 1 on) and the 21 component percentages in screen and register order (Methane
// first, Carbon monoxide last; in the device one block of 21 singles from AGA8_Methane on).
//
// Showing a stored composition: negative values show as 0. An empty composition (every
// component 0) shows as pure methane (Methane 100); any other composition is kept as it is,
// also when it does not add up to exactly 100 (an analysis that sums to 99.9 is a real gas, and
// the calculator normalises it as the method does).
#pragma once

#include "fluids/core/TqnAGA8.h"

#include <QString>
#include <QStringList>

class TqnDeviceDef;

struct Aga8Settings
{
    static constexpr int kCount = TqnAGA8::kComponentCount;

    QString GasName;
    quint16 Enable = 0;
    TqnAGA8::Composition Percent{}; ///< screen order

    /// AGA8_Methane ... AGA8_CO in screen order.
    static const QStringList &componentRegisters();
    static QString arrayRegister() { return QStringLiteral("AGA8_Methane"); }
    static QString enableRegister() { return QStringLiteral("AGA8_ENABLE"); }

    /// Fills from the table as stored (0 and empty text for what it lacks).
    void load(const TqnDeviceDef *table);
    /// Stores the name, the switch and the 21 components into the table.
    void store(TqnDeviceDef *table) const;

    /// The composition as the screen shows it (see above).
    static TqnAGA8::Composition shown(const TqnAGA8::Composition &stored);
    static double sum(const TqnAGA8::Composition &percent);

    /// Hands the composition (percent, screen order) to the calculator and builds its Z table.
    /// False with the reason (a composition that sums to 0, a negative value) in `reason`.
    bool buildTable(TqnAGA8 &calculator, QString *reason = nullptr) const;

    /// Writes the 21 components as one array AGA8_Methane, then FLUID_NAME. Both writes are
    /// tried; false with the first failure in `reason`.
    bool apply(QString *reason = nullptr) const;
    /// Reads FLUID_NAME, AGA8_ENABLE and the array AGA8_Methane. What could not be read keeps
    /// its old value; false with the first failure in `reason`.
    bool retrieve(QString *reason = nullptr);

    bool operator==(const Aga8Settings &) const = default;
};
