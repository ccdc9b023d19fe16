// SPDX-License-Identifier: GPL-2.0-or-later
// A configurator connected to one simulated valve on the in-process bus (the network
// fixture's global objects), with the kernel queue stopped as the main window leaves it before
// it shows a device screen. The valve's registers can be set before and while a screen runs.
#pragma once

#include "NetworkFixture.h"

#include "simulator/SimDevice.h"

class MonitorFixture : public NetworkFixture
{
protected:
    /// Puts the model on the bus at address 3 and connects to it.
    void connectTo(const QString &model);
    SimDevice &valve() const;
    double reg(const char *name) const;
    void setReg(const char *name, double value);
    /// The device's folder below the user folder.
    QString deviceFolder() const;
    /// Writes a settings file into the device's folder.
    void writeDeviceFile(const QString &name, const QStringList &lines);
    QStringList readDeviceFile(const QString &name) const;
};
