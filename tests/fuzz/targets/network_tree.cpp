// SPDX-License-Identifier: GPL-2.0-or-later
// The network tree "NetworkTree.net": loaded (which writes the group list), every node placed in
// the tree and given its editor, label and value text, and every port's settings applied to the
// Modbus port and opened on an in-process line.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "comms/InProcessLink.h"
#include "comms/TqnModbusPort.h"
#include "network/TqnNetwork.h"

PELLORIN_FUZZ_TARGET(network_tree)
{
    Fuzz::setUp();
    const QString folder = Fuzz::root() + QStringLiteral("Bin/Network/");
    Fuzz::writeFile(QStringLiteral("Bin/Network/NetworkTree.net"), Fuzz::bytes(data, size));
    TqnNetwork network;
    network.setFolder(folder);
    network.setLinkFactory([](int, const QString &) { return std::make_unique<InProcessLink>(); });
    network.LoadNetwork();
    (void)TqnNetwork::BuildGroupList(network.NetworkLines);
    for (int i = 0; i < network.NetworkLines.size(); ++i) {
        const QString text = TqnNetwork::textOf(network.lineAt(i));
        const int parent = network.parentOf(i);
        const QString parentText = parent >= 0 ? TqnNetwork::textOf(network.lineAt(parent)) : QString();
        (void)network.subtreeEnd(i);
        (void)network.childrenOf(i);
        const TqnNetwork::ValueEditor editor =
            TqnNetwork::editorFor(parentText, TqnNetwork::depthOf(network.lineAt(i)) == 0, text);
        (void)TqnNetwork::choicesOf(editor);
        (void)TqnNetwork::opensOnDoubleClick(parentText);
        (void)TqnNetwork::namesProperty(text);
        (void)TqnNetwork::labelFor(parentText);
        (void)TqnNetwork::propertyText(parentText, text);
        (void)TqnNetwork::normaliseValue(parentText, text);
    }
    for (const int a : network.portLines()) {
        (void)network.devicesOf(a);
        const QString name = TqnNetwork::textOf(network.lineAt(a));
        (void)TqnNetwork::PortNumberOf(name);
        if (network.ApplyPortSettings(name))
            network.OpenPort();
        network.Port->Close();
    }
    (void)network.freePortNames();
}
