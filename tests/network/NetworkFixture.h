// SPDX-License-Identifier: GPL-2.0-or-later
// The configurator's global objects as the main window creates them (context, live
// configuration, kernel queue, network, message store, operations log) in a temporary
// installation, and a simulated bus on an in-process link that every port of the network tree
// is put on.
#pragma once

#include "InstallTree.h"

#include "simulator/SimBus.h"
#include "simulator/SimLinkPeer.h"

#include <QString>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

class NetworkFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Puts simulated devices on the in-process bus (replacing earlier ones).
    void buildBus(const QList<SimDeviceSetup> &devices, SimFraming framing = SimFraming::Rtu);
    static SimDeviceSetup device(const QString &model, int address, const QString &tag, const QString &version = {});
    /// Writes a tree file with one port "COM<n>:" and the given lines after its properties.
    void writeTree(const QStringList &lines);
    /// The operations log's entries joined, for searching.
    QString logText() const;
    /// Processes events until the condition holds or `timeoutMs` passes.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000);

    InstallTree tree;
    std::unique_ptr<SimBus> bus;
    std::unique_ptr<SimLinkPeer> peer;
    /// Port numbers the link factory was asked for, with their device paths.
    QStringList linkRequests;
    /// When set, the in-process link fails to open with this reason.
    QString openFailure;
};
