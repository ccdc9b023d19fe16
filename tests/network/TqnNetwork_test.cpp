// SPDX-License-Identifier: GPL-2.0-or-later
// The network tree: its exact file layout, the group list derived from it, the edits the
// network screen makes, port settings with the port-to-device-path mapping, and install and
// search against the simulated valve on an in-process link.
#include "NetworkFixture.h"

#include "comms/InProcessLink.h"
#include "comms/TqnModbusPort.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "foundation/UnitCommon.h"
#include "network/NetworkGlobals.h"
#include "network/TqnModem.h"
#include "network/TqnNetwork.h"

#include <QFile>

namespace {
// Exact 18 lines the tree file holds after COM3: is added to an empty network: the port line, then
// "\tProperties", then eight label lines at two tabs, each followed by its value line at three
// tabs. The helpers below patch by these indices: baud 2/3, parity 4/5, Modbus mode 6/7, force
// open 8/9, stop bits 10/11, time-out 12/13, retries 14/15, quick connect 16/17.
const QStringList kDefaultPort = {
    "COM3:",
    "\tProperties",
    "\t\tBaud: 19200",
    "\t\t\t19200",
    "\t\tParity: Odd",
    "\t\t\tOdd",
    "\t\tModbus mode: RTU",
    "\t\t\tRTU",
    "\t\tForce open: False",
    "\t\t\tFalse",
    "\t\tStop bits: 1",
    "\t\t\t1",
    "\t\tTime to wait for a response: 250 msec.",
    "\t\t\t250",
    "\t\tRetries after a failed query: 2",
    "\t\t\t2",
    "\t\tQuick connect: True",
    "\t\t\tTrue",
};

// Splits on CRLF, so the written files are read as CRLF-terminated; the final terminator leaves
// one empty element, which is dropped, so "a\r\nb\r\n" gives ["a", "b"]. Only that one trailing
// empty element is removed.
QStringList fileLines(const QString &text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

/// A port subtree with its values replaced, and devices after it.
QStringList port(const QString &name, const QString &parity = QStringLiteral("Odd"),
                 const QString &quick = QStringLiteral("True"))
{
    // Starts from the network's own default port subtree and overwrites only the parity pair
    // (indices 4/5) and the quick-connect pair (16/17).
    QStringList p = TqnNetwork::portSubtree(name);
    p[4] = "\t\tParity: " + parity;
    p[5] = "\t\t\t" + parity;
    p[16] = "\t\tQuick connect: " + quick;
    p[17] = "\t\t\t" + quick;
    return p;
}

// Device subtree is nine lines: 0 is the tag line at one tab, 1/2 the address label and value, 6/7
// the group label and value, 8 the installed line; the other lines keep the defaults of
// deviceSubtree(). The installed line is a label with no value line written here.
QStringList installedDevice(const QString &tag, int address, const QString &group, bool installed = true)
{
    QStringList d = TqnNetwork::deviceSubtree();
    d[0] = "\tTag: " + tag;
    d[1] = QStringLiteral("\t\tAddress: %1").arg(address);
    d[2] = QStringLiteral("\t\t\t%1").arg(address);
    d[6] = "\t\tGroup: " + group;
    d[7] = "\t\t\t" + group;
    d[8] = installed ? "\t\tInstalled: True" : "\t\tInstalled: False";
    return d;
}

// Both helpers read the files LoadNetwork and the edits write, through paths relative to the
// fixture's install tree.
class TqnNetworkTest : public NetworkFixture
{
protected:
    QString treeFile() const { return tree.readFile(QStringLiteral("Bin/Network/NetworkTree.net")); }
    QString groupFile() const { return tree.readFile(QStringLiteral("Bin/Network/GroupList.tvw")); }
};
} // namespace

TEST_F(TqnNetworkTest, NewPortWritesTheDefaultSubtreeAndTheQuickConnectBlock)
{
    // An empty tree loads with a result of 0, so the port added next is the first and only line
    // block in the file.
    ASSERT_EQ(Network->LoadNetwork(), 0);
    ASSERT_TRUE(Network->AddPort(QStringLiteral("COM3:")));
    EXPECT_EQ(fileLines(treeFile()), kDefaultPort);
    EXPECT_EQ(Network->NetworkLines, kDefaultPort);
    EXPECT_EQ(Network->QuickConnectPort, QStringLiteral("COM3:"));
    // Adding a quick-connect port also writes the group list, which opens with the "Quick Connect"
    // scan block over addresses 1 to 32.
    EXPECT_EQ(fileLines(groupFile()),
              QStringList({"Quick Connect", "\tScan", "\t\tStart at: 1", "\t\t\t1", "\t\tStop at: 32", "\t\t\t32", "\t\tGo"}));
}

TEST_F(TqnNetworkTest, PortNamesAreOfferedOnceAndSixteenFillTheTree)
{
    Network->LoadNetwork();
    // Sixteen names are offered, COM1: to COM16:; a name beyond that range and the unnamed "COM?:"
    // are both refused.
    EXPECT_EQ(Network->freePortNames().size(), 16);
    EXPECT_FALSE(Network->AddPort(QStringLiteral("COM17:")));
    EXPECT_FALSE(Network->AddPort(QStringLiteral("COM?:")));
    // Ports are added from COM16: down to COM1:, so COM16: is the first port line in the file.
    for (int n = 16; n >= 1; --n)
        ASSERT_TRUE(Network->AddPort(QStringLiteral("COM%1:").arg(n)));
    EXPECT_TRUE(Network->freePortNames().isEmpty());
    EXPECT_EQ(Network->portLines().size(), 16);
    EXPECT_FALSE(Network->AddPort(QStringLiteral("COM5:"))) << "a port cannot be added twice";
    // the first quick-connect port in the file is the one the scan uses
    EXPECT_EQ(Network->QuickConnectPort, QStringLiteral("COM16:"));
}

TEST_F(TqnNetworkTest, ValueEditsWriteLabelAndValue)
{
    // One 18-line port plus one 9-line device gives 27 lines, with the device's tag at 18, its
    // address value at 20 and its group value at 25.
    writeTree(port(QStringLiteral("COM1:")) + installedDevice(QStringLiteral("FV-1"), 5, QStringLiteral("North")));
    struct Case
    {
        // SetValue takes the index of the value line; the label it also rewrites is the line just
        // above it.
        int valueLine; // line of the value node
        QString typed;
        QString parent;
        QString value;
    } cases[] = {
        {20, "", "\t\tAddress: 0", "\t\t\t0"},
        {20, " 12 ", "\t\tAddress: 12", "\t\t\t12"},
        {25, "", "\t\tGroup: Unassigned", "\t\t\tUnassigned"},
        {25, "Boiler\thouse\r\n", "\t\tGroup: Boiler house", "\t\t\tBoiler house"},
        {13, "500", "\t\tTime to wait for a response: 500 msec.", "\t\t\t500"},
        {3, "9600", "\t\tBaud: 9600", "\t\t\t9600"},
        {5, "None", "\t\tParity: None", "\t\t\tNone"},
        {15, "5", "\t\tRetries after a failed query: 5", "\t\t\t5"},
        {17, "False", "\t\tQuick connect: False", "\t\t\tFalse"},
    };
    // The tree is written once, so each case reloads the file holding the edits of the cases
    // before it; the two address cases and the two group cases rewrite the same lines in turn.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.parent.toStdString());
        Network->LoadNetwork();
        ASSERT_TRUE(Network->SetValue(c.valueLine, c.typed));
        const QStringList lines = fileLines(treeFile());
        EXPECT_EQ(lines.at(c.valueLine - 1), c.parent);
        EXPECT_EQ(lines.at(c.valueLine), c.value);
        EXPECT_EQ(lines.size(), 27) << "an edit never adds or removes nodes";
    }
}

TEST_F(TqnNetworkTest, PropertyLabelsFollowTheParentText)
{
    // The new value replaces the old one inside the parent text and any unit after it is kept:
    // "Dial wait: 30 sec." with 45 gives "Dial wait: 45 sec."; an empty old value, as for the
    // phone number, just gets the new one appended.
    EXPECT_EQ(TqnNetwork::propertyText("Dial wait: 30 sec.", "45"), "Dial wait: 45 sec.");
    EXPECT_EQ(TqnNetwork::propertyText("Phone number: ", "95551234"), "Phone number: 95551234");
    EXPECT_EQ(TqnNetwork::propertyText("Stop bits: 1", "2"), "Stop bits: 2");
    EXPECT_EQ(TqnNetwork::propertyText("Modbus mode: RTU", "ASCII"), "Modbus mode: ASCII");
    EXPECT_EQ(TqnNetwork::propertyText("Force open: False", "True"), "Force open: True");
    // A version line yields no label, so it has no editable value.
    EXPECT_TRUE(TqnNetwork::labelFor("Version: 03.20").isEmpty());
}

TEST_F(TqnNetworkTest, PortNumberComesFromTheFourthAndFifthCharacters)
{
    const struct
    {
        const char *name;
        int number;
    } cases[] = {{"COM12:", 12}, {"COM3:", 3}, {"COM1:", 1}, {"COM16:", 16}, {"COM?:", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TqnNetwork::PortNumberOf(QString::fromLatin1(c.name)), c.number);
    }
}

TEST_F(TqnNetworkTest, PortSettingsReachTheSerialPortAndItsMappedDevice)
{
    // COM12: is given non-default values on every line so each one can be seen reaching the port:
    // parity Even, baud 9600, ASCII mode, two stop bits, a 400 ms wait and 4 retries.
    QStringList lines = port(QStringLiteral("COM12:"), QStringLiteral("Even"));
    lines[3] = "\t\t\t9600";
    lines[7] = "\t\t\tASCII";
    lines[11] = "\t\t\t2";
    lines[13] = "\t\t\t400";
    lines[15] = "\t\t\t4";
    writeTree(lines + port(QStringLiteral("COM3:"), QStringLiteral("Mark")) + port(QStringLiteral("COM4:"), QStringLiteral("None")));
    // Maps COM12: to a device path; linkRequests records each open request as "<port
    // number>=<device path>".
    Pellorin->setSetting(QStringLiteral("ComPort12"), QStringLiteral("/tmp/sim-line"));
    Network->LoadNetwork();

    ASSERT_TRUE(Network->ApplyPortSettings(QStringLiteral("COM12:")));
    // Port is the one port object the network keeps, so the later applies reconfigure the same
    // object that p still points to.
    TqnModbusPort *p = Network->Port;
    EXPECT_EQ(p->ComNumber(), 12);
    EXPECT_EQ(p->Baud(), 9600);
    EXPECT_EQ(p->Parity(), LinkParity::Even);
    EXPECT_EQ(p->StopBits(), 2);
    EXPECT_EQ(p->Packet()->FrameKind(), fkASCII);
    EXPECT_EQ(p->WaitForResponseTime(), 400u);
    EXPECT_EQ(p->RetryCount(), 4);
    EXPECT_EQ(linkRequests.last(), QStringLiteral("12=/tmp/sim-line"));

    ASSERT_TRUE(Network->ApplyPortSettings(QStringLiteral("COM3:")));
    EXPECT_EQ(p->Parity(), LinkParity::Odd) << "parity text other than None or Even is odd";
    EXPECT_EQ(p->Packet()->FrameKind(), fkRTU);
    // With no mapping, COM3: opens as /dev/ttyS2: port number 3 minus one.
    EXPECT_EQ(linkRequests.last(), QStringLiteral("3=/dev/ttyS2")) << "an unmapped port uses the platform name";
    ASSERT_TRUE(Network->ApplyPortSettings(QStringLiteral("COM4:")));
    EXPECT_EQ(p->Parity(), LinkParity::None);

    // Request count is kept so the refused apply can be shown to open nothing.
    const int requests = static_cast<int>(linkRequests.size());
    EXPECT_FALSE(Network->ApplyPortSettings(QStringLiteral("COM9:")));
    EXPECT_EQ(p->ComNumber(), 4) << "an unknown port leaves the settings alone";
    EXPECT_EQ(linkRequests.size(), requests);
}

TEST_F(TqnNetworkTest, GroupListHoldsInstalledDevicesByGroup)
{
    // COM1: has quick connect off, so COM2: becomes the scan port. FV-2 is not installed, so its
    // group North gets no entry, and the two identical FV-3 nodes on COM2: give a single entry.
    writeTree(port(QStringLiteral("COM1:"), QStringLiteral("Odd"), QStringLiteral("False"))
              + installedDevice(QStringLiteral("FV-1"), 3, QStringLiteral("Unassigned"))
              + installedDevice(QStringLiteral("FV-2"), 4, QStringLiteral("North"), false)
              + port(QStringLiteral("COM2:")) + installedDevice(QStringLiteral("FV-3"), 7, QStringLiteral("Unassigned"))
              + installedDevice(QStringLiteral("FV-3"), 7, QStringLiteral("Unassigned")));
    Network->LoadNetwork();
    EXPECT_EQ(Network->QuickConnectPort, QStringLiteral("COM2:"));
    // FV-3 is listed ahead of FV-1 here, though FV-1 comes first in the tree.
    EXPECT_EQ(fileLines(groupFile()),
              QStringList({"Quick Connect", "\tScan", "\t\tStart at: 1", "\t\t\t1", "\t\tStop at: 32", "\t\t\t32",
                           "\t\tGo", "Unassigned", "\tFV-3", "\t\tConnection", "\t\t\tPort: COM2:",
                           "\t\t\tAddress: 7", "\tFV-1", "\t\tConnection", "\t\t\tPort: COM1:", "\t\t\tAddress: 3"}));
}

TEST_F(TqnNetworkTest, AnEmptyOrMissingTreeLeavesNoStaleGroupList)
{
    writeTree(port(QStringLiteral("COM1:")) + installedDevice(QStringLiteral("FV-1"), 3, QStringLiteral("A")));
    Network->LoadNetwork();
    ASSERT_TRUE(QFile::exists(Network->groupListPath()));
    // RemovePort takes the index of a port line; removing the only port empties the tree, deletes
    // the group list and clears the scan port.
    ASSERT_TRUE(Network->RemovePort(0));
    EXPECT_TRUE(Network->NetworkLines.isEmpty());
    EXPECT_FALSE(QFile::exists(Network->groupListPath()));
    EXPECT_TRUE(Network->QuickConnectPort.isEmpty());
}

TEST_F(TqnNetworkTest, DevicesAreAddedAndDeletedUnderTheirPort)
{
    writeTree(port(QStringLiteral("COM1:")) + port(QStringLiteral("COM2:")));
    Network->LoadNetwork();
    // The new device goes after COM1:'s 18 lines, at index 18, which pushes COM2: from 18 to 27.
    const int d = Network->AddDevice(0);
    ASSERT_EQ(d, 18) << "the device goes at the end of its port's subtree";
    EXPECT_EQ(Network->NetworkLines.mid(18, 9), TqnNetwork::deviceSubtree());
    EXPECT_EQ(Network->findPort(QStringLiteral("COM2:")), 27);
    EXPECT_EQ(Network->devicesOf(0), QList<int>({18}));
    ASSERT_TRUE(Network->DeleteDevice(18));
    EXPECT_TRUE(Network->devicesOf(0).isEmpty());
    // Deleting the device removes its nine lines, leaving the two 18-line ports, 36 lines in all.
    EXPECT_EQ(Network->NetworkLines.size(), 36);
    EXPECT_FALSE(Network->RemovePort(1)) << "only a port line is removed as a port";
}

TEST_F(TqnNetworkTest, RenameTagMatchesTheWholeAddress)
{
    // Both devices are tagged FV-1, at address 12 (index 18) and address 1 (index 27); the address
    // given to RenameTag must equal the node's address, so "1" does not match "12".
    writeTree(port(QStringLiteral("COM1:")) + installedDevice(QStringLiteral("FV-1"), 12, QStringLiteral("A"))
              + installedDevice(QStringLiteral("FV-1"), 1, QStringLiteral("A")));
    Network->LoadNetwork();
    ASSERT_TRUE(Network->RenameTag(QStringLiteral("PV-9"), QStringLiteral("FV-1"), 1));
    EXPECT_EQ(Network->NetworkLines.at(18), QStringLiteral("\tTag: FV-1"));
    EXPECT_EQ(Network->NetworkLines.at(27), QStringLiteral("\tTag: PV-9"));
    // An old tag with no node at that address renames nothing and returns false.
    EXPECT_FALSE(Network->RenameTag(QStringLiteral("X"), QStringLiteral("FV-7"), 1));
}

TEST_F(TqnNetworkTest, InstallIdentifiesTheDeviceAndForgetsItAfterwards)
{
    buildBus({device(QStringLiteral("Nemorak 3"), 2, QStringLiteral("FV-3101"))});
    // Device at address 2 answers from the simulated bus; the one at address 9 has nothing behind
    // it. Their nodes start at indices 18 and 27.
    QStringList lines = port(QStringLiteral("COM1:")) + installedDevice(QStringLiteral("Unknown"), 2, QStringLiteral("Unassigned"), false)
                        + installedDevice(QStringLiteral("Unknown"), 9, QStringLiteral("Unassigned"), false);
    lines[13] = "\t\t\t100"; // short time-out: address 9 does not answer
    // With no retries, the failed query at address 9 costs a single 100 ms wait.
    lines[15] = "\t\t\t0";
    writeTree(lines);
    Network->LoadNetwork();

    ASSERT_TRUE(Network->InstallDevice(18));
    const QStringList &n = Network->NetworkLines;
    EXPECT_EQ(n.at(18), "\tTag: FV-3101");
    // Install fills in the tag, version (offset 3), model (offset 5) and installed flag (offset 8)
    // from what the device answered.
    EXPECT_EQ(n.at(21), "\t\tVersion: 03.20");
    EXPECT_EQ(n.at(23), "\t\tModel: Nemorak 3");
    EXPECT_EQ(n.at(26), "\t\tInstalled: True");
    EXPECT_FALSE(Network->Port->IsOpen());
    // After install the port is closed and the device configuration is cleared, so nothing of the
    // identified device is left behind.
    EXPECT_FALSE(DeviceCfg->Identified);
    EXPECT_TRUE(DeviceCfg->TagName.isEmpty());
    EXPECT_TRUE(groupFile().contains("\tFV-3101\r\n\t\tConnection\r\n\t\t\tPort: COM1:\r\n\t\t\tAddress: 2"));

    // Failed install leaves the node's installed line (27 + 8 = 35) False and still closes the
    // port.
    EXPECT_FALSE(Network->InstallDevice(27));
    EXPECT_EQ(Network->NetworkLines.at(35), "\t\tInstalled: False");
    EXPECT_FALSE(Network->Port->IsOpen());
}

TEST_F(TqnNetworkTest, SearchOfThreeAddressesRecordsTheOneDeviceOnceAndClosesThePort)
{
    buildBus({device(QStringLiteral("Nemorak II"), 2, QStringLiteral("PV-22"))});
    QStringList lines = port(QStringLiteral("COM1:"));
    lines[13] = "\t\t\t100";
    lines[15] = "\t\t\t0";
    writeTree(lines);
    Network->LoadNetwork();
    QList<int> seen;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Callback is invoked with each address before it is probed; returning true lets the
        // search go on.
        const int found = Network->SearchRange(0, 1, 3, [&](int a) {
            seen << a;
            return true;
        });
        EXPECT_EQ(found, 1);
        EXPECT_FALSE(Network->Port->IsOpen());
        // Second round finds the same device and rewrites the node the first round made instead of
        // adding another.
        ASSERT_EQ(Network->devicesOf(0).size(), 1) << "a second search updates the node it made";
        const int d = Network->devicesOf(0).first();
        EXPECT_EQ(Network->lineAt(d), "\tTag: PV-22");
        // valueAt(d, 2) reads the address value two lines below the tag.
        EXPECT_EQ(Network->valueAt(d, 2), "2");
        EXPECT_EQ(Network->lineAt(d + 1), "\t\tAddress: 2");
        EXPECT_EQ(Network->lineAt(d + 5), "\t\tModel: Nemorak II");
        // Search records what it finds but does not install it.
        EXPECT_EQ(Network->lineAt(d + 8), "\t\tInstalled: False");
    }
    EXPECT_EQ(seen, QList<int>({1, 2, 3, 1, 2, 3}));
    // Stop: the search ends before the next address
    seen.clear();
    // Callback returns true for 1 and false for 2, so address 3 is never reached.
    Network->SearchRange(0, 1, 3, [&](int a) {
        seen << a;
        return a < 2;
    });
    EXPECT_EQ(seen, QList<int>({1, 2}));
    EXPECT_FALSE(Network->Port->IsOpen());
}

TEST_F(TqnNetworkTest, TagsThatPrefixOtherTagsAreDifferentDevices)
{
    buildBus({device(QStringLiteral("Nemorak 3"), 1, QStringLiteral("V1"))});
    // Existing V10 at address 4 shares the prefix "V1" with the device found at address 1.
    writeTree(port(QStringLiteral("COM1:")) + installedDevice(QStringLiteral("V10"), 4, QStringLiteral("A")));
    Network->LoadNetwork();
    ASSERT_EQ(Network->SearchRange(0, 1, 1), 1);
    // Search adds a second node for V1 and leaves V10's node at 18 with its address 4.
    ASSERT_EQ(Network->devicesOf(0).size(), 2);
    EXPECT_EQ(Network->lineAt(18), "\tTag: V10");
    EXPECT_EQ(Network->valueAt(18, 2), "4");
}

TEST_F(TqnNetworkTest, APortThatCannotBeOpenedIsNamedWithItsReason)
{
    buildBus({device(QStringLiteral("Nemorak 3"), 1, QStringLiteral("V1"))});
    // Makes the simulated link refuse to open with this reason; COM1: is mapped so the message can
    // name the device path.
    openFailure = QStringLiteral("Permission denied");
    Pellorin->setSetting(QStringLiteral("ComPort1"), QStringLiteral("/dev/ttyUSB7"));
    writeTree(port(QStringLiteral("COM1:")) + installedDevice(QStringLiteral("Unknown"), 1, QStringLiteral("A"), false));
    Network->LoadNetwork();
    QStringList notices;
    // Notices land in a list local to this test; each notice carries the message and a flag this
    // test ignores.
    Network->setNoticeTarget([&](const QString &m, bool) { notices << m; });
    // Port that cannot be opened makes the search return -1 after a single notice naming path,
    // port and reason.
    EXPECT_EQ(Network->SearchRange(0, 1, 3), -1);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first(), QStringLiteral("Cannot open /dev/ttyUSB7 (COM1:): Permission denied"));
    EXPECT_TRUE(logText().contains(QStringLiteral("Cannot open /dev/ttyUSB7 (COM1:): Permission denied")));
    EXPECT_TRUE(logText().contains(QStringLiteral("in TqnNetwork")));
    EXPECT_FALSE(Network->InstallDevice(18));
    // Install hits the same failure, and openError keeps the text the notice showed.
    EXPECT_EQ(Network->openError(), notices.first());
}

// A baud rate the settings do not offer would make every wait of a transaction follow it (a
// rate of 2 stalls each one for tens of seconds): the port is not opened and the reason named.
TEST_F(TqnNetworkTest, ABaudRateTheSettingsDoNotOfferIsRefused)
{
    buildBus({device(QStringLiteral("Nemorak 3"), 1, QStringLiteral("V1"))});
    const QString offered = QStringLiteral("1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200");
    // Covers rates below, between and above the offered list, zero, and text that is not a number.
    for (const char *baud : {"2", "1", "0", "300", "19201", "fast"}) {
        SCOPED_TRACE(baud);
        QStringList lines = port(QStringLiteral("COM1:"));
        lines[2] = QStringLiteral("\t\tBaud: ") + QLatin1String(baud);
        lines[3] = QStringLiteral("\t\t\t") + QLatin1String(baud);
        writeTree(lines);
        Network->LoadNetwork();
        QStringList notices;
        // The target is set again on each pass because the lambda holds a reference to this pass's
        // notices list, which ends with the loop body.
        Network->setNoticeTarget([&](const QString &m, bool) { notices << m; });
        EXPECT_EQ(Network->SearchRange(0, 1, 1), -1);
        ASSERT_EQ(notices.size(), 1);
        // The rate in the message is the parsed number, so the expected text is built through
        // SafeStrToInt rather than from the raw string.
        EXPECT_TRUE(notices.first().endsWith(QStringLiteral("(COM1:): The baud rate %1 is not one the port "
                                                             "settings offer (%2)")
                                                 .arg(QString::number(SafeStrToInt(QLatin1String(baud))), offered)))
            << qPrintable(notices.first());
    }
    // Rates named in the refusal are the same eight the baud editor offers.
    EXPECT_EQ(TqnNetwork::choicesOf(TqnNetwork::ValueEditor::Baud).join(QStringLiteral(", ")), offered);
}

// The model text a device answers picks the definition file: one naming a path must not load a
// definition from outside the definitions folder (one is planted in the user folder here).
TEST_F(TqnNetworkTest, AModelTextNamingAPathLoadsNoDefinition)
{
    buildBus({device(QStringLiteral("Nemorak 3"), 1, QStringLiteral("V1"), QStringLiteral("03.20"))});
    // Copies the real definition for model "Nemorak 3" version 03.20 into the user folder under
    // the name "Nemo 03.20r", which "../User/Nemo" would reach if joined to the definitions
    // folder.
    const QString planted = tree.path(QStringLiteral("User/Nemo 03.20r"));
    ASSERT_TRUE(QFile::copy(tree.path(QStringLiteral("Definitions/Nemorak 3 03.20r")), planted));
    ASSERT_TRUE(bus->device(1)->memory().setText(QStringLiteral("DEVICE_TYPE"), QStringLiteral("../User/Nemo")));
    writeTree(port(QStringLiteral("COM1:")));
    Network->LoadNetwork();
    // Identify talks through the configured port, so COM1:'s settings are applied first.
    ASSERT_TRUE(Network->ApplyPortSettings(QStringLiteral("COM1:")));
    EXPECT_FALSE(Network->Identify(1));
    // Model text is refused as a definition name, so identification reports a missing definition
    // and loads nothing.
    EXPECT_EQ(Network->identifyOutcome(), DeviceIdentifier::Outcome::MissingDefinition);
    EXPECT_FALSE(DeviceCfg->DefinitionLoaded);
    EXPECT_TRUE(DeviceCfg->DefinitionFile.isEmpty());
    EXPECT_TRUE(Network->definitionError().contains(QStringLiteral("\"../User/Nemo\" and version \"03.20\" cannot name")))
        << qPrintable(Network->definitionError());
}

TEST_F(TqnNetworkTest, DeviceTextCannotSplitTheTree)
{
    // Device answers a tag holding a tab, a character that would otherwise mark tree depth.
    buildBus({device(QStringLiteral("Nemorak 3"), 1, QStringLiteral("A\tB"))});
    writeTree(port(QStringLiteral("COM1:")));
    Network->LoadNetwork();
    ASSERT_EQ(Network->SearchRange(0, 1, 1), 1);
    // Tab is written as a space: the tree keeps its 18 port lines and one 9-line device, and the
    // tag stays a single line.
    EXPECT_EQ(Network->NetworkLines.size(), 27);
    EXPECT_EQ(Network->lineAt(18), "\tTag: A B");
}

TEST_F(TqnNetworkTest, ModemChoiceIsStoredInThePortsModemNodes)
{
    writeTree(port(QStringLiteral("COM1:")));
    Network->LoadNetwork();
    // Modem nodes are ten lines added after the port's 18; a second call finds them and adds none.
    ASSERT_TRUE(Network->AddModemNodes(0));
    ASSERT_TRUE(Network->AddModemNodes(0)) << "a second call adds nothing";
    ASSERT_EQ(Network->NetworkLines.size(), 28);
    // Modem label at 18 with its value at 19, phone number label at 24, dial wait label at 26.
    EXPECT_EQ(Network->lineAt(18), "\t\tModem: None");
    EXPECT_EQ(Network->lineAt(24), "\t\tPhone number: ");
    EXPECT_EQ(Network->lineAt(26), "\t\tDial wait: 30 sec.");
    ASSERT_TRUE(Network->SetModem(19, "Hayes", 2, "Accura 56K", 1, "/x/hayes.mdm"));
    EXPECT_EQ(Network->NetworkLines.mid(18, 6),
              QStringList({"\t\tModem: Accura 56K", "\t\t\tAccura 56K", "\t\t\t\tManufacturer: Hayes",
                           "\t\t\t\tManufacturer ID: 2", "\t\t\t\tID: 1", "\t\t\t\tDetail file: /x/hayes.mdm"}));
    EXPECT_EQ(Network->NetworkLines.size(), 28);
    EXPECT_EQ(Network->lineAt(17), "\t\t\tTrue") << "the fixed offsets of the port stay";
}

TEST_F(TqnNetworkTest, ModemLibraryListsMakersAndModelsSorted)
{
    TqnModem modem;
    // LoadLibrary returns the number of modem entries it read from the modems folder.
    ASSERT_GE(modem.LoadLibrary(Pellorin->ModemsFolder), 5);
    const QStringList makers = modem.Manufacturers();
    ASSERT_GE(makers.size(), 3);
    QStringList sorted = makers;
    // Manufacturers must come back in case-insensitive order and without duplicates.
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(makers, sorted);
    EXPECT_EQ(QStringList(makers).removeDuplicates(), 0);
    for (const QString &m : makers) {
        const QStringList models = modem.ModemsOf(m);
        ASSERT_FALSE(models.isEmpty()) << qPrintable(m);
        const TqnModem::Entry *e = modem.find(m, models.first());
        ASSERT_NE(e, nullptr);
        // Selecting an entry reads its detail file, after which detail("Init") must have text.
        ASSERT_TRUE(modem.Select(e->manufacturer, e->name, e->file));
        EXPECT_FALSE(modem.detail(QStringLiteral("Init")).isEmpty()) << qPrintable(e->file);
    }
    // With no modem selected the name is "None" and the manufacturer and detail file read "N/A".
    modem.SelectNone();
    EXPECT_EQ(modem.Name, "None");
    EXPECT_EQ(modem.Manufacturer, "N/A");
    EXPECT_EQ(modem.DetailFile, "N/A");
}

TEST_F(TqnNetworkTest, EditorsAreChosenByTheParentText)
{
    using E = TqnNetwork::ValueEditor;
    const struct
    {
        const char *parent;
        E editor;
    } cases[] = {
        {"Baud: 19200", E::Baud}, {"Quick connect: True", E::Quick}, {"Parity: Odd", E::Parity},
        {"Stop bits: 1", E::StopBits}, {"Modbus mode: RTU", E::ModbusMode}, {"Force open: False", E::ForceOpen},
        {"Address: 1", E::Address}, {"Group: Unassigned", E::Group}, {"Phone number: 555", E::Phone},
        {"Dial wait: 30 sec.", E::DialWait}, {"Retries after a failed query: 2", E::Retries},
        {"Time to wait for a response: 250 msec.", E::TimeOut}, {"Modem: None", E::Modem},
        {"Version: 03.20", E::None}, {"Tag: FV-1", E::None}, {"Properties", E::None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parent);
        // For a non-port node the editor is chosen by the label at the start of the parent text;
        // version, tag and "Properties" nodes get no editor.
        EXPECT_EQ(TqnNetwork::editorFor(QString::fromLatin1(c.parent), false, QStringLiteral("x")), c.editor);
    }
    // Port line still named "COM?:" opens the port-name editor; a named port gets no editor.
    EXPECT_EQ(TqnNetwork::editorFor({}, true, QStringLiteral("COM?:")), E::PortName);
    EXPECT_EQ(TqnNetwork::editorFor({}, true, QStringLiteral("COM1:")), E::None);
    EXPECT_EQ(TqnNetwork::choicesOf(E::Baud).size(), 8);
    EXPECT_EQ(TqnNetwork::choicesOf(E::Parity), QStringList({"None", "Odd", "Even"}));
    EXPECT_TRUE(TqnNetwork::opensOnDoubleClick(QStringLiteral("Parity: Odd")));
    EXPECT_FALSE(TqnNetwork::opensOnDoubleClick(QStringLiteral("Version: 03.20")));
}

TEST_F(TqnNetworkTest, PhoneNumberSkipsZeroAreaCodeAndPrefix)
{
    // Arguments are the use-prefix flag, prefix, area code, a third part and the number; a "0" in
    // either middle part is left out, and a false flag drops the prefix.
    EXPECT_EQ(TqnNetwork::BuildPhoneNumber(true, "9", "0", "555", "1234"), "95551234");
    EXPECT_EQ(TqnNetwork::BuildPhoneNumber(false, "9", "0", "555", "1234"), "5551234");
    EXPECT_EQ(TqnNetwork::BuildPhoneNumber(true, "9,", "613", "0", "1234"), "9,6131234");
}
