// SPDX-License-Identifier: GPL-2.0-or-later
// The configuration road in the configurator's main window, offscreen, against nemorak-sim on a
// pseudo-terminal: connect, Configure Nemorak retrieves the configuration and shows the
// configuration files screen, a value is edited and saved as another file, Compare To finds the
// one difference with what the device holds, Apply to Device sends the file, and after a new
// retrieval Compare To finds no difference.
#include "InstallTree.h"
#include "SimProcess.h"

#include "app/AppScreens.h"
#include "app/FeatureBar.h"
#include "app/TFormLogin.h"
#include "app/TFormMain.h"
#include "app/UserPrompt.h"
#include "app/core/AppGlobals.h"
#include "app/core/TqnSecurity.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "editors/ConfigTransferScreen.h"
#include "editors/EditorScreens.h"
#include "editors/TFormCfgApply.h"
#include "editors/TFormCfgFiles.h"
#include "editors/TFormCompare.h"
#include "editors/TFormDownloadConfig.h"
#include "editors/items/ItemScreen.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "network/ConnectSequence.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnNetwork.h"
#include "network/widgets/NetworkScreens.h"

#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
// Polls the condition every 10 ms until it holds or the deadline passes; QTest::qWait keeps the
// event loop running between checks, so timers, serial traffic and screen changes can progress
// while the test waits. A condition that becomes true just as the deadline expires is still seen,
// because it is checked before the deadline is. The default is 60000 ms.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 60000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

class ConfigEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tree.isValid());
        // The simulator runs first because its pseudo-terminal path is needed in the settings
        // below. Address 2 is the address Connect uses later, and tag FV-CFG is the value the
        // first retrieval reads, which the edit then changes into the single difference.
        ASSERT_TRUE(sim.start(tree.binFolder(), {QStringLiteral("--model"), QStringLiteral("Nemorak NT"), QStringLiteral("--address"),
                                                 QStringLiteral("2"), QStringLiteral("--tag"), QStringLiteral("FV-CFG")}))
            << qPrintable(sim.error());
        QString settings = tree.readFile(QStringLiteral("Bin/Pellorin XP.spf"));
        // A settings text that does not end in a newline gets CRLF appended, so the ComPort3 entry
        // starts on its own line; for example "X=1" becomes "X=1\r\nComPort3=<pty>\r\n".
        if (!settings.endsWith(QStringLiteral("\n")))
            settings += QStringLiteral("\r\n");
        tree.writeFile(QStringLiteral("Bin/Pellorin XP.spf"), settings + QStringLiteral("ComPort3=") + sim.ptyPath() + QStringLiteral("\r\n"));
        QStringList lines = TqnNetwork::portSubtree(QStringLiteral("COM3:"));
        // Overrides one entry of the COM3: subtree before the network tree is written. The index
        // needs portSubtree to return at least 14 lines.
        lines[13] = QStringLiteral("\t\t\t300");
        tree.writeFile(QStringLiteral("Bin/Network/NetworkTree.net"), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        // The previous working directory is kept so TearDown can restore it after the switch to
        // the install's Bin folder.
        oldCurrent = QDir::currentPath();
        QDir::setCurrent(tree.binFolder());
        // The hash cost is lowered only for the test. TearDown sets it back to Interactive.
        TqnSecurity::setHashCost(TqnSecurity::HashCost::Minimum);
        RegisterAppScreens();
        RegisterNetworkScreens();
        RegisterEditorScreens();
        // Beeps are silenced, every prompt is answered false, and every file request returns
        // nextFile. The lambda captures this, so it reads whatever path the test stored just
        // before triggering a file action.
        UserPrompt::setBeepHandler([] {});
        UserPrompt::setHandler([](UserPrompt::Kind, const QString &, const QString &) { return false; });
        UserPrompt::setFileHandler([this](UserPrompt::FileRequest &) { return nextFile; });
        // The settings and network tree files are written and the screens registered before the
        // main window is created.
        main = std::make_unique<TFormMain>();
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }
    void TearDown() override
    {
        // The main window is destroyed while the prompt handlers, choosers and simulator still
        // exist. Those are cleared and restored afterwards, and the simulator stops last.
        main.reset();
        UserPrompt::setFileHandler({});
        UserPrompt::setHandler({});
        UserPrompt::setBeepHandler({});
        // compareWith replaces the global compare chooser, so the value captured when the fixture
        // was constructed is put back.
        TFormCompare::fileChooser() = savedChooser;
        TqnSecurity::setHashCost(TqnSecurity::HashCost::Interactive);
        QDir::setCurrent(oldCurrent);
        sim.stop();
    }
    // Looks an action up by its object name. A name that main does not know would leave later
    // calls using the result.
    QAction *act(const char *name) const { return main->action(QString::fromLatin1(name)); }
    /// The administrator logs in; the Field Device page is shown.
    void logInAsAdministrator()
    {
        main->logIn();
        auto *login = shown<TFormLogin>();
        ASSERT_NE(login, nullptr);
        // Chooses Administrator in the user box, types the password "p" and clicks OK. The
        // assertion then checks that the login really set the current user.
        login->userNameBox()->setCurrentIndex(login->userNameBox()->findText(QStringLiteral("Administrator")));
        QTest::keyClicks(login->passwordBox(), QStringLiteral("p"));
        QTest::mouseClick(login->okButton(), Qt::LeftButton);
        ASSERT_EQ(Security->CurrentUser, QStringLiteral("Administrator"));
        main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
    }
    /// ... and the device is connected as the connection screen does it.
    void logInAndConnect()
    {
        ASSERT_NO_FATAL_FAILURE(logInAsAdministrator());
        QString text;
        // Connects to COM3: at address 2 the way the connection screen does. On failure, text
        // receives the description that is printed with the assertion.
        ASSERT_EQ(ConnectSequence::Connect(QStringLiteral("COM3:"), 2, main.get(), &text), ConnectSequence::Result::Connected)
            << qPrintable(text);
        // Runs after the connect, so the action states are recomputed with the device online.
        main->ApplyCurrentUserRights();
    }
    // qobject_cast gives null when the shown screen is of another type or absent, so callers can
    // assert on the screen type with ASSERT_NE.
    template <class T> T *shown() const { return qobject_cast<T *>(main->shownScreen()); }
    /// Configure Nemorak without a configuration in memory: the download runs to its end and
    /// the configuration files screen follows.
    void retrieveFromDevice()
    {
        ASSERT_TRUE(act("ActionConfigNemorak")->isEnabled());
        act("ActionConfigNemorak")->trigger();
        // The trigger shows the download screen first, and the feature bar stays disabled while it
        // runs.
        ASSERT_NE(shown<TFormDownloadConfig>(), nullptr) << qPrintable(main->shownScreenName());
        EXPECT_FALSE(main->featureBar()->isEnabled());
        // Two waits are needed: the files screen must be shown, and the download screen object
        // must be gone from main's children.
        ASSERT_TRUE(waitFor([&] { return shown<TFormCfgFiles>() != nullptr; })) << qPrintable(main->shownScreenName());
        ASSERT_TRUE(waitFor([&] { return main->findChild<TFormDownloadConfig *>() == nullptr; }));
        // The kernel's cycle count must rise by at least two within 10 s. A single cycle already
        // under way at the snapshot is not enough; for example a snapshot of 40 needs 42.
        const quint64 cycles = Kernal->cycleCount();
        EXPECT_TRUE(waitFor([&] { return Kernal->cycleCount() > cycles + 1; }, 10000))
            << "polling goes on under the configuration files screen";
        EXPECT_TRUE(main->featureBar()->isEnabled());
        EXPECT_TRUE(main->menuBar()->isEnabled());
        EXPECT_TRUE(main->configInMemoryLabel()->isVisible());
    }
    /// Compare To with a comparison file; answers the compare window's message.
    QString compareWith(const QString &path)
    {
        // The static chooser is swapped so ComparisonBrowse returns path without opening a dialog.
        TFormCompare::fileChooser() = [path](QWidget *, const QString &) { return path; };
        act("ActionFileCompare")->trigger();
        auto *compare = main->findChild<TFormCompare *>();
        // Returning a sentinel text lets the caller's EXPECT_EQ fail with a readable value when
        // the window did not open.
        if (!compare)
            return QStringLiteral("no compare window");
        QTest::mouseClick(compare->findChild<QToolButton *>(QStringLiteral("ComparisonBrowse")), Qt::LeftButton);
        QTest::mouseClick(compare->findChild<QPushButton *>(QStringLiteral("Compare")), Qt::LeftButton);
        // both grids show their values whole, inside the window as it opened
        QCoreApplication::processEvents();
        // For each grid that has rows, the right edge of the value column (index 2) must lie
        // inside the viewport, and the first row's value must fit in the column's width. An empty
        // grid means no differences and is skipped.
        for (const char *name : {"CurrentGrid", "ComparisonGrid"}) {
            auto *grid = compare->findChild<QTableWidget *>(QString::fromLatin1(name));
            if (!grid || grid->rowCount() == 0)
                continue; // no differences, no rows
            const int valueEnd = grid->columnViewportPosition(2) + grid->columnWidth(2);
            EXPECT_LE(valueEnd, grid->viewport()->width()) << name << ": the value column is cut off";
            const QString value = grid->item(0, 2)->text();
            EXPECT_LE(grid->fontMetrics().horizontalAdvance(value), grid->columnWidth(2)) << name << ": " << qPrintable(value);
        }
        return compare->message()->text();
    }

    InstallTree tree;
    SimProcess sim;
    QString oldCurrent;
    QString nextFile;
    std::unique_ptr<TFormMain> main;
    // Initialized when the fixture is constructed, before SetUp or any compareWith call has
    // replaced the chooser.
    std::function<QString(QWidget *, const QString &)> savedChooser = TFormCompare::fileChooser();
};
} // namespace

TEST_F(ConfigEndToEndTest, RetrieveEditCompareApplyRetrieveCompare)
{
    ASSERT_NO_FATAL_FAILURE(logInAndConnect());
    retrieveFromDevice();
    // Retrieval stores the device configuration under the user folder as Retrieved.kct, and the
    // later comparison uses that file as the device's state.
    const QString retrieved = Pellorin->UserFolder + QStringLiteral("Retrieved.kct");
    ASSERT_NE(ConfigInMemory, nullptr);
    EXPECT_EQ(ConfigInMemory->TableFile, retrieved);
    EXPECT_EQ(shown<TFormCfgFiles>()->findChild<QLabel *>(QStringLiteral("Message"))->text(),
              QStringLiteral("Configuration from connected device."));

    // one value edited and the configuration saved as another file
    const int tagRegister = ConfigInMemory->FindRegister(QStringLiteral("TAG_NO"));
    // Only TAG_NO changes, from FV-CFG to FV-EDIT, so exactly one writable difference separates
    // Edited.kct from Retrieved.kct.
    ConfigInMemory->SetValueOf(tagRegister, QStringLiteral("FV-EDIT"));
    const QString edited = Pellorin->UserFolder + QStringLiteral("Edited.kct");
    // The file handler answers the Save As request with this path.
    nextFile = edited;
    act("ActionFileSaveAs")->trigger();
    EXPECT_EQ(ConfigInMemory->TableFile, edited);
    // A saved table holds the value tab-separated and CRLF-terminated.
    EXPECT_TRUE(tree.readFile(QStringLiteral("User/Edited.kct")).contains(QStringLiteral("\tFV-EDIT\r\n")));

    // against what the device holds: one difference
    EXPECT_EQ(compareWith(retrieved), QStringLiteral("Found 1 differences."));

    // Apply to Device
    ASSERT_TRUE(act("ActionApply")->isEnabled());
    // While the apply screen is shown, the apply action is disabled, so it cannot be triggered a
    // second time.
    act("ActionApply")->trigger();
    auto *apply = shown<TFormCfgApply>();
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(act("ActionApply")->isEnabled());
    QTest::mouseClick(apply->findChild<QPushButton *>(QStringLiteral("Start")), Qt::LeftButton);
    // After Start the menu bar is disabled, and closing the main window is refused with the
    // transfer screen's refusal text.
    EXPECT_FALSE(main->menuBar()->isEnabled());
    // the main window does not close under a running transfer
    EXPECT_FALSE(main->close());
    EXPECT_EQ(apply->findChild<QLabel *>(QStringLiteral("Message"))->text(), ConfigTransferScreen::closeRefusal());
    // The transfer ends when running() turns false, after which the menu bar comes back.
    ASSERT_TRUE(waitFor([&] { return !apply->running(); }));
    EXPECT_TRUE(main->menuBar()->isEnabled());
    // the progress ends full, on the last row
    auto *bar = apply->findChild<QProgressBar *>(QStringLiteral("ProgressBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), bar->maximum());
    // The simulator is asked directly, which confirms that the device now holds the edited tag.
    EXPECT_EQ(sim.command(QStringLiteral("get TAG_NO")), QStringLiteral("TAG_NO=FV-EDIT"));
    QTest::mouseClick(apply->findChild<QPushButton *>(QStringLiteral("Close")), Qt::LeftButton);
    // Closing the apply screen leads back to the connection screen.
    ASSERT_TRUE(waitFor([&] { return main->shownScreenName() == QStringLiteral("FormConnection"); }));

    // close the file, retrieve again: no difference with the edited file
    act("ActionFileClose")->trigger();
    // Closing the file empties ConfigInMemory, so the next Configure Nemorak takes the download
    // path again.
    EXPECT_EQ(ConfigInMemory, nullptr);
    retrieveFromDevice();
    // tagRegister comes from the first retrieval and is reused, because the same model gives the
    // same register layout.
    EXPECT_EQ(ConfigInMemory->GetValueOf(tagRegister), QStringLiteral("FV-EDIT"));
    EXPECT_EQ(compareWith(edited), QStringLiteral("No differences in Read/Write registers."));
}

TEST_F(ConfigEndToEndTest, FilesNewOpenAndOlderFilesShowTheConfigurationFilesScreen)
{
    ASSERT_NO_FATAL_FAILURE(logInAsAdministrator());

    // New from a template: shown, Save disabled (Save As only), no "Configuration in memory"
    nextFile = tree.path(QStringLiteral("Templates/Standard/Nemorak II 02.14.stf"));
    // nextFile is used as the template path, so New loads the Nemorak II template without a
    // dialog.
    act("ActionFileNew")->trigger();
    auto *files = shown<TFormCfgFiles>();
    ASSERT_NE(files, nullptr) << qPrintable(main->shownScreenName());
    // A configuration made from a template is not yet a configuration in memory: Save is disabled
    // and its label stays hidden.
    EXPECT_FALSE(act("ActionFileSave")->isEnabled());
    EXPECT_TRUE(act("ActionFileSaveAs")->isEnabled());
    EXPECT_FALSE(main->configInMemoryLabel()->isVisible());
    EXPECT_EQ(files->standardList()->topLevelItemCount(), 17) << "the lists follow the template's model";
    // The message line shows the template's path.
    EXPECT_EQ(files->findChild<QLabel *>(QStringLiteral("Message"))->text(), nextFile);

    // Save As, then Open of the saved table
    const QString saved = tree.path(QStringLiteral("User/From template.kct"));
    nextFile = saved;
    act("ActionFileSaveAs")->trigger();
    ASSERT_FALSE(tree.readFile(QStringLiteral("User/From template.kct")).isEmpty());
    // nextFile still holds the saved path, so Open loads the file that Save As just wrote.
    act("ActionFileOpen")->trigger();
    ASSERT_NE(shown<TFormCfgFiles>(), nullptr);
    EXPECT_TRUE(main->configInMemoryLabel()->isVisible());
    EXPECT_TRUE(act("ActionFileSave")->isEnabled());
    ASSERT_NE(ConfigInMemory, nullptr);
    EXPECT_EQ(ConfigInMemory->TableFile, saved);
    EXPECT_EQ(ConfigInMemory->Model, QStringLiteral("Nemorak II"));

    // Files/Save writes the table
    ConfigInMemory->SetValueOf(ConfigInMemory->FindRegister(QStringLiteral("TAG_NO")), QStringLiteral("SAVED-1"));
    // Save writes to the current TableFile without asking for a file, and the edited value shows
    // up in it.
    act("ActionFileSave")->trigger();
    EXPECT_TRUE(tree.readFile(QStringLiteral("User/From template.kct")).contains(QStringLiteral("\tSAVED-1\r\n")));

    // an older configuration file: its model's template filled from the image
    QByteArray cct(62 + 2048, '\0');
    // cct.replace overwrites bytes in place, so the size stays 62 + 2048.
    auto put = [&](int imageOffset, const QByteArray &text) { cct.replace(62 + imageOffset, text.size(), text); };
    put(1408, "Nemorak NT");
    put(1200, "01.08");
    // The expectations below show what Open does with these bytes: "Nemorak NT" becomes Model, and
    // OLD-7 and 01.08 appear in the converted table's path.
    put(2 * 616, "OLD-7");
    const QString old = tree.path(QStringLiteral("User/old.cct"));
    // The raw bytes are then written through QFile, which replaces what writeFile left in the
    // file.
    tree.writeFile(QStringLiteral("User/old.cct"), QString());
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cct);
    }
    nextFile = old;
    act("ActionFileOpen")->trigger();
    ASSERT_NE(shown<TFormCfgFiles>(), nullptr);
    ASSERT_NE(ConfigInMemory, nullptr);
    EXPECT_EQ(ConfigInMemory->Model, QStringLiteral("Nemorak NT"));
    // Opening the older file gives a .kct table at UserFolder/OLD-7/"Nemorak NT 01.08.kct" and
    // switches the file extension to .kct.
    EXPECT_EQ(ConfigInMemory->TableFile, Pellorin->UserFolder + QStringLiteral("OLD-7/Nemorak NT 01.08.kct"));
    EXPECT_EQ(Pellorin->FileExtension, QStringLiteral(".kct"));

    // Close drops it
    act("ActionFileClose")->trigger();
    EXPECT_EQ(ConfigInMemory, nullptr);
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormConnection"));
}

TEST_F(ConfigEndToEndTest, ItemScreenCommandsFollowALostLineAndComeBack)
{
    ASSERT_NO_FATAL_FAILURE(logInAndConnect());
    retrieveFromDevice();
    auto *files = shown<TFormCfgFiles>();
    ASSERT_NE(files, nullptr);
    QTreeWidget *list = files->standardList();
    ASSERT_GT(list->topLevelItemCount(), 0);
    // Clicking the first standard item embeds its item screen, whose Retrieve and Apply buttons
    // are then checked.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    auto *item = qobject_cast<ItemScreen *>(files->itemScreen());
    ASSERT_NE(item, nullptr);
    auto *retrieve = item->findChild<QPushButton *>(QStringLiteral("RetrieveButton"));
    auto *apply = item->findChild<QPushButton *>(QStringLiteral("ApplyButton"));
    ASSERT_NE(retrieve, nullptr);
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(retrieve->isEnabled());

    // the valve stops answering while the screen is shown
    sim.command(QStringLiteral("fault silent on"));
    ASSERT_TRUE(waitFor([&] { return main->connectionLabel()->text().startsWith(QStringLiteral("NO RESPONSE")); }));
    EXPECT_FALSE(retrieve->isEnabled());
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(retrieve->statusTip(), QStringLiteral("The device does not answer (NO RESPONSE)."));

    // and answers again: the commands come back by themselves
    sim.command(QStringLiteral("fault silent off"));
    ASSERT_TRUE(waitFor([&] { return main->connectionLabel()->text().startsWith(QStringLiteral("ONLINE")); }));
    EXPECT_TRUE(retrieve->isEnabled());
    EXPECT_TRUE(retrieve->statusTip().isEmpty());
}
