// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/NetworkDeviceSession.h"

#include "fluids/core/FluidGlobals.h"

#include "comms/TqnModbusPort.h"
#include "device/ConfigStore.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnHealthStatusReader.h"
#include "network/TqnNetwork.h"

#include <algorithm>

void NetworkDeviceSession::setKernelRestPeriod(int ms)
{
    OfflineDeviceSession::setKernelRestPeriod(ms);
    if (Kernal)
        Kernal->setRestPeriod(static_cast<quint16>(std::clamp(ms, 0, 65535)));
}

void NetworkDeviceSession::stopKernelAndWait()
{
    if (Kernal)
        Kernal->StopQueue();
}

void NetworkDeviceSession::startKernel()
{
    if (Kernal)
        Kernal->StartQueue();
}

bool NetworkDeviceSession::liveConfigValid() const { return DeviceCfg && DeviceCfg->Identified; }

QString NetworkDeviceSession::liveModel() const { return DeviceCfg ? DeviceCfg->Model : QString(); }

QString NetworkDeviceSession::liveTag() const { return DeviceCfg ? DeviceCfg->TagName : QString(); }

void NetworkDeviceSession::invalidateLiveConfig(bool clearModel)
{
    if (!DeviceCfg)
        return;
    DeviceCfg->Identified = false;
    DeviceCfg->SetTag(QString());
    if (clearModel)
        DeviceCfg->Model.clear();
}

DeviceIdentity NetworkDeviceSession::liveIdentity() const
{
    if (!liveConfigValid() || !Network)
        return {};
    DeviceIdentity id;
    id.port = Network->appliedPort();
    id.address = DeviceCfg->DeviceAddress;
    id.model = DeviceCfg->Model;
    id.serial = DeviceCfg->SerialNumber;
    id.tag = DeviceCfg->TagName;
    return id;
}

bool NetworkDeviceSession::portOpen() const { return Network && Network->Port && Network->Port->IsOpen(); }

void NetworkDeviceSession::closePort()
{
    if (Network && Network->Port)
        Network->Port->Close();
}

bool NetworkDeviceSession::healthReaderExists() const { return HealthReader != nullptr; }

void NetworkDeviceSession::clearAlarmAndFreeHealthReader()
{
    if (!HealthReader)
        return;
    HealthReader->ClearAlarm();
    delete HealthReader;
    HealthReader = nullptr;
}

void NetworkDeviceSession::acknowledgeAlarm()
{
    if (HealthReader)
        HealthReader->AcknowledgeAlarm();
}

bool NetworkDeviceSession::configInMemory() const { return ConfigInMemory != nullptr; }

QString NetworkDeviceSession::configFileName() const { return ConfigInMemory ? ConfigInMemory->TableFile : QString(); }

bool NetworkDeviceSession::openConfiguration(const QString &path, QString *error)
{
    return ConfigStore::openConfiguration(path, error);
}

bool NetworkDeviceSession::newConfigurationFromTemplate(const QString &path, QString *error)
{
    // The template keeps the name it was chosen by: lower-casing it would name another file on
    // a file system that tells letter cases apart.
    return ConfigStore::openConfiguration(path, error);
}

bool NetworkDeviceSession::importOlderConfiguration(const QString &path, QString *error)
{
    return ConfigStore::importOlderConfiguration(path, error);
}

void NetworkDeviceSession::freeConfigManagers() { ConfigStore::freeConfigManagers(); }

void NetworkDeviceSession::freeConfiguration() { ConfigStore::freeConfiguration(); }
bool NetworkDeviceSession::fluidTableOpen() const { return FluidTable != nullptr; }
bool NetworkDeviceSession::openFluidTable(const QString &path, QString *error) { return FluidTables::open(path, error); }
void NetworkDeviceSession::renameFluidTable(const QString &path) { FluidTables::rename(path); }
void NetworkDeviceSession::freeFluidTable() { FluidTables::free(); }

void NetworkDeviceSession::freeCommandObjects()
{
    OfflineDeviceSession::freeCommandObjects();
    ConfigStore::freeConfigManagers();
    ConfigStore::freeConfiguration();
    FluidTables::free();
}
