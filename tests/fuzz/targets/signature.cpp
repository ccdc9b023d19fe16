// SPDX-License-Identifier: GPL-2.0-or-later
// Signature files: ".ana" or ".sig" (by the first byte), loaded, read field by field, turned into
// the export table, and saved again.
#include "FuzzInput.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "diagnostics/core/ExportTables.h"
#include "foundation/TqnSignature.h"

PELLORIN_FUZZ_TARGET(signature)
{
    Fuzz::setUp();
    FuzzInput in(data, size);
    const QString name = in.byte() & 1 ? QStringLiteral("User/in.sig") : QStringLiteral("User/in.ana");
    const QString path = Fuzz::writeFile(name, in.rest());
    TqnSignature signature;
    signature.ActsizesPath = Fuzz::root() + QStringLiteral("Bin/Actsizes.txt");
    const bool loaded = signature.LoadFromFile(path);
    (void)signature.Description();
    (void)signature.TestTypeCode();
    (void)signature.Tag();
    for (int u = TqnSignature::ufLiquidFlow; u <= TqnSignature::ufAtmosphericPressure; ++u)
        (void)signature.UnitText(static_cast<TqnSignature::UnitField>(u));
    for (int slot = 0; slot < TqnSignature::kValveSlots; ++slot)
        (void)signature.ValveData(slot);
    (void)signature.ActuatorArea();
    (void)ExportTables::signatureLines(signature);
    if (loaded)
        signature.SaveToFile(Fuzz::root() + QStringLiteral("User/out.ana"));
}
