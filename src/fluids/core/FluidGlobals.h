// SPDX-License-Identifier: GPL-2.0-or-later
// The configurator's current fluid table: at most one, opened by Files/Open (".fdt") or made
// by Files/New from a template (".ftf"), edited by the fluid table screen and freed when the
// table is closed. A null pointer means no table is open.
#pragma once

#include <QString>

class TqnFluid;

extern TqnFluid *FluidTable;

namespace FluidTables {
/// Frees the current table and loads a new one from `path`. On failure no table is open and
/// `error` holds the reason naming the file.
bool open(const QString &path, QString *error);
/// Gives the current table a new file name (a table made from a template is saved there).
void rename(const QString &path);
void free();
} // namespace FluidTables
