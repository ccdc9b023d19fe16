// SPDX-License-Identifier: GPL-2.0-or-later
// The network and connection screens on their own (no main window), offscreen, with the
// simulated valve on an in-process link: the 16-port message, the value editors, the quick
// scan that meets one tag twice, and the unsupported-firmware message.
#include "NetworkFixture.h"

#include "comms/TqnModbusPort.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/Globals.h"
#include "foundation/SystemEvents.h"
#include "foundation/TqnPellorin.h"
#include "network/NetworkGlobals.h"
#include "network/TqnModem.h"
#include "network/TqnNetwork.h"
#include "network/widgets/TFormConnection.h"
#include "network/widgets/TFormModemSelection.h"
#include "network/widgets/TFormNetwork.h"
#include "network/widgets/TFormPhoneNumber.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {
// Drives the network and connection screens directly, without the main window, on the fixture's
// simulated bus and tree.
class NetworkScreensTest : public NetworkFixture
{
protected:
    // sendEvent delivers the message synchronously, so its effects are visible as soon as send
    // returns.
    static void send(QWidget *screen, int id)
    {
        SystemMessage m(id);
        QCoreApplication::sendEvent(screen, &m);
    }
    QStringList treeLines() const
    {
        // The file ends with CRLF, which leaves an empty last item. It is dropped so that indices
        // match tree lines.
        QStringList lines = tree.readFile(QStringLiteral("Bin/Network/NetworkTree.net")).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};
} // namespace

TEST_F(NetworkScreensTest, NewPortOffersTheFreeNamesAndRefusesASeventeenth)
{
    QStringList lines;
    // COM1: to COM15: are taken, which leaves only COM16:.
    for (int n = 1; n <= 15; ++n)
        lines << TqnNetwork::portSubtree(QStringLiteral("COM%1:").arg(n));
    writeTree(lines);
    TFormNetwork screen;
    screen.show();
    send(&screen, SystemEvent::NewPort);
    auto *combo = qobject_cast<QComboBox *>(screen.valueEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("COM16:"));
    screen.commitEdit(combo->currentText());
    // Sixteen ports after the commit. A further NewPort therefore gets no editor, only the
    // message.
    EXPECT_EQ(Network->portLines().size(), 16);
    EXPECT_EQ(screen.tree()->currentItem()->text(0), QStringLiteral("COM16:"));

    send(&screen, SystemEvent::NewPort);
    EXPECT_EQ(screen.valueEditor(), nullptr);
    EXPECT_EQ(screen.messageLabel()->text(), QStringLiteral("Sorry, all 16 \"COM\" ports are in use."));
    EXPECT_EQ(screen.tree()->topLevelItemCount(), 16);
}

TEST_F(NetworkScreensTest, ValueEditorsFollowTheParentAndWriteAtOnce)
{
    writeTree(TqnNetwork::portSubtree(QStringLiteral("COM2:")));
    TFormNetwork screen;
    screen.show();
    send(&screen, SystemEvent::AddDevice); // the top node is selected on show
    ASSERT_EQ(Network->devicesOf(0).size(), 1);

    // the address: a number box; left empty it stores 0
    screen.startEdit(screen.itemOfLine(20));
    auto *edit = qobject_cast<QLineEdit *>(screen.valueEditor());
    ASSERT_NE(edit, nullptr);
    // An emptied address is stored as 0 in both the label line (19) and the value line (20).
    edit->clear();
    screen.commitEdit(edit->text());
    EXPECT_EQ(treeLines().at(19), QStringLiteral("\t\tAddress: 0"));
    EXPECT_EQ(treeLines().at(20), QStringLiteral("\t\t\t0"));

    // parity: the list, the current value preselected
    screen.startEdit(screen.itemOfLine(5));
    auto *combo = qobject_cast<QComboBox *>(screen.valueEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Odd"));
    EXPECT_EQ(combo->count(), 3);
    screen.commitEdit(QStringLiteral("Even"));
    EXPECT_EQ(treeLines().at(4), QStringLiteral("\t\tParity: Even"));

    // a node whose parent names nothing gets no editor
    screen.startEdit(screen.itemOfLine(21)); // "Version: Unknown" under the tag
    EXPECT_EQ(screen.valueEditor(), nullptr);

    // expanding a property shows the hint and selects its value
    QTreeWidgetItem *baud = screen.itemOfLine(2);
    baud->setExpanded(false);
    baud->setExpanded(true);
    EXPECT_EQ(screen.messageLabel()->text(), QStringLiteral("Double click to change value."));
    EXPECT_EQ(screen.tree()->currentItem(), screen.itemOfLine(3));
}

TEST_F(NetworkScreensTest, APortOverTcpShowsItsSerialSettingsAsNotUsed)
{
    QStringList lines = TqnNetwork::portSubtree(QStringLiteral("COM2:"));
    lines << TqnNetwork::portSubtree(QStringLiteral("COM3:"));
    writeTree(lines);
    Pellorin->setSetting(QStringLiteral("ComPort2"), QStringLiteral("tcp://10.0.0.5:4001"));
    Pellorin->setSetting(QStringLiteral("ComPort3"), QStringLiteral("/dev/ttyUSB0"));
    TFormNetwork screen;
    screen.show();
    const QString unused = QStringLiteral("Not used: COM2: reaches its devices over RTU/ASCII over TCP (tcp://10.0.0.5:4001)");
    EXPECT_EQ(screen.itemOfLine(0)->toolTip(0), QStringLiteral("tcp://10.0.0.5:4001 (RTU/ASCII over TCP)"));
    // baud, parity and stop bits (labels and values) of COM2: only
    for (const int line : {2, 3, 4, 5, 10, 11}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(screen.itemOfLine(line)->toolTip(0), unused);
    }
    for (const int line : {6, 7, 12, 13, 14, 15, 20, 21, 23}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(screen.itemOfLine(line)->toolTip(0).isEmpty());
    }
    EXPECT_EQ(screen.itemOfLine(18)->toolTip(0), QStringLiteral("/dev/ttyUSB0 (serial line)"));
    // the file is the tree as it was
    EXPECT_EQ(treeLines().mid(0, 36), lines);
}

TEST_F(NetworkScreensTest, PhoneNumberPanelAndModemDialogStoreTheirChoice)
{
    writeTree(TqnNetwork::portSubtree(QStringLiteral("COM2:")));
    TFormNetwork screen;
    screen.show(); // the port is selected
    // Modem settings add ten lines to the 18-line port, giving 28.
    screen.findChild<QAction *>(QStringLiteral("AddModemSettings"))->trigger();
    ASSERT_EQ(treeLines().size(), 28);

    screen.startEdit(screen.itemOfLine(25)); // value under "Phone number: "
    auto *panel = screen.findChild<TFormPhoneNumber *>();
    ASSERT_NE(panel, nullptr);
    // Dial-out is enabled only while the prefix box is checked.
    panel->usePrefix()->setChecked(true);
    EXPECT_TRUE(panel->dialOut()->isEnabled());
    panel->dialOut()->setText(QStringLiteral("9"));
    panel->areaCode()->setText(QStringLiteral("0"));
    panel->exchangePrefix()->setText(QStringLiteral("555"));
    panel->number()->setText(QStringLiteral("1234"));
    panel->accept();
    QCoreApplication::processEvents();
    // The stored number is dial-out 9, then 555, then 1234. The area code 0 does not appear in the
    // result.
    EXPECT_EQ(treeLines().at(24), QStringLiteral("\t\tPhone number: 95551234"));

    screen.startEdit(screen.itemOfLine(19)); // value under "Modem: None"
    auto *dialog = screen.findChild<TFormModemSelection *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Modem Selection"));
    ASSERT_GE(dialog->manufacturers()->count(), 3);
    // Manufacturer row 1 and its first modem are chosen. Their names are read back before OK so
    // that the file can be compared with them.
    dialog->manufacturers()->setCurrentRow(1);
    ASSERT_GE(dialog->modems()->count(), 1);
    dialog->modems()->setCurrentRow(0);
    const QString maker = dialog->manufacturer();
    const QString modem = dialog->modemName();
    dialog->findChild<QPushButton *>(QStringLiteral("ModemOK"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(treeLines().at(18), QStringLiteral("\t\tModem: ") + modem);
    EXPECT_EQ(treeLines().at(20), QStringLiteral("\t\t\t\tManufacturer: ") + maker);
    // For manufacturer row 1, the file records Manufacturer ID 1.
    EXPECT_EQ(treeLines().at(21), QStringLiteral("\t\t\t\tManufacturer ID: 1"));
    EXPECT_EQ(Network->Modem->Name, modem);
    EXPECT_FALSE(Network->Modem->detail(QStringLiteral("Init")).isEmpty());
}

TEST_F(NetworkScreensTest, QuickScanKeepsOneNodeForATagFoundTwice)
{
    // Two valves report the same tag, DUP, at addresses 1 and 3.
    buildBus({device(QStringLiteral("Nemorak 3"), 1, QStringLiteral("DUP")), device(QStringLiteral("Nemorak II"), 3, QStringLiteral("DUP"))});
    QStringList lines = TqnNetwork::portSubtree(QStringLiteral("COM1:"));
    // A 100 ms response time-out and no retries keep unanswered addresses short.
    lines[13] = QStringLiteral("\t\t\t100");
    lines[15] = QStringLiteral("\t\t\t0");
    writeTree(lines);
    Network->LoadNetwork();
    TFormConnection screen;
    screen.show();
    // Stop at goes from 32 to 4, so the scan covers 1 to 4 and meets DUP at both 1 and 3.
    QTreeWidgetItem *stopValue = screen.findNode(QStringLiteral("Stop at: 32"))->child(0);
    screen.editScanValue(stopValue);
    ASSERT_NE(screen.valueEditor(), nullptr);
    screen.commitScanValue(QStringLiteral("4"));
    EXPECT_NE(screen.findNode(QStringLiteral("Stop at: 4")), nullptr);
    screen.clickNode(screen.findNode(QStringLiteral("Go")));
    EXPECT_TRUE(screen.scanIdle());
    EXPECT_EQ(screen.messageLabel()->text(), QStringLiteral("Search complete."));
    QTreeWidgetItem *quick = screen.findNode(QStringLiteral("Quick Connect"));
    int dup = 0;
    for (int i = 0; i < quick->childCount(); ++i)
        dup += quick->child(i)->text(0) == QStringLiteral("Tag: DUP");
    EXPECT_EQ(dup, 1);
    // The single DUP node keeps address 3, the later find.
    EXPECT_EQ(screen.findNode(QStringLiteral("Tag: DUP"))->child(0)->text(0), QStringLiteral("Address: 3"));
    EXPECT_EQ(Network->DeviceList, QStringList({QStringLiteral("Tag: DUP"), QStringLiteral("Address: 3")}));
    // The scan closes the port again when it is done.
    EXPECT_FALSE(Network->Port->IsOpen());
}

TEST_F(NetworkScreensTest, UnsupportedFirmwareIsSaidOnTheConnectionScreen)
{
    buildBus({device(QStringLiteral("Nemorak II"), 1, QStringLiteral("OLD"))});
    // Only firmware 03.20 counts as supported, so the simulated Nemorak II tagged OLD is refused.
    Pellorin->SupportedVersions = QStringList({QStringLiteral("03.20")});
    writeTree(TqnNetwork::portSubtree(QStringLiteral("COM1:")));
    Network->LoadNetwork();
    Network->AddDeviceEntry(QStringLiteral("OLD"), 1);
    TFormConnection screen;
    screen.show();
    screen.clickNode(screen.findNode(QStringLiteral("Tag: OLD")));
    send(&screen, SystemEvent::ConnectDevice);
    EXPECT_EQ(screen.messageLabel()->text(), QStringLiteral("Selected device is not supported at this time."));
    EXPECT_FALSE(Pellorin->Online);
    EXPECT_FALSE(DeviceCfg->Identified);
}

TEST_F(NetworkScreensTest, AStoppedSearchSaysSoAndItsButtonsStayInPlace)
{
    // One valve at address 2, so a search from the first address up to 3 has a device to find.
    buildBus({device(QStringLiteral("Nemorak 3"), 2, QStringLiteral("FV-2"))});
    QStringList lines = TqnNetwork::portSubtree(QStringLiteral("COM1:"));
    lines[13] = QStringLiteral("\t\t\t100");
    lines[15] = QStringLiteral("\t\t\t0");
    writeTree(lines);
    TFormNetwork screen;
    screen.show();
    screen.tree()->setCurrentItem(screen.itemOfLine(0));
    send(&screen, SystemEvent::SearchDevices);
    ASSERT_TRUE(screen.searchPanel()->isVisible());
    EXPECT_FALSE(screen.tree()->isEnabled());
    auto *last = screen.findChild<QSpinBox *>(QStringLiteral("SearchLast"));
    last->setValue(3);
    auto *stop = screen.findChild<QPushButton *>(QStringLiteral("SearchStop"));
    auto *start = screen.findChild<QPushButton *>(QStringLiteral("SearchStart"));
    QCoreApplication::processEvents();
    const QPoint startAt = start->mapTo(&screen, QPoint(0, 0));
    // Stop is clicked while the search lets messages run before its first address
    QTimer::singleShot(0, stop, [stop] { QTest::mouseClick(stop, Qt::LeftButton); });
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(screen.messageLabel()->text(), QStringLiteral("Search stopped."));
    EXPECT_EQ(screen.findChild<QLabel *>(QStringLiteral("SearchHint"))->text(),
              QStringLiteral("Search stopped.  Click X to close ->"));
    // the hint appeared without moving Start from under the pointer
    QCoreApplication::processEvents();
    // Start's position in the screen must be the same as before the hint appeared.
    EXPECT_EQ(start->mapTo(&screen, QPoint(0, 0)), startAt);
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(screen.findChild<QPushButton *>(QStringLiteral("SearchStart"))->isEnabled());
    EXPECT_TRUE(screen.findChild<QPushButton *>(QStringLiteral("SearchClose"))->isEnabled());
    EXPECT_TRUE(screen.tree()->isEnabled());
    EXPECT_EQ(screen.findChild<QProgressBar *>(QStringLiteral("SearchProgress"))->value(), 0);
    EXPECT_FALSE(Network->Port->IsOpen());
    // The file is byte-for-byte as written: no address was searched and no node was added.
    EXPECT_EQ(treeLines(), lines) << "no address was searched";
}

TEST_F(NetworkScreensTest, NewPortWithTheSearchPanelOpenGivesTheTreeBack)
{
    // The tree is disabled while the search panel is open; New hides the panel and must not
    // leave the tree, and the port-name list shown over it, disabled.
    writeTree(TqnNetwork::portSubtree(QStringLiteral("COM1:")));
    TFormNetwork screen;
    screen.show();
    screen.tree()->setCurrentItem(screen.itemOfLine(0));
    // Opening the search panel disables the tree.
    send(&screen, SystemEvent::SearchDevices);
    ASSERT_FALSE(screen.tree()->isEnabled());
    send(&screen, SystemEvent::NewPort);
    EXPECT_FALSE(screen.searchPanel()->isVisible());
    EXPECT_TRUE(screen.tree()->isEnabled());
    ASSERT_NE(screen.valueEditor(), nullptr);
    EXPECT_TRUE(screen.valueEditor()->isEnabled());
    // COM2: is the name committed through the list that NewPort opened.
    screen.commitEdit(QStringLiteral("COM2:"));
    EXPECT_EQ(Network->portLines().size(), 2);
}

namespace {
/// Clicks (or double-clicks) a node through the window, as the mouse does: the press lands on
/// whatever widget is on top at that point, an editor over the node included.
void clickNode(TFormNetwork &screen, QTreeWidgetItem *item, bool doubleClick = false)
{
    QTreeWidget *t = screen.tree();
    t->scrollToItem(item);
    // The point is the centre of the item's rectangle, mapped from the viewport into window
    // coordinates. Sending it to the window handle means it lands on whatever widget is on top
    // there.
    const QPoint at = t->viewport()->mapTo(screen.window(), t->visualItemRect(item).center());
    if (doubleClick)
        QTest::mouseDClick(screen.window()->windowHandle(), Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(screen.window()->windowHandle(), Qt::LeftButton, {}, at);
}
} // namespace

TEST_F(NetworkScreensTest, TreeValueEditorsFollowTheMouseAndKeyboard)
{
    writeTree(TqnNetwork::portSubtree(QStringLiteral("COM2:")));
    TFormNetwork screen;
    // A fixed, exposed size, so that item rectangles map to real window positions.
    screen.resize(500, 700);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    screen.tree()->expandAll();
    QTreeWidgetItem *baud = screen.itemOfLine(3);

    // a double-click on the selected value opens its list, and only that
    clickNode(screen, baud);
    ASSERT_EQ(screen.tree()->currentItem(), baud);
    // Waits past the double-click interval so the next click counts as a new first click. Any
    // editor the single click opened is closed, and the test then requires none to be open.
    QTest::qWait(QApplication::doubleClickInterval() + 50); // the first click alone is no double-click
    if (screen.valueEditor())
        QTest::keyClick(screen.valueEditor(), Qt::Key_Escape);
    ASSERT_EQ(screen.valueEditor(), nullptr);
    clickNode(screen, baud, true);
    auto *combo = qobject_cast<QComboBox *>(screen.valueEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QStringLiteral("19200"));

    // Alt+Down opens the list instead of closing the editor
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo->view()->isVisible(); }));
    EXPECT_EQ(screen.valueEditor(), combo);
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !combo->view()->isVisible(); }));
    EXPECT_EQ(screen.valueEditor(), combo);

    // arrow keys move through the list without committing; Enter commits
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), QStringLiteral("38400"));
    EXPECT_EQ(treeLines().at(3), QStringLiteral("\t\t\t19200"));
    EXPECT_EQ(screen.valueEditor(), combo);
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(treeLines().at(2), QStringLiteral("\t\tBaud: 38400"));
    EXPECT_EQ(treeLines().at(3), QStringLiteral("\t\t\t38400"));
    EXPECT_EQ(screen.valueEditor(), nullptr);

    // Escape cancels
    screen.startEdit(screen.itemOfLine(5));
    combo = qobject_cast<QComboBox *>(screen.valueEditor());
    ASSERT_NE(combo, nullptr);
    QTest::keyClick(combo, Qt::Key_Down);
    // Escape drops the pending Even and leaves Odd in the file.
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_EQ(screen.valueEditor(), nullptr);
    EXPECT_EQ(treeLines().at(5), QStringLiteral("\t\t\tOdd"));

    // a click elsewhere commits
    screen.startEdit(screen.itemOfLine(5));
    combo = qobject_cast<QComboBox *>(screen.valueEditor());
    ASSERT_NE(combo, nullptr);
    QTest::keyClick(combo, Qt::Key_Down);
    // A click on the port node outside the editor commits Even.
    clickNode(screen, screen.itemOfLine(0));
    EXPECT_EQ(treeLines().at(5), QStringLiteral("\t\t\tEven"));
    EXPECT_EQ(screen.valueEditor(), nullptr);

    // Tab commits a number box
    screen.startEdit(screen.itemOfLine(13));
    auto *edit = qobject_cast<QLineEdit *>(screen.valueEditor());
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("400"));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(treeLines().at(12), QStringLiteral("\t\tTime to wait for a response: 400 msec."));
    EXPECT_EQ(screen.valueEditor(), nullptr);
}

TEST_F(NetworkScreensTest, NewPortNameFollowsTheKeyboardAndAddingADeviceKeepsTheTreeOpen)
{
    writeTree(TqnNetwork::portSubtree(QStringLiteral("COM1:")));
    TFormNetwork screen;
    screen.resize(500, 700);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));

    // Escape: no port
    send(&screen, SystemEvent::NewPort);
    auto *names = qobject_cast<QComboBox *>(screen.valueEditor());
    ASSERT_NE(names, nullptr);
    // Down moves within the list, and Escape then adds no port.
    QTest::keyClick(names, Qt::Key_Down);
    QTest::keyClick(names, Qt::Key_Escape);
    EXPECT_EQ(Network->portLines().size(), 1);
    EXPECT_EQ(screen.tree()->topLevelItemCount(), 1);

    // arrows choose, Enter adds
    send(&screen, SystemEvent::NewPort);
    names = qobject_cast<QComboBox *>(screen.valueEditor());
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->currentText(), QStringLiteral("COM2:"));
    // COM2: is offered first. Down moves to COM3:, and Enter adds COM3: as the second port.
    QTest::keyClick(names, Qt::Key_Down);
    EXPECT_EQ(Network->portLines().size(), 1) << "an arrow key only moves";
    QTest::keyClick(names, Qt::Key_Enter);
    ASSERT_EQ(Network->portLines().size(), 2);
    EXPECT_EQ(Network->lineAt(Network->portLines().at(1)), QStringLiteral("COM3:"));

    // Add keeps open what was open
    screen.tree()->setCurrentItem(screen.itemOfLine(0));
    send(&screen, SystemEvent::AddDevice);
    screen.tree()->collapseAll();
    screen.itemOfLine(0)->setExpanded(true);
    screen.itemOfLine(1)->setExpanded(true);  // Properties of COM1:
    screen.itemOfLine(18)->setExpanded(true); // the device
    screen.itemOfLine(27)->setExpanded(true); // COM3:
    // Lists "line text" for each expanded node, so expansion can be compared across the insert.
    const auto expandedTexts = [&] {
        QStringList texts;
        for (QTreeWidgetItemIterator it(screen.tree()); *it; ++it) {
            if ((*it)->isExpanded())
                texts << QString::number(TFormNetwork::lineOf(*it)) + u' ' + (*it)->text(0);
        }
        return texts;
    };
    const QStringList before = expandedTexts();
    screen.tree()->setCurrentItem(screen.itemOfLine(0));
    send(&screen, SystemEvent::AddDevice);
    ASSERT_EQ(Network->devicesOf(0).size(), 2);
    QStringList after = expandedTexts();
    // the port further down moved by the new device's nine lines
    EXPECT_TRUE(after.contains(QStringLiteral("36 COM3:")));
    after.removeAll(QStringLiteral("36 COM3:"));
    QStringList expected = before;
    expected.removeAll(QStringLiteral("27 COM3:"));
    EXPECT_EQ(after, expected);
    EXPECT_EQ(screen.tree()->currentItem(), screen.itemOfLine(27)) << "the new device is selected";
}

TEST_F(NetworkScreensTest, ANewCommandClearsTheMessageLine)
{
    buildBus({device(QStringLiteral("Nemorak 3"), 1, QStringLiteral("FV-1"))});
    writeTree(TqnNetwork::portSubtree(QStringLiteral("COM1:")));
    TFormNetwork screen;
    screen.show();
    send(&screen, SystemEvent::AddDevice);
    screen.tree()->setCurrentItem(screen.itemOfLine(18));
    // The install sets the kInstalled message, so the next command has something to clear.
    send(&screen, SystemEvent::InstallDevice);
    ASSERT_EQ(screen.messageLabel()->text(), TFormNetwork::kInstalled);
    screen.tree()->setCurrentItem(screen.itemOfLine(0));
    send(&screen, SystemEvent::AddDevice);
    EXPECT_TRUE(screen.messageLabel()->text().isEmpty());
}

TEST_F(NetworkScreensTest, ASearchThatFindsNothingSaysSo)
{
    buildBus({device(QStringLiteral("Nemorak 3"), 1, QStringLiteral("FV-1"))});
    QStringList lines = TqnNetwork::portSubtree(QStringLiteral("COM1:"));
    // A 50 ms time-out and no retries keep the three misses short. The valve sits at address 1,
    // outside the range 4 to 6.
    lines[13] = QStringLiteral("\t\t\t50");
    lines[15] = QStringLiteral("\t\t\t0");
    writeTree(lines);
    TFormNetwork screen;
    screen.show();
    send(&screen, SystemEvent::SearchDevices);
    screen.findChild<QSpinBox *>(QStringLiteral("SearchFirst"))->setValue(4);
    screen.findChild<QSpinBox *>(QStringLiteral("SearchLast"))->setValue(6);
    QTest::mouseClick(screen.findChild<QPushButton *>(QStringLiteral("SearchStart")), Qt::LeftButton);
    EXPECT_EQ(screen.messageLabel()->text(), QStringLiteral("No devices found between addresses 4 and 6."));
}
