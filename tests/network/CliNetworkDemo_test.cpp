// SPDX-License-Identifier: GPL-2.0-or-later
// "pellorin-cli network-demo" run as a process in a temporary installation against nemorak-sim
// on a pseudo-terminal: the port mapping in the settings, the port in the tree, the device
// installed, and an existing tree left as it was.
#include "InstallTree.h"
#include "SimProcess.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {
// Each test gets its own installation tree and a simulator process, stopped again in TearDown.
class CliNetworkDemoTest : public ::testing::Test
{
protected:
    // Runs the built pellorin-cli from the tree's bin folder and returns its exit code, with -1
    // for a run that outlasts 60 s or does not end normally; out receives standard output followed
    // by standard error.
    int cli(const QStringList &args, QString *out = nullptr)
    {
        QProcess p;
        p.setWorkingDirectory(tree.binFolder());
        p.start(QStringLiteral(PELLORIN_BIN_DIR "/pellorin-cli"), args);
        // A hung run is killed and reaped so that the test does not wait on it.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished(5000);
            return -1;
        }
        if (out)
            *out = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    void TearDown() override { sim.stop(); }
    InstallTree tree;
    SimProcess sim;
};
} // namespace

TEST_F(CliNetworkDemoTest, MapsThePortAndInstallsTheSimulatedDevice)
{
    // The simulator answers at address 4 with tag DEMO-4 on a pseudo-terminal whose path the CLI
    // is given as the device.
    ASSERT_TRUE(sim.start(tree.binFolder(), {QStringLiteral("--address"), QStringLiteral("4"), QStringLiteral("--tag"),
                                             QStringLiteral("DEMO-4")}))
        << qPrintable(sim.error());
    QString out;
    ASSERT_EQ(cli({QStringLiteral("network-demo"), QStringLiteral("--device"), sim.ptyPath(), QStringLiteral("--port"),
                   QStringLiteral("2"), QStringLiteral("--install"), QStringLiteral("--address"), QStringLiteral("4")},
                  &out),
              0)
        << qPrintable(out);
    // Port 2 is mapped to the pseudo-terminal path in the settings file.
    EXPECT_TRUE(tree.readFile(QStringLiteral("Bin/Pellorin XP.spf")).contains(QStringLiteral("ComPort2=") + sim.ptyPath()));
    EXPECT_TRUE(tree.readFile(QStringLiteral("Bin/Pellorin XP.spf")).contains(QStringLiteral("HomePage=")))
        << "the other settings stay";
    // The tree file uses CRLF line ends and tab depth for nesting: the port node first, then its
    // properties, and the found device with its tag, address and installed flag.
    const QString net = tree.readFile(QStringLiteral("Bin/Network/NetworkTree.net"));
    EXPECT_TRUE(net.startsWith(QStringLiteral("COM2:\r\n\tProperties\r\n")));
    EXPECT_TRUE(net.contains(QStringLiteral("\t\tParity: None\r\n\t\t\tNone\r\n")));
    EXPECT_TRUE(net.contains(QStringLiteral("\tTag: DEMO-4\r\n\t\tAddress: 4\r\n")));
    EXPECT_TRUE(net.contains(QStringLiteral("\t\tInstalled: True")));
    // The installed device is listed under Unassigned in the group list.
    EXPECT_TRUE(tree.readFile(QStringLiteral("Bin/Network/GroupList.tvw")).contains(QStringLiteral("Unassigned\r\n\tDEMO-4\r\n")));

    // a second run keeps the tree and answers 3 for an address nobody answers
    ASSERT_EQ(cli({QStringLiteral("network-demo"), QStringLiteral("--device"), sim.ptyPath(), QStringLiteral("--port"),
                   QStringLiteral("2")}),
              0);
    // The file is compared whole, so any rewrite that changed it would fail here.
    EXPECT_EQ(tree.readFile(QStringLiteral("Bin/Network/NetworkTree.net")), net);
    EXPECT_EQ(cli({QStringLiteral("network-demo"), QStringLiteral("--device"), sim.ptyPath(), QStringLiteral("--port"),
                   QStringLiteral("2"), QStringLiteral("--install"), QStringLiteral("--address"), QStringLiteral("9")}),
              3);
}

TEST_F(CliNetworkDemoTest, BadUsageIsOneLine)
{
    QString out;
    EXPECT_EQ(cli({QStringLiteral("network-demo")}, &out), 2);
    // A missing --device is refused with exit code 2 and a message naming the command.
    EXPECT_TRUE(out.startsWith(QStringLiteral("pellorin-cli: network-demo: --device PATH is required")));
    EXPECT_EQ(cli({QStringLiteral("network-demo"), QStringLiteral("--device"), QStringLiteral("/x"), QStringLiteral("--port"),
                   QStringLiteral("17")}),
              2);    // a malformed address is refused before anything is written
    EXPECT_EQ(cli({QStringLiteral("network-demo"), QStringLiteral("--device"), QStringLiteral("modbus-tcp://gw:70000")}, &out), 2);
    EXPECT_EQ(out, QStringLiteral("pellorin-cli: network-demo: --device modbus-tcp://gw:70000: the port must be a number from 1 "
                                  "to 65535, not \"70000\"\n"));
    // The substring ComPort1 would also match a ComPort17 entry, so this shows none of the refused
    // runs mapped a port.
    EXPECT_FALSE(tree.readFile(QStringLiteral("Bin/Pellorin XP.spf")).contains(QStringLiteral("ComPort1")));
}
