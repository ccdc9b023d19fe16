// SPDX-License-Identifier: GPL-2.0-or-later
#include "CliTableFile.h"

#include "CliConnection.h"

#include "device/TqnDeviceCfg.h"
#include "foundation/TqnPellorin.h"

#include <QFileInfo>

// The caller constructs the table; this sets its folders and file and loads it, reporting through
// cliError so a failure costs one line on standard error.
bool cliLoadTable(const QString &path, const TqnPellorin &context, TqnDeviceCfg &table, CliContext &io)
{
    if (!QFileInfo(path).isFile()) {
        cliError(io, path + QStringLiteral(": no such configuration file"));
        return false;
    }
    table.SetFolders(context.DefinitionsFolder, context.StandardTemplatesFolder);
    table.TableFile = path;
    // Zero or less from LoadTable is failure; without an error text the reason names the
    // definition file sought.
    if (table.LoadTable() <= 0) {
        const QString reason = !table.lastError().isEmpty() ? table.lastError()
                                                            : QStringLiteral("no device definition %1").arg(table.DefinitionFile);
        cliError(io, path + QStringLiteral(": cannot be loaded: ") + reason.simplified());
        return false;
    }
    return true;
}
