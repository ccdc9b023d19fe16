// SPDX-License-Identifier: GPL-2.0-or-later
#include "simulator/SimSetup.h"

#include "device/TqnDeviceDef.h"
#include "foundation/TqnPellorin.h"

#include <QDir>
#include <QFileInfo>

QString SimSetup::findBinFolder(const QString &requested, const QString &programFolder)
{
    if (!requested.isEmpty())
        return QDir::cleanPath(QDir(requested).absolutePath());
    const QString cwd = QDir::currentPath();
    if (QFileInfo::exists(cwd + QStringLiteral("/versions.txt")))
        return cwd;
    return programFolder;
}

QString SimSetup::defaultVersion(const QString &model, const QString &definitionsFolder, const QStringList &supported)
{
    for (const QString &v : supported) {
        const QString version = v.trimmed();
        const QString name = TqnDeviceDef::IdentityFileName(model, version);
        if (!name.isEmpty() && QFileInfo::exists(definitionsFolder + name + u'r'))
            return version;
    }
    return {};
}

std::unique_ptr<SimBus> SimSetup::buildBus(const QList<SimDeviceSetup> &devices, SimFraming framing,
                                           const QString &binFolder, quint32 seed, QString &error)
{
    const TqnPellorin context(binFolder);
    if (context.DefinitionsFolder.isEmpty()) {
        error = QStringLiteral("%1 is not the Bin folder of an installation (%2)").arg(binFolder, context.creationError());
        return nullptr;
    }
    auto bus = std::make_unique<SimBus>(framing, seed);
    for (SimDeviceSetup deviceSetup : devices) {
        if (deviceSetup.version.isEmpty()) {
            deviceSetup.version = defaultVersion(deviceSetup.model, context.DefinitionsFolder, context.SupportedVersions);
            if (deviceSetup.version.isEmpty()) {
                error = QStringLiteral("no definition of \"%1\" for any version listed in %2versions.txt")
                            .arg(deviceSetup.model, context.ProgramFolder);
                return nullptr;
            }
        }
        auto device = std::make_unique<SimDevice>();
        QString reason;
        if (!device->load(context.DefinitionsFolder, context.StandardTemplatesFolder, deviceSetup, &reason)) {
            error = QStringLiteral("cannot load %1 %2: %3").arg(deviceSetup.model, deviceSetup.version, reason);
            return nullptr;
        }
        if (!bus->addDevice(std::move(device))) {
            error = QStringLiteral("two devices at address %1").arg(deviceSetup.address);
            return nullptr;
        }
    }
    return bus;
}
