// SPDX-License-Identifier: GPL-2.0-or-later
// Fluid tables (".fdt") and fluid templates (".ftf", the same records): loaded, every fluid read
// into the fluid settings of a configuration, found by name, and the table saved again.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "device/TqnDeviceCfg.h"
#include "fluids/core/FluidSettings.h"
#include "fluids/core/TqnFluid.h"

#include <algorithm>

PELLORIN_FUZZ_TARGET(fluid_table)
{
    Fuzz::setUp();
    TqnFluid table;
    table.FileName = Fuzz::writeFile(QStringLiteral("User/in.fdt"), Fuzz::bytes(data, size));
    if (table.LoadFromFile() <= 0)
        return;
    TqnDeviceCfg configuration = Fuzz::nemorak3();
    for (int i = 0; i < std::min(table.Count(), 4); ++i) {
        const TFluidRecord *record = table.recordAt(i);
        const FluidSettings settings = FluidSettings::fromRecord(*record);
        settings.store(&configuration);
        FluidSettings back;
        back.load(&configuration);
        table.FindFluid(record->name());
    }
    table.FileName = Fuzz::root() + QStringLiteral("User/out.fdt");
    table.SaveToFile();
}
