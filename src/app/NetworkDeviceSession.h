// SPDX-License-Identifier: GPL-2.0-or-later
// The device side of the main window's command flow on the network subsystem's objects: the
// kernel queue (Kernal), the live device configuration (DeviceCfg), the network's serial port
// and the health status reader; the current fluid table (FluidTable). Configuration tables are
// still answered by the offline stand-in until their subsystem provides them.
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
    bool portOpen() const override;
    void closePort() override;
    bool healthReaderExists() const override;
    void clearAlarmAndFreeHealthReader() override;
    void acknowledgeAlarm() override;
    bool fluidTableOpen() const override;
    bool openFluidTable(const QString &path, QString *error) override;
    void renameFluidTable(const QString &path) override;
    void freeFluidTable() override;
    void freeCommandObjects() override;
};
