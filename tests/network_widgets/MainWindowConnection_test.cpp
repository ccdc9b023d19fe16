// SPDX-License-Identifier: GPL-2.0-or-later
// The configurator's main window with its network and connection screens, offscreen, the
// simulated valves on an in-process link, driven through the feature bar, the commands and the
// screens' widgets: leaving a page or closing the window during a search, searching and deleting
// while connected, a failed connect over a connection, a device that stops answering, a
// missing definition file, removing a port that still holds devices.
#include "InstallTree.h"

#include "app/AppScreens.h"
#include "app/FeatureBar.h"
#include "app/TFormLogin.h"
#include "app/TFormMain.h"
#include "app/UserPrompt.h"
#include "app/core/AppGlobals.h"
#include "app/core/TqnSecurity.h"
#include "comms/InProcessLink.h"
#include "comms/TqnModbusPort.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnHealthStatusReader.h"
#include "network/TqnNetwork.h"
#include "network/widgets/NetworkScreens.h"
#include "network/widgets/TFormConnection.h"
#include "network/widgets/TFormNetwork.h"
#include "simulator/SimBus.h"
#include "simulator/SimLinkPeer.h"
#include "simulator/SimSetup.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {
QStringList deviceLines(const QString &tag, int address, const QString &model, bool installed = true)
{
    return {QStringLiteral("\tTag: ") + tag,
            QStringLiteral("\t\tAddress: %1").arg(address),
            QStringLiteral("\t\t\t%1").arg(address),
            QStringLiteral("\t\tVersion: Unknown"),
            QStringLiteral("\t\tValve serial: Unknown"),
            QStringLiteral("\t\tModel: ") + model,
            QStringLiteral("\t\tGroup: Unassigned"),
            QStringLiteral("\t\t\tUnassigned"),
            installed ? QStringLiteral("\t\tInstalled: True") : QStringLiteral("\t\tInstalled: False")};
}

// Main window on a simulated bus holding two valves: FV-3 (Nemorak 3) at address 5 and PV-2
// (Nemorak II) at address 6. Each test starts logged in as Administrator. Every prompt's text is
// collected in prompts, and answerYes decides how prompts are answered.
class MainWindowOnSimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Nothing else can run without the install tree. The working folder moves into its bin
        // folder so relative paths resolve there, and TearDown restores the old one.
        ASSERT_TRUE(tree.isValid());
        oldCurrent = QDir::currentPath();
        QDir::setCurrent(tree.binFolder());
        // The minimum hash cost keeps the password check at login quick. TearDown puts back the
        // interactive cost.
        TqnSecurity::setHashCost(TqnSecurity::HashCost::Minimum);
        // Both screen sets are registered before the main window is created below.
        RegisterAppScreens();
        RegisterNetworkScreens();
        UserPrompt::setBeepHandler([] {});
        // Records each prompt text. A prompt offering to choose a new password is refused, so the
        // login ends without that step. Every other prompt gets answerYes.
        UserPrompt::setHandler([this](UserPrompt::Kind, const QString &, const QString &text) {
            prompts << text;
            if (text.contains(QStringLiteral("Choose a new password")))
                return false;
            return answerYes;
        });
        QString error;
        // The error text is filled only when building fails, and the assertion below prints it.
        bus = SimSetup::buildBus({deviceSetup(QStringLiteral("Nemorak 3"), 5, QStringLiteral("FV-3")),
                                  deviceSetup(QStringLiteral("Nemorak II"), 6, QStringLiteral("PV-2"))},
                                 SimFraming::Rtu, tree.binFolder(), 7, error);
        ASSERT_TRUE(bus) << qPrintable(error);
        peer = std::make_unique<SimLinkPeer>(*bus);
        main = std::make_unique<TFormMain>();
        // Every port the network opens, whatever its number and name, gets a fresh in-process link
        // to the simulator peer. Each link holds the raw peer pointer, which is why peer has to
        // outlive the window.
        Network->setLinkFactory([this](int, const QString &) -> std::unique_ptr<SerialLink> {
            return std::make_unique<InProcessLink>(peer.get());
        });
        main->show();
        // Wait for the window to be exposed so that the mouse and key events below reach real
        // widgets.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        main->logIn();
        auto *login = qobject_cast<TFormLogin *>(main->shownScreen());
        ASSERT_NE(login, nullptr);
        // Logs in through the login screen itself: picks Administrator, types the password, clicks
        // OK.
        login->userNameBox()->setCurrentIndex(login->userNameBox()->findText(QStringLiteral("Administrator")));
        QTest::keyClicks(login->passwordBox(), QStringLiteral("p"));
        QTest::mouseClick(login->okButton(), Qt::LeftButton);
        ASSERT_EQ(Security->CurrentUser, QStringLiteral("Administrator"));
        // Drops the prompts raised during login, so tests see only their own.
        prompts.clear();
    }
    void TearDown() override
    {
        // The window goes first, while the peer and bus its links point at still exist. Handlers
        // are reset only after the window is gone, in case closing it raises prompts.
        main.reset();
        UserPrompt::setHandler({});
        UserPrompt::setBeepHandler({});
        TqnSecurity::setHashCost(TqnSecurity::HashCost::Interactive);
        QDir::setCurrent(oldCurrent);
        peer.reset();
        bus.reset();
    }
    static SimDeviceSetup deviceSetup(const QString &model, int address, const QString &tag)
    {
        SimDeviceSetup s;
        s.model = model;
        // The address is narrowed to quint8, so callers must pass 0 to 255.
        s.address = static_cast<quint8>(address);
        s.tag = tag;
        return s;
    }
    /// COM2: (short time-outs, no retries) with the given devices.
    void writeNetwork(const QStringList &devices)
    {
        // In the port subtree, index 13 holds the response time-out value and index 15 the retry
        // count. Here they become 100 ms and 0, so each unanswered address fails quickly. The file
        // is written with CRLF line ends, including a final CRLF, and then reloaded into the
        // network.
        QStringList lines = TqnNetwork::portSubtree(QStringLiteral("COM2:"));
        lines[13] = QStringLiteral("\t\t\t100");
        lines[15] = QStringLiteral("\t\t\t0");
        tree.writeFile(QStringLiteral("Bin/Network/NetworkTree.net"), (lines + devices).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        Network->LoadNetwork();
    }
    QAction *act(const char *name) const { return main->action(QString::fromLatin1(name)); }
    // Returns null when the screen on show is not a T.
    template <class T> T *shown() const { return qobject_cast<T *>(main->shownScreen()); }
    void clickPage(int page) { QTest::mouseClick(main->featureBar()->header(page), Qt::LeftButton); }
    /// Connects from the Field Device page to the installed device with this tag.
    void connectTo(const QString &tag)
    {
        clickPage(TFormMain::PageFieldDevice);
        auto *conn = shown<TFormConnection>();
        ASSERT_NE(conn, nullptr);
        QTreeWidgetItem *node = conn->findNode(tag);
        ASSERT_NE(node, nullptr);
        conn->clickNode(node);
        ASSERT_TRUE(act("ActionConnect")->isEnabled());
        act("ActionConnect")->trigger();
    }
    // Checks each layer of a full disconnect: the label, the Pellorin online flag, device
    // identification, the health reader, the port, the Disconnect and Check Health actions, and
    // that the Network page is reachable again.
    void expectOffline()
    {
        EXPECT_EQ(main->connectionLabel()->text(), QStringLiteral("OFFLINE"));
        EXPECT_FALSE(Pellorin->Online);
        EXPECT_FALSE(DeviceCfg->Identified);
        EXPECT_EQ(HealthReader, nullptr);
        EXPECT_FALSE(Network->Port->IsOpen());
        EXPECT_FALSE(act("ActionDisconnect")->isEnabled());
        EXPECT_FALSE(act("ActionCheckHealth")->isEnabled());
        EXPECT_TRUE(main->featureBar()->isPageEnabled(TFormMain::PageNetwork));
    }
    // Matches on a part of the text, whereas prompts.contains needs the whole prompt.
    bool prompted(const QString &part) const
    {
        for (const QString &p : prompts) {
            if (p.contains(part))
                return true;
        }
        return false;
    }

    InstallTree tree;
    QString oldCurrent;
    std::unique_ptr<SimBus> bus;
    std::unique_ptr<SimLinkPeer> peer;
    std::unique_ptr<TFormMain> main;
    QStringList prompts;
    // True makes every prompt, other than the new-password one, answer yes.
    bool answerYes = true;
};
} // namespace

TEST_F(MainWindowOnSimTest, LeavingThePageOrClosingDuringASearchIsRefusedAndStopsIt)
{
    // An empty port, so every searched address times out.
    writeNetwork({});
    clickPage(TFormMain::PageNetwork);
    QPointer<TFormNetwork> net = shown<TFormNetwork>();
    ASSERT_NE(net, nullptr);
    act("ActionSearch")->trigger();
    // Addresses 10 to 60 make 51 addresses. At two 100 ms time-outs each, a full search would take
    // about 10.2 s.
    net->findChild<QSpinBox *>(QStringLiteral("SearchFirst"))->setValue(10);
    net->findChild<QSpinBox *>(QStringLiteral("SearchLast"))->setValue(60);
    // during the search: a click on another page header, then the window's close
    int pageDuring = -1;
    bool screenKept = false;
    bool windowKept = false;
    QTimer::singleShot(250, main.get(), [&] {
        clickPage(TFormMain::PageFieldDevice);
        pageDuring = main->featureBar()->currentPage();
        screenKept = net && main->shownScreen() == net;
        main->close();
        // net is a QPointer, so it turns null if the screen has been deleted.
        windowKept = main->isVisible() && net;
    });
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(net->findChild<QPushButton *>(QStringLiteral("SearchStart")), Qt::LeftButton);
    ASSERT_TRUE(net);
    // the 51 addresses take two time-outs each; the search stopped long before
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_EQ(pageDuring, TFormMain::PageNetwork);
    EXPECT_TRUE(main->featureBar()->header(TFormMain::PageNetwork)->isChecked());
    EXPECT_FALSE(main->featureBar()->header(TFormMain::PageFieldDevice)->isChecked());
    EXPECT_TRUE(screenKept);
    EXPECT_TRUE(windowKept);
    EXPECT_TRUE(prompted(QStringLiteral("A search is under way")));
    // once it has ended, the page changes
    clickPage(TFormMain::PageFieldDevice);
    EXPECT_NE(shown<TFormConnection>(), nullptr);
    // After the page changes, the old network screen is deleted, at some later point in the event
    // loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return net.isNull(); }));
}

TEST_F(MainWindowOnSimTest, SearchInstallAndDeleteWhileConnected)
{
    writeNetwork(deviceLines(QStringLiteral("FV-3"), 5, QStringLiteral("Nemorak 3"))
                 + deviceLines(QStringLiteral("Unknown"), 6, QStringLiteral("Unknown"), false));
    connectTo(QStringLiteral("FV-3"));
    ASSERT_EQ(main->connectionLabel()->text(), QStringLiteral("ONLINE - FV-3"));
    // Kept so the test can later check that the search did not replace the health reader.
    TqnHealthStatusReader *reader = HealthReader;
    ASSERT_NE(reader, nullptr);

    clickPage(TFormMain::PageNetwork);
    auto *net = shown<TFormNetwork>();
    ASSERT_NE(net, nullptr);
    // install the second device, then search the bus
    net->tree()->setCurrentItem(net->itemOfLine(27));
    act("ActionInstall")->trigger();
    EXPECT_EQ(net->messageLabel()->text(), TFormNetwork::kInstalled);
    net->tree()->setCurrentItem(net->itemOfLine(0));
    act("ActionSearch")->trigger();
    net->findChild<QSpinBox *>(QStringLiteral("SearchFirst"))->setValue(4);
    net->findChild<QSpinBox *>(QStringLiteral("SearchLast"))->setValue(7);
    QTest::mouseClick(net->findChild<QPushButton *>(QStringLiteral("SearchStart")), Qt::LeftButton);
    EXPECT_EQ(net->messageLabel()->text(), QStringLiteral("Search complete."));
    EXPECT_EQ(Network->valueAt(27, 0), QStringLiteral("Tag: PV-2"));
    EXPECT_EQ(Network->lineAt(27 + 4), QStringLiteral("\t\tValve serial: NK2-118260"));

    // still connected, and polled
    EXPECT_EQ(main->connectionLabel()->text(), QStringLiteral("ONLINE - FV-3"));
    EXPECT_TRUE(Pellorin->Online);
    EXPECT_TRUE(DeviceCfg->Identified);
    EXPECT_EQ(DeviceCfg->TagName, QStringLiteral("FV-3"));
    EXPECT_EQ(HealthReader, reader);
    EXPECT_TRUE(Network->Port->IsOpen());
    // The kernel cycle count must rise by at least two within 10 s, which shows polling went on
    // after the search.
    const quint64 cycles = Kernal->cycleCount();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Kernal->cycleCount() > cycles + 1; }, 10000));

    // deleting the connected device's node disconnects it first
    QTest::mouseClick(net->findChild<QPushButton *>(QStringLiteral("SearchClose")), Qt::LeftButton);
    net->tree()->setCurrentItem(net->itemOfLine(18));
    act("ActionDelete")->trigger();
    EXPECT_EQ(Network->devicesOf(0).size(), 1);
    expectOffline();
}

TEST_F(MainWindowOnSimTest, AFailedConnectOverAConnectionEndsOffline)
{
    writeNetwork(deviceLines(QStringLiteral("FV-3"), 5, QStringLiteral("Nemorak 3"))
                 + deviceLines(QStringLiteral("GHOST"), 9, QStringLiteral("Nemorak 3")));
    connectTo(QStringLiteral("FV-3"));
    ASSERT_EQ(main->connectionLabel()->text(), QStringLiteral("ONLINE - FV-3"));
    auto *conn = shown<TFormConnection>();
    ASSERT_NE(conn, nullptr);
    // The second connect is made while FV-3 is still online.
    conn->clickNode(conn->findNode(QStringLiteral("GHOST")));
    ASSERT_TRUE(act("ActionConnect")->isEnabled());
    act("ActionConnect")->trigger();
    expectOffline();
    EXPECT_TRUE(act("ActionConnect")->isEnabled()) << "the selected device can be tried again";
    EXPECT_EQ(conn->messageLabel()->text(), QStringLiteral("No answer from address 9 on COM2:"));
}

TEST_F(MainWindowOnSimTest, ADeviceThatStopsAnsweringShowsNoResponseUntilItAnswers)
{
    writeNetwork(deviceLines(QStringLiteral("FV-3"), 5, QStringLiteral("Nemorak 3")));
    connectTo(QStringLiteral("FV-3"));
    QLabel *label = main->connectionLabel();
    ASSERT_EQ(label->text(), QStringLiteral("ONLINE - FV-3"));
    // While silent is set, the simulated bus stops answering. Polling then reports no response,
    // which may take up to 30 s with retries.
    bus->faults().silent = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return label->text() == QStringLiteral("NO RESPONSE - FV-3"); }, 30000));
    EXPECT_TRUE(label->autoFillBackground());
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    bus->faults().silent = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return label->text() == QStringLiteral("ONLINE - FV-3"); }, 30000));
    EXPECT_FALSE(label->autoFillBackground());
    // Disconnect updates the label at once, with no waiting.
    act("ActionDisconnect")->trigger();
    EXPECT_EQ(label->text(), QStringLiteral("OFFLINE"));
}

TEST_F(MainWindowOnSimTest, AMissingDefinitionFileIsShownOnConnectAndInstall)
{
    // Removes the definition file for PV-2's model before the network loads.
    ASSERT_TRUE(QFile::remove(tree.path(QStringLiteral("Definitions/Nemorak II 02.14r"))));
    writeNetwork(deviceLines(QStringLiteral("PV-2"), 6, QStringLiteral("Nemorak II"))
                 + deviceLines(QStringLiteral("Unknown"), 6, QStringLiteral("Unknown"), false));
    // The expected message includes the definitions folder path, so prompts are compared exactly.
    const QString missing = QStringLiteral("Device definition file (") + Pellorin->DefinitionsFolder
                            + QStringLiteral("Nemorak II 02.14r) not found!");
    connectTo(QStringLiteral("PV-2"));
    EXPECT_TRUE(prompts.contains(missing)) << qPrintable(prompts.join(u'|'));
    expectOffline();

    prompts.clear();
    clickPage(TFormMain::PageNetwork);
    auto *net = shown<TFormNetwork>();
    ASSERT_NE(net, nullptr);
    net->tree()->setCurrentItem(net->itemOfLine(27));
    act("ActionInstall")->trigger();
    EXPECT_TRUE(prompts.contains(missing)) << qPrintable(prompts.join(u'|'));
    EXPECT_EQ(net->messageLabel()->text(), missing);
    EXPECT_EQ(Network->lineAt(27 + 8), QStringLiteral("\t\tInstalled: False"));
}

TEST_F(MainWindowOnSimTest, RemovingAPortThatHoldsDevicesAsksFirst)
{
    writeNetwork(deviceLines(QStringLiteral("FV-3"), 5, QStringLiteral("Nemorak 3")));
    connectTo(QStringLiteral("FV-3"));
    clickPage(TFormMain::PageNetwork);
    auto *net = shown<TFormNetwork>();
    ASSERT_NE(net, nullptr);
    net->tree()->setCurrentItem(net->itemOfLine(0));
    // The first Remove is answered no.
    answerYes = false;
    act("ActionRemove")->trigger();
    EXPECT_TRUE(prompted(QStringLiteral("COM2: still holds 1 device(s)")));
    EXPECT_EQ(Network->portLines().size(), 1);
    // Refusing leaves both the port and the live connection untouched.
    EXPECT_EQ(main->connectionLabel()->text(), QStringLiteral("ONLINE - FV-3")) << "nothing happened";
    EXPECT_TRUE(Pellorin->Online);

    answerYes = true;
    prompts.clear();
    act("ActionRemove")->trigger();
    // Exactly one prompt is raised: the question about the devices.
    EXPECT_EQ(prompts.size(), 1);
    EXPECT_TRUE(Network->portLines().isEmpty());
    expectOffline();

    // an empty port goes without a question
    writeNetwork({});
    clickPage(TFormMain::PageNetwork);
    net = shown<TFormNetwork>();
    ASSERT_NE(net, nullptr);
    net->tree()->setCurrentItem(net->itemOfLine(0));
    prompts.clear();
    act("ActionRemove")->trigger();
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_TRUE(Network->portLines().isEmpty());
}

TEST_F(MainWindowOnSimTest, AQuickScanWhileConnectedKeepsTheConnection)
{
    writeNetwork(deviceLines(QStringLiteral("FV-3"), 5, QStringLiteral("Nemorak 3")));
    connectTo(QStringLiteral("FV-3"));
    ASSERT_EQ(main->connectionLabel()->text(), QStringLiteral("ONLINE - FV-3"));
    TqnHealthStatusReader *reader = HealthReader;
    auto *conn = shown<TFormConnection>();
    ASSERT_NE(conn, nullptr);
    // Start at goes from 1 to 4 and Stop at from 32 to 7, so the scan covers addresses 4 to 7 and
    // finds PV-2 at 6.
    conn->editScanValue(conn->findNode(QStringLiteral("Start at: 1"))->child(0));
    conn->commitScanValue(QStringLiteral("4"));
    conn->editScanValue(conn->findNode(QStringLiteral("Stop at: 32"))->child(0));
    conn->commitScanValue(QStringLiteral("7"));
    conn->clickNode(conn->findNode(QStringLiteral("Go")));
    EXPECT_EQ(conn->messageLabel()->text(), QStringLiteral("Search complete."));
    EXPECT_NE(conn->findNode(QStringLiteral("Tag: PV-2")), nullptr);
    EXPECT_EQ(main->connectionLabel()->text(), QStringLiteral("ONLINE - FV-3"));
    EXPECT_TRUE(DeviceCfg->Identified);
    EXPECT_EQ(DeviceCfg->TagName, QStringLiteral("FV-3"));
    // The scan borrows the connected port without rebuilding the connection's health reader.
    EXPECT_EQ(HealthReader, reader);
    EXPECT_TRUE(Network->Port->IsOpen());
    const quint64 cycles = Kernal->cycleCount();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Kernal->cycleCount() > cycles + 1; }, 10000)) << "polling goes on";
}

TEST_F(MainWindowOnSimTest, TheSameValveIsInstalledOnce)
{
    writeNetwork(deviceLines(QStringLiteral("FV-3"), 5, QStringLiteral("Nemorak 3"), false)
                 + deviceLines(QStringLiteral("Unknown"), 5, QStringLiteral("Unknown"), false));
    clickPage(TFormMain::PageNetwork);
    auto *net = shown<TFormNetwork>();
    ASSERT_NE(net, nullptr);
    net->tree()->setCurrentItem(net->itemOfLine(18));
    act("ActionInstall")->trigger();
    ASSERT_EQ(net->messageLabel()->text(), TFormNetwork::kInstalled);
    // the second node names the same valve: port COM2:, address 5, the same serial number
    net->tree()->setCurrentItem(net->itemOfLine(27));
    act("ActionInstall")->trigger();
    EXPECT_EQ(net->messageLabel()->text(), QStringLiteral("This device is already in the tree as Tag: FV-3."));
    ASSERT_NE(net->tree()->currentItem(), nullptr);
    EXPECT_EQ(net->tree()->currentItem(), net->itemOfLine(18));
    EXPECT_EQ(Network->lineAt(27 + 8), QStringLiteral("\t\tInstalled: False"));
}

TEST_F(MainWindowOnSimTest, AConnectDuringAQuickScanConnectsOnceTheScanHasEnded)
{
    writeNetwork(deviceLines(QStringLiteral("FV-3"), 5, QStringLiteral("Nemorak 3")));
    clickPage(TFormMain::PageFieldDevice);
    auto *conn = shown<TFormConnection>();
    ASSERT_NE(conn, nullptr);
    conn->editScanValue(conn->findNode(QStringLiteral("Start at: 1"))->child(0));
    conn->commitScanValue(QStringLiteral("4"));
    conn->editScanValue(conn->findNode(QStringLiteral("Stop at: 32"))->child(0));
    // Addresses 4 to 9. The Go click runs the scan and returns only when it has ended.
    conn->commitScanValue(QStringLiteral("9"));
    // the user picks the installed valve and clicks Connect while the scan runs
    bool connectAsked = false;
    // Fires 50 ms into the scan. Connect is clicked only if it is enabled mid-scan, and
    // connectAsked records that it was.
    QTimer::singleShot(50, main.get(), [&] {
        conn->clickNode(conn->findNode(QStringLiteral("FV-3")));
        if (act("ActionConnect")->isEnabled()) {
            connectAsked = true;
            // Clicks the feature bar's button rather than triggering the action, as a user would.
            QTest::mouseClick(main->featureBar()->findChild<QWidget *>(QStringLiteral("Button_ActionConnect")), Qt::LeftButton);
        }
    });
    conn->clickNode(conn->findNode(QStringLiteral("Go")));
    ASSERT_TRUE(connectAsked);
    // The scan must be idle once Go returns. The connection then comes up afterwards, within 10 s.
    ASSERT_TRUE(conn->scanIdle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->connectionLabel()->text() == QStringLiteral("ONLINE - FV-3"); }, 10000))
        << qPrintable(main->connectionLabel()->text());
    // polled afterwards on the port the connection holds
    const quint64 cycles = Kernal->cycleCount();
    // More than two cycles past the count taken after connecting shows polling runs on the port
    // the connection holds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Kernal->cycleCount() > cycles + 2; }, 10000));
    EXPECT_EQ(main->connectionLabel()->text(), QStringLiteral("ONLINE - FV-3"));
    EXPECT_TRUE(Network->Port->IsOpen());
    EXPECT_TRUE(act("ActionDisconnect")->isEnabled());
}
