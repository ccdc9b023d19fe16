// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/AppGlobals.h"

#include <algorithm>

TqnSecurity *Security = nullptr;
QStringList *ChangedFluids = nullptr;
DeviceSession *Session = nullptr;

void AddChangedFluid(const QString &name)
{
    if (!ChangedFluids)
        return;
    const auto it = std::lower_bound(ChangedFluids->begin(), ChangedFluids->end(), name);
    if (it == ChangedFluids->end() || *it != name)
        ChangedFluids->insert(it, name);
}
