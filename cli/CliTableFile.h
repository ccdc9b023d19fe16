// SPDX-License-Identifier: GPL-2.0-or-later
// Loading a configuration table file (".kct", ".stf") for the file commands, merged with the
// installation's definition of its model and version.
#pragma once

#include "CliCommands.h"

class TqnDeviceCfg;
class TqnPellorin;

/// Loads `path` into `table` with the definitions and templates of `context`; false after
/// printing the reason ("no such configuration file", "cannot be loaded: ...").
bool cliLoadTable(const QString &path, const TqnPellorin &context, TqnDeviceCfg &table, CliContext &io);
