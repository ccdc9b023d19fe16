// SPDX-License-Identifier: GPL-2.0-or-later
#include "fluids/core/FluidGlobals.h"

#include "fluids/core/TqnFluid.h"

TqnFluid *FluidTable = nullptr;

namespace FluidTables {

bool open(const QString &path, QString *error)
{
    free();
    auto table = std::make_unique<TqnFluid>();
    table->FileName = path;
    if (table->LoadFromFile() < 0) {
        if (error)
            *error = table->lastError();
        return false;
    }
    FluidTable = table.release();
    return true;
}

void rename(const QString &path)
{
    if (FluidTable)
        FluidTable->FileName = path;
}

void free()
{
    delete FluidTable;
    FluidTable = nullptr;
}

} // namespace FluidTables
