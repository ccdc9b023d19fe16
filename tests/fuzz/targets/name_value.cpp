// SPDX-License-Identifier: GPL-2.0-or-later
// The monitor's name=value files ("procmeterprops.spf", "posnmeterprops.spf", "UserRegs.spf",
// "TuneSettings.spf"): loaded, every typed value read as each screen reads it, saved again.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "monitor/core/PositionMeterSettings.h"
#include "monitor/core/ProcessMeterSettings.h"
#include "monitor/core/TuneSettings.h"
#include "monitor/core/UserRegisterSlots.h"

// The same file is read by four separate settings readers in turn, so each parser and its typed
// getters see the same fuzzed bytes.
PELLORIN_FUZZ_TARGET(name_value)
{
    Fuzz::setUp();
    const QString path = Fuzz::writeFile(QStringLiteral("User/props.spf"), Fuzz::bytes(data, size));
    PositionMeterSettings position;
    position.list.load(path);
    (void)position.useOpRegion();
    (void)position.peakMin();
    (void)position.peakMax();
    (void)position.softLimitMinimumColor();
    (void)position.softLimitMaximumColor();
    (void)position.operatingRegionColor();
    // Fixed limits are applied after the load, so the code that combines the file's values with
    // limits given by the caller also runs on fuzzed input.
    position.applySoftLimits(-5, 105);
    ProcessMeterSettings process;
    process.list.load(path);
    // Regions are read by the numbers 1 to 3, so both ends of that range are covered.
    for (int n = 1; n <= 3; ++n)
        (void)process.region(n);
    (void)process.smallStepSize(1);
    (void)process.processResolution();
    UserRegisterSlots viewer;
    viewer.list.load(path);
    // Slots are numbered from 1 up to and including kSlots, and each slot's stored type goes
    // through objectKind.
    for (int n = 1; n <= UserRegisterSlots::kSlots; ++n)
        (void)UserRegisterSlots::objectKind(viewer.slot(n).type);
    TuneSettings tune;
    // TuneSettings loads the path itself, not through a list member as the other three readers do.
    tune.load(path);
    (void)tune.values();
    // Only the position list is saved, and to a different file from the input, so the input file
    // is never overwritten.
    position.list.save(Fuzz::root() + QStringLiteral("User/out.spf"));
}
