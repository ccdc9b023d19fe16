// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/core/SignatureReportItems.h"

#include "foundation/TqnSignature.h"

SignatureReportItems SignatureReportItems::of(const TqnSignature &signature)
{
    SignatureReportItems items;
    items.typeDescription = signature.Description();
    items.fileName = signature.FileName;
    items.tag = signature.Tag();
    // One text per valve slot, in slot order.
    for (int slot = 0; slot < TqnSignature::kValveSlots; ++slot)
        items.valveData.append(signature.ValveData(slot));
    // The order must match the gains comment in the header.
    items.gains = {signature.GainBasic(), signature.GainStatic(), signature.GainError(), signature.NullOffset()};
    return items;
}
