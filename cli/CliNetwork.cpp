// SPDX-License-Identifier: GPL-2.0-or-later
// "network-demo": prepares an installation to work with a simulated (or any) device on a given
// line. It maps a port "COM<n>:" to the device path in "Pellorin XP.spf" ("ComPort<n>=PATH"),
// adds the port with its default settings to "NetworkTree.net" when the tree does not have it
// yet (an existing tree keeps everything else), and with --install also identifies the device
// at --address and records it installed, so that it is offered on the Field Device page.
#include "CliCommands.h"

#include "comms/LinkAddress.h"
#include "comms/TqnModbusPort.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "network/NetworkGlobals.h"
#include "network/TqnNetwork.h"

#include <memory>

namespace {
// The help text; port and address ranges are checked in networkDemo.
const QString kHelp = QStringLiteral(
    "Usage: pellorin-cli network-demo --device PATH [--port N] [--parity none|odd|even]\n"
    "                                 [--install [--address A]]\n"
    "Run from the installation's Bin folder. Maps the port COM<N>: (default 1) to the device\n"
    "path PATH (for example the pseudo-terminal nemorak-sim prints; or tcp://HOST:PORT,\n"
    "modbus-tcp://HOST[:PORT]) by the setting\n"
    "ComPort<N>=PATH in \"Pellorin XP.spf\", and adds the port with its default settings and\n"
    "the given parity (default none) to Network/NetworkTree.net unless the tree has it already.\n"
    "With --install the device at address A (default 1) is identified over the line and\n"
    "recorded as an installed device of the group \"Unassigned\".\n"
    "Exit status: 0 done, 1 a file cannot be written, 2 bad usage, 3 no device answered,\n"
    "4 unsupported firmware or missing definition.");

/// The globals the network object works with, freed in reverse order.
struct Globals
{
    // Fills the global pointers in the order Pellorin, DeviceCfg, Network; the destructor frees
    // them in reverse and nulls them, and as a stack object in networkDemo every return path frees
    // them.
    Globals()
    {
        Pellorin = new TqnPellorin;
        DeviceCfg = new TqnDeviceCfg;
        Network = new TqnNetwork;
    }
    ~Globals()
    {
        delete Network;
        Network = nullptr;
        delete DeviceCfg;
        DeviceCfg = nullptr;
        delete Pellorin;
        Pellorin = nullptr;
    }
};

int networkDemo(const QStringList &args, CliContext &io)
{
    // Parity is kept capitalised, the form written into the port's parity node.
    QString device, parity = QStringLiteral("None");
    int port = 1, address = 1;
    bool install = false;
    // Returns 2 so each bad-argument branch can end with return usage(...).
    const auto usage = [&io](const QString &why) {
        io.err << "pellorin-cli: network-demo: " << why << "\n";
        return 2;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // An option given as the last argument has no value and falls to the unknown-argument
        // branch.
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == QStringLiteral("--device") && hasValue) {
            device = args.at(++i);
        } else if (a == QStringLiteral("--port") && hasValue) {
            port = args.at(++i).toInt(&ok);
            if (!ok || port < 1 || port > TqnNetwork::kMaxPorts)
                return usage(QStringLiteral("--port takes a number from 1 to 16"));
        } else if (a == QStringLiteral("--address") && hasValue) {
            address = args.at(++i).toInt(&ok);
            // 1 to 247 is the Modbus range of individual device addresses.
            if (!ok || address < 1 || address > 247)
                return usage(QStringLiteral("--address takes a number from 1 to 247"));
        } else if (a == QStringLiteral("--parity") && hasValue) {
            // Lower-cased first, so "ODD" or "Even" are accepted as well.
            const QString p = args.at(++i).toLower();
            if (p == QStringLiteral("none"))
                parity = QStringLiteral("None");
            else if (p == QStringLiteral("odd"))
                parity = QStringLiteral("Odd");
            else if (p == QStringLiteral("even"))
                parity = QStringLiteral("Even");
            else
                return usage(QStringLiteral("--parity takes none, odd or even"));
        } else if (a == QStringLiteral("--install")) {
            install = true;
        } else {
            return usage(QStringLiteral("unknown argument \"%1\"").arg(a));
        }
    }
    if (device.trimmed().isEmpty())
        return usage(QStringLiteral("--device PATH is required"));
    const LinkAddress line = LinkAddress::parse(device);
    if (!line.isValid())
        return usage(QStringLiteral("--device ") + line.error());
    // The parsed form replaces what was typed, so the setting stores the address as LinkAddress
    // writes it.
    device = line.toString();

    // The globals are built only after the arguments passed, so a usage error never touches the
    // installation's files.
    Globals globals;
    if (!Pellorin->creationError().isEmpty()) {
        io.err << "pellorin-cli: " << Pellorin->creationError() << "\n";
        return 1;
    }
    const QString portName = QStringLiteral("COM%1:").arg(port);
    // For --port 3 the key is "ComPort3" and the port name "COM3:".
    Pellorin->setSetting(QStringLiteral("ComPort%1").arg(port), device.trimmed());
    QString error;
    // Settings are saved before the network tree is touched, so a write failure here leaves the
    // tree unchanged.
    if (!Pellorin->SaveSettings(&error)) {
        io.err << "pellorin-cli: cannot write " << Pellorin->settingsPath() << ": " << error << "\n";
        return 1;
    }
    Network->LoadNetwork();
    // Only a port missing from the tree is added; an existing port keeps its settings, so --parity
    // then changes nothing.
    if (Network->findPort(portName) < 0) {
        if (!Network->AddPort(portName)) {
            io.err << "pellorin-cli: cannot write " << Network->networkPath() << ": " << Network->lastError() << "\n";
            return 1;
        }
        // the parity value node: port line + 5
        Network->SetValue(Network->findPort(portName) + 5, parity);
    }
    io.out << portName << " -> " << device.trimmed() << " in " << Network->networkPath() << "\n";
    if (!install)
        return 0;

    const int portLine = Network->findPort(portName);
    // A range from address to address searches that one address only.
    if (Network->SearchRange(portLine, address, address) < 0) {
        io.err << "pellorin-cli: " << Network->openError() << "\n";
        return 1;
    }
    int deviceLine = -1;
    // Column 2 of a device line holds its address; when several devices match, the last one wins.
    for (int d : Network->devicesOf(Network->findPort(portName))) {
        if (Network->valueAt(d, 2) == QString::number(address))
            deviceLine = d;
    }
    // Both "no device found" and a failed install end here; the identify outcome chooses 4 for
    // firmware or definition trouble, else 3.
    if (deviceLine < 0 || !Network->InstallDevice(deviceLine)) {
        const bool unsupported = Network->identifyOutcome() == DeviceIdentifier::Outcome::Unsupported
                                 || Network->identifyOutcome() == DeviceIdentifier::Outcome::MissingDefinition;
        io.err << "pellorin-cli: no device installed at address " << address << " on " << portName << "\n";
        return unsupported ? 4 : 3;
    }
    io.out << "installed " << Network->lineAt(deviceLine).trimmed() << " at address " << address << "\n";
    return 0;
}

const CliCommands::Registration kNetworkDemo(
    QStringLiteral("network-demo"),
    QStringLiteral("map a port to a device path and put it (and optionally its device) in the network tree"), kHelp,
    networkDemo);
} // namespace
