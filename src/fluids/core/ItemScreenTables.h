// SPDX-License-Identifier: GPL-2.0-or-later
// Save To and Load From of a configuration screen: its values copied into the save-to table
// (which is then saved to its file), or taken from the load-from table (reloaded from its file
// first) and then stored into the configuration in memory too. The configuration files screen
// chooses those two tables; until it has, both answer false with a message saying so.
#pragma once

#include <QString>

#include <functional>

class TqnDeviceCfg;

namespace ItemScreenTables {
/// Stores into SaveToConfig and saves it. False with the reason in `error`.
bool saveTo(const std::function<void(TqnDeviceCfg *)> &store, QString *error);
/// Reloads LoadFromConfig from its file and hands it to `load`. False with the reason.
bool loadFrom(const std::function<void(const TqnDeviceCfg *)> &load, QString *error);
} // namespace ItemScreenTables
