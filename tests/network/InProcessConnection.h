// SPDX-License-Identifier: GPL-2.0-or-later
// Simulated devices on the in-process link for a configurator whose global objects already exist
// (a main window made them): every port of the network tree is put on the simulated bus, the
// tree holds one port "COM2:" (150 ms time-out, 1 retry) and the connect sequence connects to
// one device, as the connection screen does.
#pragma once

#include "InstallTree.h"

#include "simulator/SimBus.h"
#include "simulator/SimLinkPeer.h"

#include <gtest/gtest.h>

#include <memory>

class InProcessConnection
{
public:
    /// Builds the bus in the installation and connects `mainWindow` to the device at `address`.
    ::testing::AssertionResult connect(InstallTree &tree, const QList<SimDeviceSetup> &devices, int address,
                                       QObject *mainWindow);
    SimDevice *device(int address) const { return bus ? bus->device(static_cast<quint8>(address)) : nullptr; }
    /// Ends the link before the bus (call after the main window is gone).
    void reset();

    std::unique_ptr<SimBus> bus;
    std::unique_ptr<SimLinkPeer> peer;
};
