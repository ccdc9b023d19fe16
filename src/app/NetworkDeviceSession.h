// SPDX-License-Identifier: GPL-2.0-or-later
// The device side of the main window's command flow on the network subsystem's objects: the
// kernel queue (Kernal), the live device configuration (DeviceCfg), the network's serial port
// and the health status reader, the configuration tables (ConfigInMemory, the working tables
// and the change trackers of the configuration files screen) and the current fluid table
// (FluidTable).
#pragma once

#include "app/core/DeviceSession.h"

class NetworkDeviceSession : public OfflineDeviceSession
{
public:
    void setKernelRestPeriod(int ms) override;
    void stopKernelAndWait() override;
    void startKernel() override;
    bool liveConfigValid() const override;
    QString liveModel() const override;
    QString liveTag() const override;
    void invalidateLiveConfig(bool clearModel) override;
    DeviceIdentity liveIdentity() const override;
    bool portOpen() const override;
    void closePort() override;
    bool healthReaderExists() const override;
    void clearAlarmAndFreeHealthReader() override;
    void acknowledgeAlarm() override;
    bool configInMemory() const override;
    QString configFileName() const override;
    bool openConfiguration(const QString &path, QString *error) override;
    bool newConfigurationFromTemplate(const QString &path, QString *error) override;
    bool importOlderConfiguration(const QString &path, QString *error) override;
    void freeConfigManagers() override;
    void freeConfiguration() override;
    bool fluidTableOpen() const override;
    bool openFluidTable(const QString &path, QString *error) override;
    void renameFluidTable(const QString &path) override;
    void freeFluidTable() override;
    void freeCommandObjects() override;
};
