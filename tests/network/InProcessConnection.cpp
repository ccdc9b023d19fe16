// SPDX-License-Identifier: GPL-2.0-or-later
#include "InProcessConnection.h"

#include "comms/InProcessLink.h"
#include "network/ConnectSequence.h"
#include "network/NetworkGlobals.h"
#include "network/TqnNetwork.h"
#include "simulator/SimSetup.h"

::testing::AssertionResult InProcessConnection::connect(InstallTree &tree, const QList<SimDeviceSetup> &devices,
                                                        int address, QObject *mainWindow)
{
    QString error;
    bus = SimSetup::buildBus(devices, SimFraming::Rtu, tree.binFolder(), 7, error);
    if (!bus)
        return ::testing::AssertionFailure() << qPrintable(error);
    peer = std::make_unique<SimLinkPeer>(*bus);
    if (!Network)
        return ::testing::AssertionFailure() << "no network tree";
    Network->setLinkFactory([this](int, const QString &) -> std::unique_ptr<SerialLink> {
        return std::make_unique<InProcessLink>(peer.get());
    });
    QStringList lines = TqnNetwork::portSubtree(QStringLiteral("COM2:"));
    lines[13] = QStringLiteral("\t\t\t150");
    lines[15] = QStringLiteral("\t\t\t1");
    tree.writeFile(QStringLiteral("Bin/Network/NetworkTree.net"), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    Network->LoadNetwork();
    if (ConnectSequence::Connect(QStringLiteral("COM2:"), address, mainWindow, &error) != ConnectSequence::Result::Connected)
        return ::testing::AssertionFailure() << "not connected: " << qPrintable(error);
    return ::testing::AssertionSuccess();
}

void InProcessConnection::reset()
{
    peer.reset();
    bus.reset();
}
