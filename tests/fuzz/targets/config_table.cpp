// SPDX-License-Identifier: GPL-2.0-or-later
// Configuration tables: ".kct" (tab or the older comma form) and ".stf" standard templates, by
// the first byte. The table picks its definition by the model and version it holds, merges it,
// every line is looked up and checked, and the table is saved again.
#include "DefinitionFuzz.h"
#include "FuzzInput.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "device/TqnDeviceCfg.h"

PELLORIN_FUZZ_TARGET(config_table)
{
    Fuzz::setUp();
    FuzzInput in(data, size);
    const QString name = in.byte() & 1 ? QStringLiteral("User/in.stf") : QStringLiteral("User/in.kct");
    TqnDeviceCfg table(Fuzz::root() + QStringLiteral("Bin/LabelFile.TXT"));
    table.TableFile = Fuzz::writeFile(name, in.rest());
    table.LoadTable();
    exerciseTable(table);
    table.SetTag(table.GetValueOf(table.TagRegister));
    table.TableFile = Fuzz::root() + QStringLiteral("User/out.kct");
    table.SaveTable();
}
