// SPDX-License-Identifier: GPL-2.0-or-later
// Older configuration files (".cct"): the register image's identity, then its import into the
// standard template of that model and version.
#include "DefinitionFuzz.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "device/TqnCCTFile.h"
#include "device/TqnDeviceCfg.h"

PELLORIN_FUZZ_TARGET(cct)
{
    Fuzz::setUp();
    TqnCCTFile cct;
    cct.SetBytes(Fuzz::bytes(data, size));
    cct.ReadIdentity();
    TqnDeviceCfg table(QString{});
    if (cct.ImportInto(table) > 0)
        exerciseTable(table);
}
