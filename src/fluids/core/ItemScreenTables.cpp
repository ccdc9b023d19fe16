// SPDX-License-Identifier: GPL-2.0-or-later
#include "fluids/core/ItemScreenTables.h"

#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"

namespace ItemScreenTables {

bool saveTo(const std::function<void(TqnDeviceCfg *)> &store, QString *error)
{
    if (!SaveToConfig) {
        if (error)
            *error = QStringLiteral("No configuration file to save to has been chosen.");
        return false;
    }
    store(SaveToConfig);
    if (!SaveToConfig->SaveTable()) {
        if (error)
            *error = SaveToConfig->lastError();
        return false;
    }
    return true;
}

bool loadFrom(const std::function<void(const TqnDeviceCfg *)> &load, QString *error)
{
    if (!LoadFromConfig) {
        if (error)
            *error = QStringLiteral("No configuration file to load from has been chosen.");
        return false;
    }
    if (LoadFromConfig->LoadTable() == 0) {
        if (error)
            *error = LoadFromConfig->lastError().isEmpty()
                ? QStringLiteral("The configuration file %1 could not be loaded.").arg(LoadFromConfig->TableFile)
                : LoadFromConfig->lastError();
        return false;
    }
    load(LoadFromConfig);
    return true;
}

} // namespace ItemScreenTables
