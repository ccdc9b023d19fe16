// SPDX-License-Identifier: GPL-2.0-or-later
// The fluid of the device configuration: FLUID_NAME and the eleven fluid numbers, held in the
// order of the fluid configuration screen's fields (P_CRIT first, ATON_C last). That is also the
// order they are written to the device in, the name last.
//
// load/store move them between a configuration table and this object; apply/retrieve between
// the device and this object, through register objects (the caller pauses the kernel queue).
#pragma once

#include "fluids/core/TFluidRecord.h"

#include <QString>
#include <QStringList>

#include <array>

class TqnDeviceDef;

struct FluidSettings
{
    static constexpr int kNumberCount = 11;

    QString Name;
    std::array<double, kNumberCount> Numbers{};

    /// The registers of the numbers in field order: P_CRIT, T_CRIT, FK, M, T_REF, G_FB, VISC_A,
    /// VISC_B, ATON_A, ATON_B, ATON_C.
    static const QStringList &numberRegisters();
    /// The record value behind each field.
    static TFluidValue recordValue(int field);

    /// The chosen fluid's name and values.
    static FluidSettings fromRecord(const TFluidRecord &record);

    /// Fills from the table's value texts (0 and empty text for what the table lacks).
    void load(const TqnDeviceDef *table);
    /// Stores into the table (registers it lacks are skipped).
    void store(TqnDeviceDef *table) const;

    /// Writes the eleven numbers in field order, then FLUID_NAME. Every write is tried; false
    /// when any failed, with the first failure in `reason`.
    bool apply(QString *reason = nullptr) const;
    /// Reads the eleven numbers and FLUID_NAME. Values that could not be read keep their old
    /// content; false when any read failed, with the first failure in `reason`.
    bool retrieve(QString *reason = nullptr);

    bool operator==(const FluidSettings &) const = default;
};
