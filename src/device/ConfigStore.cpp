// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/ConfigStore.h"

#include "device/DeviceGlobals.h"
#include "device/TqnCCTFile.h"
#include "device/TqnConfgmgt.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"

#include <QFileInfo>

#include <memory>

namespace {
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}
/// `cfg` becomes the configuration in memory. The change marks of the one it replaces go (their
/// files with them): they belong to that configuration, not to this one.
void adopt(TqnDeviceCfg *cfg)
{
    delete ConfigInMemory;
    ConfigInMemory = cfg;
    ConfigStore::freeConfigManagers();
}
} // namespace

TqnDeviceCfg *ConfigStore::load(const QString &path, QString *error)
{
    auto cfg = std::make_unique<TqnDeviceCfg>();
    cfg->TableFile = path;
    if (!QFileInfo::exists(path)) {
        fail(error, QStringLiteral("The configuration file %1 does not exist.").arg(path));
        return nullptr;
    }
    if (cfg->LoadTable() <= 0) {
        QString reason = cfg->lastError();
        if (reason.isEmpty() && !cfg->DefinitionLoaded)
            reason = QStringLiteral("Device definition file (%1) not found!").arg(cfg->DefinitionFile);
        fail(error, QStringLiteral("The configuration file %1 cannot be loaded. %2").arg(path, reason.trimmed()));
        return nullptr;
    }
    return cfg.release();
}

bool ConfigStore::openConfiguration(const QString &path, QString *error)
{
    TqnDeviceCfg *cfg = load(path, error);
    if (!cfg)
        return false;
    adopt(cfg);
    return true;
}

bool ConfigStore::importOlderConfiguration(const QString &path, QString *error)
{
    auto cfg = std::make_unique<TqnDeviceCfg>();
    TqnCCTFile file;
    if (!file.Open(path, *cfg))
        return fail(error, QStringLiteral("The older configuration file %1 cannot be imported. %2").arg(path, file.lastError()));
    adopt(cfg.release());
    return true;
}

bool ConfigStore::adoptRetrieved(TqnDeviceCfg &live, QString *error)
{
    if (!Pellorin)
        return fail(error, QStringLiteral("No application context."));
    const QString previousFile = live.TableFile;
    live.TableFile = Pellorin->UserFolder + QStringLiteral("Retrieved.kct");
    if (!live.SaveTable()) {
        const QString reason = live.lastError();
        live.TableFile = previousFile;
        return fail(error, reason);
    }
    TqnDeviceCfg *cfg = load(live.TableFile, error);
    if (!cfg)
        return false;
    adopt(cfg);
    Pellorin->FileExtension = QStringLiteral(".kct");
    Pellorin->ConfigFromFile = false;
    return true;
}

void ConfigStore::freeConfiguration()
{
    delete ConfigInMemory;
    ConfigInMemory = nullptr;
    delete LoadFromConfig;
    LoadFromConfig = nullptr;
    delete SaveToConfig;
    SaveToConfig = nullptr;
}

void ConfigStore::freeConfigManagers()
{
    delete StdItemMarks;
    StdItemMarks = nullptr;
    delete AdvItemMarks;
    AdvItemMarks = nullptr;
}
