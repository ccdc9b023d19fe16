// SPDX-License-Identifier: GPL-2.0-or-later
// The nemorak-sim program: its command line, its link to the pseudo-terminal, its control
// commands, a line unplugged and plugged back.
#include "InstallTree.h"
#include "SimProcess.h"

#include "simulator/SimOptions.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Runs SimOptions::parse over good and bad command lines. Each refusal must return false with an
// error text that names the reason.
TEST(SimOptions, CommandLineIsCheckedWithClearReasons)
{
    struct Case
    {
        const char *name;
        QStringList args;
        // When an error is given, it only has to appear as a substring of the message.
        const char *error; // nullptr: accepted
    };
    const Case cases[] = {
        {"defaults", {}, nullptr},
        {"three devices", {"--address", "2", "--add", "5,Nemorak II,,PV 5", "--add", "9"}, nullptr},
        {"address 0", {"--address", "0"}, "--address takes a number from 1 to 247"},
        {"address 248", {"--add", "248"}, "--add takes"},
        {"same address twice", {"--address", "4", "--add", "4,Nemorak NT"}, "two devices at address 4"},
        {"unknown mode", {"--mode", "tcp"}, "--mode takes rtu or ascii"},
        {"drop above 1", {"--drop", "1.5"}, "--drop takes a probability"},
        {"drop in percent", {"--drop", "30%"}, nullptr},
        {"parity", {"--parity", "mark"}, "--parity takes none, odd or even"},
        {"link and device", {"--pty-link", "/tmp/x", "--device", "/dev/ttyUSB0"}, "exclude each other"},
        {"a free TCP port", {"--tcp", "0"}, nullptr},
        {"a gateway port", {"--modbus-tcp", "1502"}, nullptr},
        {"TCP port too high", {"--tcp", "65536"}, "--tcp takes a port number from 0 to 65535, not \"65536\""},
        {"TCP port not a number", {"--modbus-tcp", "http"}, "--modbus-tcp takes a port number"},
        {"two TCP lines", {"--tcp", "5020", "--modbus-tcp", "5021"}, "exclude each other"},
        {"TCP and a link", {"--tcp", "5020", "--pty-link", "/tmp/x"}, "exclude each other"},
        {"unknown option", {"--colour"}, "Unknown option"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SimOptions o;
        QString error;
        const bool ok = SimOptions::parse(c.args, o, error);
        if (!c.error) {
            EXPECT_TRUE(ok) << qPrintable(error);
        } else {
            EXPECT_FALSE(ok);
            // Printing the message makes a mismatch readable in the test log.
            EXPECT_TRUE(error.contains(QString::fromLatin1(c.error))) << qPrintable(error);
        }
    }
    SimOptions o;
    QString error;
    // The three devices are the first one built from --model and --version plus the two --add
    // entries. Among the --add fields "5,Nemorak II,,PV 5", the third (version) is empty.
    ASSERT_TRUE(SimOptions::parse({"--model", "Nemorak NT", "--version", "01.08", "--add", "5,Nemorak II,,PV 5", "--add", "9",
                                   "--drop", "30%"}, o, error));
    ASSERT_EQ(o.devices.size(), 3);
    EXPECT_EQ(o.devices[1].model, QStringLiteral("Nemorak II"));
    EXPECT_TRUE(o.devices[1].version.isEmpty()) << "another model takes its own default version";
    EXPECT_EQ(o.devices[1].tag, QStringLiteral("PV 5"));
    // A bare "--add 9" takes its model and version from --model and --version.
    EXPECT_EQ(o.devices[2].model, QStringLiteral("Nemorak NT"));
    EXPECT_EQ(o.devices[2].version, QStringLiteral("01.08"));
    EXPECT_DOUBLE_EQ(o.faults.drop, 0.3);
    // The same SimOptions object is parsed again. This run must set modbusTcp without tcp and
    // store the port.
    ASSERT_TRUE(SimOptions::parse({"--modbus-tcp", "1502"}, o, error));
    EXPECT_TRUE(o.modbusTcp);
    EXPECT_FALSE(o.tcp);
    EXPECT_EQ(o.tcpPort, 1502);
}

TEST(SimProgram, HelpAndBadUsage)
{
    QProcess p;
    // The help text must mention each of the options and control commands listed below.
    p.start(SimProcess::program(), {QStringLiteral("--help")});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString help = QString::fromLocal8Bit(p.readAllStandardOutput());
    for (const char *word : {"Usage: nemorak-sim", "--pty-link", "--pace", "--drop", "fault silent on|off", "get NAME", "--tcp PORT",
                              "--modbus-tcp PORT", "unplug mid-answer", "plug"})
        EXPECT_TRUE(help.contains(QString::fromLatin1(word))) << word;

    // "--stop" is an unknown option. The program exits with 2 and a single line of error.
    p.start(SimProcess::program(), {QStringLiteral("--stop"), QStringLiteral("3")});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_EQ(QString::fromLocal8Bit(p.readAllStandardError()).count(u'\n'), 1);

    // A model without a definition in the installation.
    InstallTree tree;
    // Runs from the bin folder of an InstallTree, where "Nemorak 9" has no definition. This gives
    // exit code 1.
    p.setWorkingDirectory(tree.binFolder());
    p.start(SimProcess::program(), {QStringLiteral("--model"), QStringLiteral("Nemorak 9")});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("no definition of \"Nemorak 9\"")));
}

TEST(SimProgram, KeepsALinkToItsLineAndRemovesIt)
{
    InstallTree tree;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("valve"));
    {
        SimProcess sim;
        ASSERT_TRUE(sim.start(tree.binFolder(), {QStringLiteral("--pty-link"), link})) << qPrintable(sim.error());
        // The link must point at the pseudo-terminal the simulator reports.
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), sim.ptyPath());
        EXPECT_EQ(sim.command(QStringLiteral("fault drop 25%")), QStringLiteral("ok"));
        // "25%" was stored as 0.25. The bare "fault" command reports all four fault settings.
        EXPECT_EQ(sim.command(QStringLiteral("fault")), QStringLiteral("drop=0.25 corrupt=0 delay=0 silent=off"));
        // A drop of 2 is no probability, so it is refused with an "error: " reply.
        EXPECT_TRUE(sim.command(QStringLiteral("fault drop 2")).startsWith(QStringLiteral("error: ")));
        EXPECT_TRUE(sim.command(QStringLiteral("get NO_SUCH")).startsWith(QStringLiteral("error: no register")));
        EXPECT_EQ(sim.command(QStringLiteral("set alarm_source 3")), QStringLiteral("ok"));
        EXPECT_EQ(sim.command(QStringLiteral("get alarm_source")), QStringLiteral("alarm_source=3"));
        EXPECT_EQ(sim.command(QStringLiteral("quit")), QStringLiteral("ok"));
        sim.stop();
    }
    // The link is gone once the simulator has stopped.
    EXPECT_FALSE(QFileInfo(link).isSymLink()) << "removed at exit";

    // A file that is not a link is never replaced.
    QFile f(link);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();
    SimProcess sim;
    // Starting must fail here, because a regular file already has the link's name.
    EXPECT_FALSE(sim.start(tree.binFolder(), {QStringLiteral("--pty-link"), link}, 5000));
    EXPECT_TRUE(sim.error().contains(QStringLiteral("not a symbolic link"))) << qPrintable(sim.error());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is not replaced and keeps its contents.
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
}

TEST(SimProgram, UnplugTakesTheLineAwayAndPlugBringsItBackUnderItsName)
{
    InstallTree tree;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("ttyUSB-valve"));
    SimProcess sim;
    ASSERT_TRUE(sim.start(tree.binFolder(), {QStringLiteral("--pty-link"), link})) << qPrintable(sim.error());
    const QString first = sim.ptyPath();
    // Plug and unplug refuse a repeated state. Unplug also refuses an argument it does not know.
    EXPECT_TRUE(sim.command(QStringLiteral("plug")).startsWith(QStringLiteral("error: the line is already plugged in")));
    EXPECT_TRUE(sim.command(QStringLiteral("unplug sideways")).startsWith(QStringLiteral("error: usage")));

    EXPECT_EQ(sim.command(QStringLiteral("unplug")), QStringLiteral("ok"));
    EXPECT_FALSE(QFileInfo(link).isSymLink()) << "the adapter's name goes with it";
    // Unplugging removes the pseudo-terminal itself as well as the link.
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(sim.command(QStringLiteral("unplug")).startsWith(QStringLiteral("error: the line is already unplugged")));
    // "mid-answer" is refused too while the line is already unplugged.
    EXPECT_TRUE(sim.command(QStringLiteral("unplug mid-answer")).startsWith(QStringLiteral("error: ")));
    // the devices live on meanwhile
    EXPECT_EQ(sim.command(QStringLiteral("set alarm_source 1")), QStringLiteral("ok"));

    EXPECT_EQ(sim.command(QStringLiteral("plug")), QStringLiteral("ok"));
    const QString target = QFileInfo(link).symLinkTarget();
    // Plugging back makes a fresh pseudo-terminal under /dev/pts/ and points the same link name at
    // it.
    EXPECT_TRUE(target.startsWith(QStringLiteral("/dev/pts/"))) << qPrintable(target);
    EXPECT_TRUE(QFileInfo::exists(target));
    // A register value set while the line was unplugged is still there.
    EXPECT_EQ(sim.command(QStringLiteral("get alarm_source")), QStringLiteral("alarm_source=1"));

    // a TCP line is switched off and on at the same port
    SimProcess server;
    ASSERT_TRUE(server.start(tree.binFolder(), {QStringLiteral("--tcp"), QStringLiteral("0")})) << qPrintable(server.error());
    // Port 0 asks for any free port. The simulator reports the one it got.
    EXPECT_NE(server.tcpPort(), 0);
    EXPECT_EQ(server.command(QStringLiteral("unplug")), QStringLiteral("ok"));
    EXPECT_EQ(server.command(QStringLiteral("plug")), QStringLiteral("ok"));
}
