// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/DocumentLoader.h"

#include "app/core/DeviceSession.h"
#include "app/core/FileDialogRules.h"

namespace {
using Kind = OpenDocuments::Kind;

DocumentLoader::Result loadConfiguration(DeviceSession &session, const QString &path, const QString &extension)
{
    DocumentLoader::Result r;
    r.document = {Kind::Configuration, extension, path};
    r.freedOpenTable = session.configInMemory();
    session.freeConfiguration();
    if (extension == QStringLiteral(".stf")) {
        r.loaded = session.newConfigurationFromTemplate(path, &r.error);
        r.document.fromTemplate = true;
    } else if (extension == QStringLiteral(".cct")) {
        r.loaded = session.importOlderConfiguration(path, &r.error);
        r.imported = true;
        r.document = {Kind::Configuration, QStringLiteral(".kct"), session.configFileName()};
    } else {
        session.freeConfigManagers();
        r.loaded = session.openConfiguration(path, &r.error);
    }
    return r;
}

DocumentLoader::Result loadFluidTable(DeviceSession &session, const QString &path, const QString &name, bool fromTemplate)
{
    DocumentLoader::Result r;
    r.document = {Kind::FluidTable, QStringLiteral(".fdt"), name, {}, false, fromTemplate};
    r.freedOpenTable = session.fluidTableOpen();
    session.freeFluidTable();
    r.loaded = session.openFluidTable(path, &r.error);
    if (r.loaded && name != path)
        session.renameFluidTable(name);
    return r;
}
} // namespace

DocumentLoader::Result DocumentLoader::newFromTemplate(DeviceSession &session, const QString &path, const QString &userFolder)
{
    const QString extension = FileDialogRules::newExtension(path);
    if (extension == QStringLiteral(".stf"))
        return loadConfiguration(session, path, extension);
    if (extension == QStringLiteral(".ftf"))
        return loadFluidTable(session, path, FileDialogRules::fluidTableNameFromTemplate(path, userFolder), true);
    Result refused;
    refused.refused = true;
    return refused;
}

DocumentLoader::Result DocumentLoader::open(DeviceSession &session, const QString &path)
{
    const QString extension = FileDialogRules::openExtension(path);
    if (extension == QStringLiteral(".kct") || extension == QStringLiteral(".cct"))
        return loadConfiguration(session, path, extension);
    if (extension == QStringLiteral(".fdt"))
        return loadFluidTable(session, path, path, false);
    Result refused;
    refused.refused = true;
    return refused;
}
