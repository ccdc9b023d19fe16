// SPDX-License-Identifier: GPL-2.0-or-later
// What the main window's command flow needs from the device side: the kernel queue, the live
// device configuration, the serial port, the health status reader, the configuration in memory
// and the fluid table. The libraries that own those objects provide an implementation and
// install it at their step of the main window's creation; until then `OfflineDeviceSession`
// stands in: no device can be connected and no configuration or fluid table can be loaded
// (each load answers false with a message naming what is missing).
#pragma once

#include "app/core/DeviceIdentity.h"

#include <QString>

class DeviceSession
{
public:
    virtual ~DeviceSession();

    // kernel queue
    virtual void setKernelRestPeriod(int ms) = 0;
    /// Stops the kernel queue and returns once it has stopped.
    virtual void stopKernelAndWait() = 0;
    virtual void startKernel() = 0;

    // live device configuration
    virtual bool liveConfigValid() const = 0;
    virtual QString liveModel() const = 0;
    virtual QString liveTag() const = 0;
    /// Marks the live configuration invalid and clears its tag; `clearModel` clears the model too.
    virtual void invalidateLiveConfig(bool clearModel) = 0;
    /// The connected device's port, address, model, serial number and tag; empty when no device
    /// is connected.
    virtual DeviceIdentity liveIdentity() const { return {}; }

    // serial port
    virtual bool portOpen() const = 0;
    virtual void closePort() = 0;

    // health status reader
    virtual bool healthReaderExists() const = 0;
    /// Tells the reader to clear its alarm (it posts AlarmCleared), then frees it.
    virtual void clearAlarmAndFreeHealthReader() = 0;
    /// The user acknowledged the alarm on the alarm label.
    virtual void acknowledgeAlarm() = 0;

    // configuration in memory
    virtual bool configInMemory() const = 0;
    virtual QString configFileName() const = 0;
    /// Replaces the configuration in memory by the ".kct" file; false with the reason.
    virtual bool openConfiguration(const QString &path, QString *error) = 0;
    /// Replaces the configuration in memory by a ".stf" template; false with the reason.
    virtual bool newConfigurationFromTemplate(const QString &path, QString *error) = 0;
    /// Replaces the configuration in memory by an older ".cct" file's import; false with the reason.
    virtual bool importOlderConfiguration(const QString &path, QString *error) = 0;
    /// Frees the two configuration managers of the configuration files screen.
    virtual void freeConfigManagers() = 0;
    /// Frees the configuration in memory and the two working tables (load-from, save-to).
    virtual void freeConfiguration() = 0;

    // fluid table
    virtual bool fluidTableOpen() const = 0;
    /// Replaces the open fluid table by the file; false with the reason.
    virtual bool openFluidTable(const QString &path, QString *error) = 0;
    /// Gives the open fluid table a new file name (a table made from a template).
    virtual void renameFluidTable(const QString &path) = 0;
    virtual void freeFluidTable() = 0;

    /// Shut-down step 1: frees the objects commands created (configuration managers, signature,
    /// logger file, working tables, configuration in memory, fluid table), each if it exists.
    virtual void freeCommandObjects() = 0;
};

/// The stand-in while the device libraries have not installed theirs.
class OfflineDeviceSession : public DeviceSession
{
public:
    /// The message its loads answer with.
    static QString notInBuildMessage(const QString &what);

    void setKernelRestPeriod(int ms) override { m_restPeriod = ms; }
    void stopKernelAndWait() override {}
    void startKernel() override {}
    bool liveConfigValid() const override { return false; }
    QString liveModel() const override { return {}; }
    QString liveTag() const override { return {}; }
    void invalidateLiveConfig(bool) override {}
    bool portOpen() const override { return false; }
    void closePort() override {}
    bool healthReaderExists() const override { return false; }
    void clearAlarmAndFreeHealthReader() override {}
    void acknowledgeAlarm() override {}
    bool configInMemory() const override { return false; }
    QString configFileName() const override { return {}; }
    bool openConfiguration(const QString &path, QString *error) override;
    bool newConfigurationFromTemplate(const QString &path, QString *error) override;
    bool importOlderConfiguration(const QString &path, QString *error) override;
    void freeConfigManagers() override {}
    void freeConfiguration() override {}
    bool fluidTableOpen() const override { return false; }
    bool openFluidTable(const QString &path, QString *error) override;
    void renameFluidTable(const QString &) override {}
    void freeFluidTable() override {}
    void freeCommandObjects() override {}

    int restPeriod() const { return m_restPeriod; }

private:
    int m_restPeriod = 0;
};
