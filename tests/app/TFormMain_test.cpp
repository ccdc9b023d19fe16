// SPDX-License-Identifier: GPL-2.0-or-later
// The main window's command flow, driven through its real actions and widgets offscreen.
#include "MainWindowFixture.h"

#include "app/FeatureBar.h"
#include "app/ReportPreview.h"
#include "app/TFormLogin.h"
#include "app/core/AppGlobals.h"
#include "app/core/TqnSecurity.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/Globals.h"
#include "foundation/SystemEvents.h"
#include "foundation/TqnPellorin.h"
#include "foundation/widgets/ScreenRegistry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {
const QString kUnknownPrefix = QStringLiteral("is not part of this build");

// Returns the message label's text only while the shown widget is the one named UnknownScreen;
// with no screen, a different screen or no message label it returns an empty string, so a
// comparison against the registry message fails visibly whenever a registered screen is shown
// instead.
QString unknownText(TFormMain *main)
{
    QWidget *screen = main->shownScreen();
    // The null check lets the helper run before any screen has been shown.
    if (!screen || screen->objectName() != QStringLiteral("UnknownScreen"))
        return {};
    auto *label = screen->findChild<QLabel *>(QStringLiteral("UnknownScreenMessage"));
    return label ? label->text() : QString();
}

// The seven field-device commands that rights and the connected model switch on and off; the
// rights-word test checks every one of them stays disabled.
const char *const kDeviceCommands[] = {"ActionCheckHealth", "ActionMonitor", "ActionPIDTune", "ActionPosTune",
                                       "ActionConfigNemorak", "ActionAquireData", "ActionCalibrate"};
} // namespace

// Before any log-in only the security page and the commands needed to log in or get help are
// usable, and the window shows no connection and no configuration.
TEST_F(MainWindowTest, StartsOnTheSecurityPageWithEverythingElseDisabled)
{
    createMainWindow();
    EXPECT_EQ(main->windowTitle(), QApplication::applicationName());
    EXPECT_EQ(main->featureBar()->currentPage(), TFormMain::PageSecurity);
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormLogin"));
    EXPECT_NE(qobject_cast<TFormLogin *>(main->shownScreen()), nullptr);
    EXPECT_TRUE(main->featureBar()->isPageEnabled(TFormMain::PageSecurity));
    // Every page but the security one must stay closed until a user's rights open it.
    for (int page : {1, 2, 3})
        EXPECT_FALSE(main->featureBar()->isPageEnabled(page)) << page;
    // The Files and administrative commands all depend on a logged-in user's rights.
    for (const char *name : {"ActionAppLog", "ActionProperties", "ActionUserSettings", "ActionFileOpen",
                             "ActionFileNew", "ActionFileSave", "ActionApply"})
        EXPECT_FALSE(act(name)->isEnabled()) << name;
    // These commands stay usable with nobody logged in, so a user can log in, log out or read
    // help.
    for (const char *name : {"ActionLogIn", "ActionLogOut", "ActionHowDoI", "ActionHomePage", "ActionAbout"})
        EXPECT_TRUE(act(name)->isEnabled()) << name;
    EXPECT_EQ(main->connectionLabel()->text(), QStringLiteral("OFFLINE"));
    EXPECT_TRUE(main->configInMemoryLabel()->isHidden());
    // The device page already remembers the connection screen even though the log-in screen is the
    // one on show.
    EXPECT_EQ(main->DeviceActiveForm(), QStringLiteral("FormConnection"));
    // the first start created the user list with the Administrator account
    EXPECT_TRUE(tree.readFile(QStringLiteral("Bin/userlist.pwd")).startsWith(QStringLiteral("Administrator,8191,$argon2id$")));
}

// The menu bar holds exactly three menus in this order; the Files entries are checked by index, so
// their order is part of the expectation.
TEST_F(MainWindowTest, MenusCarryTheirEntriesAndShortcuts)
{
    createMainWindow();
    const QList<QAction *> menus = main->menuBar()->actions();
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("&Files"));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("&Pellorin"));
    EXPECT_EQ(menus[2]->text(), QStringLiteral("&Help"));
    // Files menu table in display order: object name, caption with its two leading spaces and &
    // mnemonic, and the shortcut in portable text form.
    const struct
    {
        const char *name, *caption, *shortcut;
    } files[] = {{"ActionFileNew", "  &New...", "Ctrl+N"},           {"ActionFileOpen", "  &Open...", "Ctrl+O"},
                 {"ActionFileClose", "  &Close", "Ctrl+C"},          {"ActionFileSave", "  &Save", "Ctrl+S"},
                 {"ActionFileSaveAs", "  S&ave As...", "Ctrl+A"},    {"ActionFilePrint", "  &Print...", "Ctrl+P"},
                 {"ActionFileCompare", "  Co&mpare To...", "Ctrl+T"}, {"ActionApply", "  App&ly to Device", "Ctrl+D"},
                 {"ActionExit", "  E&xit", "Ctrl+X"}};
    const QList<QAction *> entries = menus[0]->menu()->actions();
    ASSERT_EQ(entries.size(), 9);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(files[i].name);
        EXPECT_EQ(entries[i]->objectName(), QString::fromLatin1(files[i].name));
        EXPECT_EQ(entries[i]->text(), QString::fromLatin1(files[i].caption));
        // Each shortcut is compared after parsing the expected text into a QKeySequence, so only
        // the key combination matters, not how it is spelled.
        EXPECT_EQ(entries[i]->shortcut(), QKeySequence(QString::fromLatin1(files[i].shortcut)));
    }
    EXPECT_EQ(main->menuBar()->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(main->menuBar()->font().pointSize(), 14);
}

// The administrator log-in opens all four pages and the admin commands, but commands that need a
// device stay off because nothing is connected.
TEST_F(MainWindowTest, AdministratorLogInEnablesEveryPage)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    for (int page : {0, 1, 2, 3})
        EXPECT_TRUE(main->featureBar()->isPageEnabled(page)) << page;
    EXPECT_TRUE(act("ActionUserSettings")->isEnabled());
    EXPECT_TRUE(act("ActionAppLog")->isEnabled());
    EXPECT_TRUE(act("ActionProperties")->isEnabled());
    // no device: Tune Positioner needs a tunable live model, Apply a live configuration
    EXPECT_FALSE(act("ActionPosTune")->isEnabled());
    EXPECT_FALSE(act("ActionApply")->isEnabled());
    // the log-in screen is still shown; the device page will show the connection screen
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormLogin"));
    // The prompts collected during the log-in must include the request to choose a new password.
    EXPECT_TRUE(prompts.join(u'\n').contains(QStringLiteral("Choose a new password")));
}

// A rights word of 4 opens only the field-device page and leaves every device command disabled
// while no device is connected.
TEST_F(MainWindowTest, RightsWordFourOpensTheDevicePageWithEveryDeviceCommandDisabled)
{
    createMainWindow();
    // The global rights and the argument carry the same word, so the result does not depend on
    // which one the window reads.
    Security->Rights = 4;
    main->ApplyUserRights(4);
    EXPECT_TRUE(main->featureBar()->isPageEnabled(TFormMain::PageFieldDevice));
    EXPECT_FALSE(main->featureBar()->isPageEnabled(TFormMain::PageNetwork));
    EXPECT_FALSE(main->featureBar()->isPageEnabled(TFormMain::PageAnalysis));
    for (const char *name : kDeviceCommands)
        EXPECT_FALSE(act(name)->isEnabled()) << name;
    // Connect follows the connection screen, not the rights
    act("ActionConnect")->setEnabled(true);
    main->ApplyUserRights(4);
    EXPECT_TRUE(act("ActionConnect")->isEnabled());
    // Clicking the page header switches pages; the shown screen is reported as FormConnection
    // while the widget actually displayed is the UnknownScreen one carrying the not-built message.
    QTest::mouseClick(main->featureBar()->header(TFormMain::PageFieldDevice), Qt::LeftButton);
    EXPECT_EQ(main->featureBar()->currentPage(), TFormMain::PageFieldDevice);
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormConnection"));
    EXPECT_TRUE(unknownText(main.get()).contains(kUnknownPrefix));
    // without rights bit 1 the Files commands stay off
    EXPECT_FALSE(act("ActionFileOpen")->isEnabled());
}

// Tune Positioner depends on the connected model as well as on the rights, while PID tuning does
// not depend on the model.
TEST_F(MainWindowTest, TunePositionerFollowsTheConnectedModel)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    connectDevice(QStringLiteral("Nemorak NT"));
    EXPECT_FALSE(act("ActionPosTune")->isEnabled());
    EXPECT_TRUE(act("ActionPIDTune")->isEnabled());
    connectDevice(QStringLiteral("Nemorak 3"));
    EXPECT_TRUE(act("ActionPosTune")->isEnabled());
    // 8191 with bit 11 cleared is 6143; even with a model that allows tuning, removing this one
    // bit turns Tune Positioner off.
    Security->Rights = 8191 & ~(1 << 11);
    main->ApplyUserRights(Security->Rights);
    EXPECT_FALSE(act("ActionPosTune")->isEnabled());
}

// Each device command opens its own screen name, remembered as the device page's active form, and
// none of these names has a factory, so the unknown-screen message is shown each time.
TEST_F(MainWindowTest, DeviceCommandsLookTheirScreenUpAndGiveTheBarBackForAnUnknownOne)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    connectDevice(QStringLiteral("Nemorak 3"));
    main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
    const struct
    {
        const char *action, *screen;
    } cases[] = {{"ActionCheckHealth", "FormDeviceHealth"}, {"ActionCalibrate", "FormCalibration"},
                 {"ActionConfigNemorak", "FormDownloadConfig"}, {"ActionMonitor", "FormMntrPanel"},
                 {"ActionAquireData", "FormDataAcquisition"}, {"ActionPIDTune", "FormTuning"},
                 {"ActionPosTune", "FormTunePositioner"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        // Clearing the log first makes indexes 0 and 1 refer to this command's calls only.
        session->calls.clear();
        // Each trigger disables the command that opened the shown screen, so each pass uses a
        // different command from the table.
        trigger(c.action);
        EXPECT_EQ(main->shownScreenName(), QString::fromLatin1(c.screen));
        EXPECT_EQ(main->DeviceActiveForm(), QString::fromLatin1(c.screen));
        EXPECT_EQ(unknownText(main.get()), ScreenRegistry::unknownScreenMessage(QString::fromLatin1(c.screen)));
        // the command that opened the screen stays disabled while it is shown
        EXPECT_FALSE(act(c.action)->isEnabled());
        // the kernel was stopped before the screen changed, and restarted as no screen will
        EXPECT_EQ(session->calls.value(0), QStringLiteral("rest 500"));
        EXPECT_EQ(session->calls.value(1), QStringLiteral("stop"));
        EXPECT_TRUE(session->calls.contains(QStringLiteral("start")));
        // With no real screen to wait for, the feature bar is enabled again at once.
        EXPECT_TRUE(main->featureBar()->isEnabled());
    }
    // The loop included Monitor, which leaves the monitor page remembering its process screen.
    EXPECT_EQ(main->MonitorActiveForm(), QStringLiteral("FormMntrProcess"));
}

// With a factory registered for the health screen, the bar stays disabled until that screen posts
// DeviceScreenReady, and CloseDeviceScreen returns the device page to the connection screen.
TEST_F(MainWindowTest, ARegisteredDeviceScreenKeepsTheBarDisabledUntilItIsReady)
{
    ScreenRegistry::instance().add(QStringLiteral("FormDeviceHealth"), QStringLiteral("Health"), 4,
                                   [](QWidget *parent) { return new QWidget(parent); });
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    connectDevice(QStringLiteral("Nemorak 3"));
    trigger("ActionCheckHealth");
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormDeviceHealth"));
    EXPECT_FALSE(main->featureBar()->isEnabled());
    // postEvent only queues the message, so qWaitFor has to spin the event loop until the window
    // handles it.
    QCoreApplication::postEvent(main.get(), new SystemMessage(SystemEvent::DeviceScreenReady));
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->featureBar()->isEnabled(); }, 2000));
    QCoreApplication::postEvent(main.get(), new SystemMessage(SystemEvent::CloseDeviceScreen));
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->shownScreenName() == QStringLiteral("FormConnection"); }, 2000));
    // The registry is a process-wide instance; writing the entry back with a null factory keeps
    // this factory from reaching later tests.
    ScreenRegistry::instance().add(QStringLiteral("FormDeviceHealth"), {}, 4, nullptr);
}

// When the retrieval screen reports ConfigurationRetrieved, the window moves to the files screen,
// shows the in-memory label and enables Save and Apply.
TEST_F(MainWindowTest, ConfigureShowsTheFilesScreenOnceAConfigurationIsRetrieved)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    connectDevice(QStringLiteral("Nemorak 3"));
    main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
    trigger("ActionConfigNemorak");
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormDownloadConfig"));
    // The session is given a configuration before the event arrives, as a completed retrieval
    // would leave it.
    session->config = true;
    session->calls.clear();
    QCoreApplication::postEvent(main.get(), new SystemMessage(SystemEvent::ConfigurationRetrieved));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->shownScreenName() == QStringLiteral("FormCfgFiles"); }, 2000));
    EXPECT_EQ(main->FileActiveForm(), QStringLiteral("FormCfgFiles"));
    // The files screen is shown on the file page while the device page falls back to the
    // connection screen.
    EXPECT_EQ(main->DeviceActiveForm(), QStringLiteral("FormConnection"));
    EXPECT_FALSE(main->configInMemoryLabel()->isHidden());
    // Only a stop and a start surround this switch, with no rest call in front.
    EXPECT_EQ(session->calls, (QStringList{QStringLiteral("stop"), QStringLiteral("start")}));
    EXPECT_TRUE(act("ActionFileSave")->isEnabled());
    EXPECT_TRUE(act("ActionApply")->isEnabled());
    // With a configuration already in memory, Configure goes straight to the files screen instead
    // of retrieving again.
    trigger("ActionConfigNemorak");
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormCfgFiles"));
}

// A file passed to openFileWhenAllowed before anyone logs in is held as pending and opened once
// after the log-in, after which pendingFile is empty.
TEST_F(MainWindowTest, AFileFromTheCommandLineOpensAfterTheLogIn)
{
    createMainWindow();
    const QString path = Pellorin->UserFolder + QStringLiteral("valve.kct");
    main->openFileWhenAllowed(path);
    // not before a log-in
    EXPECT_FALSE(session->calls.contains(QStringLiteral("open ") + path));
    EXPECT_EQ(main->pendingFile(), path);
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    // The open happens after the log-in returns, so QTRY_VERIFY polls the call log instead of
    // checking it once.
    QTRY_VERIFY(session->calls.contains(QStringLiteral("open ") + path));
    EXPECT_EQ(main->featureBar()->currentPage(), TFormMain::PageFieldDevice);
    EXPECT_TRUE(main->pendingFile().isEmpty());
    EXPECT_TRUE(Pellorin->ConfigFromFile);
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormCfgFiles"));
    // Exactly one open proves the pending file is not opened a second time.
    EXPECT_EQ(session->calls.count(QStringLiteral("open ") + path), 1);
    // while Open is allowed it opens at once
    const QString second = Pellorin->UserFolder + QStringLiteral("other.kct");
    // With Open already allowed, the second path is opened synchronously; the next line checks it
    // without waiting.
    main->openFileWhenAllowed(second);
    EXPECT_TRUE(session->calls.contains(QStringLiteral("open ") + second));
}

// Open records one dialog request in the user folder with three file types, stores the extension
// in lower case and passes the path to the session exactly as chosen.
TEST_F(MainWindowTest, OpenLowerCasesTheExtensionAndShowsTheConfiguration)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
    ASSERT_TRUE(act("ActionFileOpen")->isEnabled());
    EXPECT_FALSE(act("ActionFileSave")->isEnabled());
    const QString path = Pellorin->UserFolder + QStringLiteral("A.KCT");
    // chosenFiles queues the answer for the next file dialog, and requests records the folder and
    // filter each dialog was asked for.
    chosenFiles << path;
    trigger("ActionFileOpen");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].folder, Pellorin->UserFolder);
    // Filters use description|pattern pairs joined by bars.
    EXPECT_EQ(requests[0].filter,
              QStringLiteral("Configuration table|*.kct|Fluid data table|*.fdt|Older configuration files|*.cct"));
    EXPECT_EQ(Pellorin->FileExtension, QStringLiteral(".kct"));
    EXPECT_TRUE(session->calls.contains(QStringLiteral("open ") + path)); // the path as chosen
    EXPECT_TRUE(session->config);
    EXPECT_TRUE(Pellorin->ConfigFromFile);
    EXPECT_FALSE(Pellorin->NewFromTemplate);
    EXPECT_FALSE(main->configInMemoryLabel()->isHidden());
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormCfgFiles"));
    for (const char *name : {"ActionFileOpen", "ActionFileClose", "ActionFileNew", "ActionFilePrint", "ActionFileSave",
                             "ActionFileCompare", "ActionFileSaveAs"})
        EXPECT_TRUE(act(name)->isEnabled()) << name;
    EXPECT_FALSE(act("ActionApply")->isEnabled()); // no device
    // No beep: Open accepts an upper-case extension, unlike New.
    EXPECT_EQ(beeps, 0);
    // Close drops it and returns to the connection screen
    trigger("ActionFileClose");
    EXPECT_FALSE(session->config);
    EXPECT_TRUE(main->configInMemoryLabel()->isHidden());
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormConnection"));
    EXPECT_FALSE(act("ActionFileSave")->isEnabled());
    EXPECT_TRUE(act("ActionFileOpen")->isEnabled());
}

// New rejects an upper-case template extension with a single beep and changes nothing; the same
// name in lower case creates a configuration from the template.
TEST_F(MainWindowTest, NewAcceptsOnlyLowerCaseTemplateExtensions)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
    chosenFiles << Pellorin->TemplatesFolder + QStringLiteral("A.STF");
    trigger("ActionFileNew");
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(session->config);
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormConnection"));
    // The rejected choice still counts as a dialog request, in the templates folder with the two
    // template types.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].folder, Pellorin->TemplatesFolder);
    EXPECT_EQ(requests[0].filter, QStringLiteral("Configuration templates|*.stf|Fluid table templates|*.ftf"));

    chosenFiles << Pellorin->TemplatesFolder + QStringLiteral("a.stf");
    trigger("ActionFileNew");
    EXPECT_TRUE(session->config);
    EXPECT_TRUE(Pellorin->NewFromTemplate);
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormCfgFiles"));
    // A configuration made from a template cannot be saved with Save, only with Save As.
    EXPECT_FALSE(act("ActionFileSave")->isEnabled()); // a template is saved with Save As
    EXPECT_TRUE(act("ActionFileSaveAs")->isEnabled());
    // Unlike Open, New does not show the in-memory label.
    EXPECT_TRUE(main->configInMemoryLabel()->isHidden());
}

TEST_F(MainWindowTest, SaveAsOffersTheTypeOfTheShownDataFile)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    // the acquisition screen holds a log: it says so through the property
    main->setProperty("SaveAsFilterIndex", 4);
    EXPECT_EQ(main->SaveAsFilterIndex(), 4);
    EXPECT_EQ(Pellorin->FileExtension, QStringLiteral(".lgr"));
    const QString path = Pellorin->UserFolder + QStringLiteral("x.lgr");
    chosenFiles << path;
    main->filesSaveAs();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].folder, Pellorin->UserFolder);
    EXPECT_EQ(requests[0].filter, QStringLiteral("Log File (.lgr)|*.lgr|Any File (*.*)|*.*"));
    EXPECT_EQ(Pellorin->FileExtension, QStringLiteral(".lgr"));
    EXPECT_EQ(Pellorin->FileName, path);
    // the screen holds no file any more
    main->setProperty("SaveAsFilterIndex", 1);
    EXPECT_FALSE(main->documents().isOpen(OpenDocuments::Kind::DataFile));
}

// A cancelled Save As keeps the open file's .fdt extension, so Close still frees the fluid table
// and the changed fluids.
TEST_F(MainWindowTest, ACancelledSaveAsLeavesTheOpenFilesTypeForClose)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
    chosenFiles << QStringLiteral("/u/water.fdt");
    trigger("ActionFileOpen");
    ASSERT_EQ(Pellorin->FileExtension, QStringLiteral(".fdt"));
    AddChangedFluid(QStringLiteral("Water"));
    // No file is queued, so the Save As dialog returns nothing, as a Cancel would.
    saveAsFilterIndex = 1; // the dialog opens on configuration tables; the user cancels
    trigger("ActionFileSaveAs");
    // Two requests: the Open dialog and the cancelled Save As dialog.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(Pellorin->FileExtension, QStringLiteral(".fdt"));
    trigger("ActionFileClose");
    EXPECT_FALSE(session->fluid);
    EXPECT_TRUE(ChangedFluids->isEmpty());
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormConnection"));
}

// A fluid template becomes a fluid table named after it: /t/Water.ftf is renamed to the user
// folder plus water.fdt, lower-cased, and closing it empties the changed-fluid list.
TEST_F(MainWindowTest, ClosingAFluidTableEmptiesTheChangedFluids)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
    chosenFiles << QStringLiteral("/t/Water.ftf");
    trigger("ActionFileNew");
    EXPECT_TRUE(session->fluid);
    EXPECT_TRUE(session->calls.contains(QStringLiteral("rename ") + Pellorin->UserFolder + QStringLiteral("water.fdt")));
    EXPECT_EQ(Pellorin->FileExtension, QStringLiteral(".fdt"));
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormFluidTable"));
    // Compare is hidden and disabled while a fluid table is shown.
    EXPECT_FALSE(act("ActionFileCompare")->isVisible());
    EXPECT_FALSE(act("ActionFileCompare")->isEnabled());
    AddChangedFluid(QStringLiteral("Water"));
    AddChangedFluid(QStringLiteral("Brine"));
    AddChangedFluid(QStringLiteral("Water"));
    // Water, Brine, Water yields Brine, Water: the repeated name is kept once and the list ends up
    // in alphabetical order.
    EXPECT_EQ(*ChangedFluids, (QStringList{QStringLiteral("Brine"), QStringLiteral("Water")}));
    trigger("ActionFileClose");
    EXPECT_TRUE(ChangedFluids->isEmpty());
    EXPECT_FALSE(session->fluid);
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormConnection"));
}

// When the session's load fails, the only prompt is "cannot load" and the window stays on the
// connection screen without the in-memory label.
TEST_F(MainWindowTest, AFailedLoadIsReportedAndChangesNothing)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
    session->loadsFail = true;
    prompts.clear();
    chosenFiles << QStringLiteral("/u/b.kct");
    trigger("ActionFileOpen");
    EXPECT_EQ(prompts, QStringList{QStringLiteral("cannot load")});
    EXPECT_TRUE(main->configInMemoryLabel()->isHidden());
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormConnection"));
}

// Declining the discard question keeps the configuration and its label while the connection itself
// is still torn down.
TEST_F(MainWindowTest, DisconnectKeepsAConfigurationTheUserDoesNotDiscard)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    connectDevice(QStringLiteral("Nemorak 3"));
    session->health = true;
    main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
    chosenFiles << QStringLiteral("/u/c.kct");
    trigger("ActionFileOpen");
    ASSERT_FALSE(main->configInMemoryLabel()->isHidden());
    // answerYes decides how the question prompt is answered; false means the user keeps the
    // configuration.
    answerYes = false;
    prompts.clear();
    session->calls.clear();
    trigger("ActionDisconnect");
    EXPECT_EQ(prompts, QStringList{QStringLiteral("Configuration in memory.  Discard?")});
    EXPECT_TRUE(session->config);
    EXPECT_FALSE(main->configInMemoryLabel()->isHidden());
    // The session is stopped first, then the health data is freed, the port closed and the model
    // text cleared.
    EXPECT_EQ(session->calls.value(0), QStringLiteral("stop"));
    EXPECT_TRUE(session->calls.contains(QStringLiteral("freeHealth")));
    EXPECT_TRUE(session->calls.contains(QStringLiteral("closePort")));
    EXPECT_TRUE(session->model.isEmpty());
    EXPECT_FALSE(Pellorin->Online);
    EXPECT_EQ(main->connectionLabel()->text(), QStringLiteral("OFFLINE"));
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormConnection"));
    // After the disconnect even Connect is disabled, along with the commands that needed the
    // device.
    for (const char *name : {"ActionConnect", "ActionDisconnect", "ActionCheckHealth", "ActionApply"})
        EXPECT_FALSE(act(name)->isEnabled()) << name;
    // The network page stays open after the disconnect.
    EXPECT_TRUE(main->featureBar()->isPageEnabled(TFormMain::PageNetwork));
}

// Connect first offers to discard the configuration in memory; after a yes it frees it and sends
// ConnectDevice to the connection screen.
TEST_F(MainWindowTest, ConnectOffersToDiscardTheConfigurationThenAsksTheScreen)
{
    // Probe records the type of each user-range event delivered to it, so the test can see what
    // the window sent to the screen.
    struct Probe : QWidget
    {
        using QWidget::QWidget;
        QList<int> received;
        bool event(QEvent *e) override
        {
            if (e->type() >= QEvent::User)
                received << int(e->type());
            return QWidget::event(e);
        }
    };
    // A static local can be set from the capture-less factory lambda and read by the test
    // afterwards.
    static Probe *probe = nullptr;
    ScreenRegistry::instance().add(QStringLiteral("FormConnection"), {}, -1, [](QWidget *parent) {
        probe = new Probe(parent);
        return probe;
    });
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
    chosenFiles << QStringLiteral("/u/c.kct");
    trigger("ActionFileOpen");
    // Making FormConnection the device page's active form builds the Probe through the registered
    // factory.
    main->setDeviceActiveForm(QStringLiteral("FormConnection"));
    answerYes = true;
    act("ActionConnect")->setEnabled(true);
    trigger("ActionConnect");
    EXPECT_FALSE(session->config);
    EXPECT_TRUE(main->configInMemoryLabel()->isHidden());
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->received.contains(SystemEvent::ConnectDevice));
    ScreenRegistry::instance().add(QStringLiteral("FormConnection"), {}, -1, nullptr);
}

// The log-out button on the feature bar both disconnects the device and logs the user out,
// returning to the log-in state of a fresh start.
TEST_F(MainWindowTest, LogOutWhileConnectedDisconnectsAndShowsTheLogInScreen)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    connectDevice(QStringLiteral("Nemorak II"));
    main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
    ASSERT_EQ(main->shownScreenName(), QStringLiteral("FormConnection"));
    // The bar creates a button named after each action, so the click goes through the same widget
    // a user would press.
    QTest::mouseClick(main->featureBar()->findChild<QWidget *>(QStringLiteral("Button_ActionLogOut")), Qt::LeftButton);
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormLogin"));
    EXPECT_TRUE(Security->CurrentUser.isEmpty());
    EXPECT_FALSE(Pellorin->Online);
    EXPECT_FALSE(session->port);
    EXPECT_EQ(main->connectionLabel()->text(), QStringLiteral("OFFLINE"));
    for (int page : {1, 2, 3})
        EXPECT_FALSE(main->featureBar()->isPageEnabled(page)) << page;
    EXPECT_FALSE(act("ActionProperties")->isEnabled());
    EXPECT_FALSE(act("ActionFileOpen")->isEnabled());
}

// Remove, from the network page, closes the port and goes offline without any prompt, and unlike
// Disconnect it leaves the model text in place.
TEST_F(MainWindowTest, RemovePortEndsTheConnectionWithoutAsking)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    connectDevice(QStringLiteral("Nemorak 3"));
    main->featureBar()->setCurrentPage(TFormMain::PageNetwork);
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormNetwork"));
    prompts.clear();
    trigger("ActionRemove");
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_FALSE(Pellorin->Online);
    EXPECT_FALSE(session->port);
    EXPECT_EQ(session->model, QStringLiteral("Nemorak 3")); // the model text stays
    EXPECT_EQ(main->connectionLabel()->text(), QStringLiteral("OFFLINE"));
}

// TagNameChanged makes the window read the session's tag again: a connection made with "OLD" shows
// "ONLINE - PV-7" after the tag changes.
TEST_F(MainWindowTest, TagNameChangedUpdatesTheConnectionLabel)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    connectDevice(QStringLiteral("Nemorak 3"), QStringLiteral("OLD"));
    session->tag = QStringLiteral("PV-7");
    QCoreApplication::postEvent(main.get(), new SystemMessage(SystemEvent::TagNameChanged));
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->connectionLabel()->text() == QStringLiteral("ONLINE - PV-7"); }, 2000));
}

// A raised alarm beeps on every tick; clicking the label acknowledges and mutes it while it keeps
// flashing, and AlarmCleared stops the timer and leaves the label maroon.
TEST_F(MainWindowTest, AlarmLabelSoundsMutesAndStops)
{
    createMainWindow();
    // At a 20 ms interval the test sees several ticks within its wait limits.
    main->alarmTimer()->setInterval(20); // the same sequence as the 1 s ticks, sooner
    QCoreApplication::postEvent(main.get(), new SystemMessage(SystemEvent::AlarmRaised));
    // At least two beeps prove the alarm repeats rather than sounding once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return beeps >= 2; }, 3000));
    EXPECT_EQ(main->alarmState().mode(), AlarmLabelState::Mode::Sounding);
    QTest::mouseClick(main->alarmLabel(), Qt::LeftButton);
    EXPECT_TRUE(session->calls.contains(QStringLiteral("ack")));
    EXPECT_EQ(main->alarmState().mode(), AlarmLabelState::Mode::Muted);
    const int mutedAt = beeps;
    const AlarmLabelState::Look before = main->alarmState().look();
    // A change of look while muted shows the flashing goes on, and the unchanged beep count shows
    // it is silent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->alarmState().look() != before; }, 3000)); // still flashing
    EXPECT_EQ(beeps, mutedAt);
    QCoreApplication::postEvent(main.get(), new SystemMessage(SystemEvent::AlarmCleared));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main->alarmTimer()->isActive(); }, 3000));
    EXPECT_EQ(main->alarmState().look(), AlarmLabelState::Look::Maroon);
    // The resting look is the window colour 128, 0, 0.
    EXPECT_EQ(main->alarmLabel()->palette().color(QPalette::Window), QColor(128, 0, 0));
    EXPECT_EQ(beeps, mutedAt);
}

// The Close button on the user-accounts screen brings the security page back to the log-in screen.
TEST_F(MainWindowTest, UserAccountsCloseBackToTheLogInScreen)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    trigger("ActionUserSettings");
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormUsers"));
    auto *close = main->shownScreen()->findChild<QPushButton *>(QStringLiteral("Close"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->shownScreenName() == QStringLiteral("FormLogin"); }, 2000));
    EXPECT_EQ(main->SecurityActiveForm(), QStringLiteral("FormLogin"));
}

// Print, Compare and Apply of an opened configuration each answer in their own way: a report
// chooser, the registry's message for a screen with no factory, and the apply screen.
TEST_F(MainWindowTest, ScreensOfLaterIssuesAnswerWithTheRegistryMessage)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
    chosenFiles << QStringLiteral("/u/c.kct");
    trigger("ActionFileOpen");
    prompts.clear();
    // Files/Print of a configuration opens "Select Report "; Cancel closes it
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select Report "));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Cancel")), Qt::LeftButton);
    });
    main->filesPrint();
    main->filesCompareTo();
    // Compare has no registered screen, so its message arrives as a prompt instead of a screen
    // switch.
    EXPECT_EQ(prompts, (QStringList{ScreenRegistry::unknownScreenMessage(QStringLiteral("FormCompare"))}));
    main->filesApply();
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormCfgApply"));
    // The configuration came from Open, so it is not marked as made from a template.
    EXPECT_FALSE(Pellorin->NewFromTemplate);
}

// Signatures and Logs reports when the Diagnostics program cannot be run, and otherwise starts it
// detached with the Bin folder as its working directory.
TEST_F(MainWindowTest, SignaturesAndLogsStartsDiagnosticsDetached)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "uses a shell script as the program";
#endif
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    prompts.clear();
    trigger("ActionSigAnalysis");
    // No program exists yet, so the command only reports the failure.
    EXPECT_EQ(prompts, QStringList{QStringLiteral("Not able to execute Diagnostics program")});
    // a program that records the folder it was started in
    const QString marker = tree.path(QStringLiteral("started.txt"));
    {
        QFile script(tree.path(QStringLiteral("Bin/Diagnostics")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes its working directory into the marker file.
        script.write(QStringLiteral("#!/bin/sh\npwd > \"%1\"\n").arg(marker).toUtf8());
    }
    // Owner execute permission is needed for the script to be started.
    QFile::setPermissions(tree.path(QStringLiteral("Bin/Diagnostics")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    prompts.clear();
    trigger("ActionSigAnalysis");
    EXPECT_TRUE(prompts.isEmpty());
    // The program runs detached, so the test polls for the marker for up to 10 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tree.readFile(QStringLiteral("started.txt")).isEmpty(); }, 10000));
    // Both sides are resolved with canonicalPath, so symbolic links in the temporary tree do not
    // cause a mismatch.
    EXPECT_EQ(QDir(tree.readFile(QStringLiteral("started.txt")).trimmed()).canonicalPath(),
              QDir(tree.binFolder()).canonicalPath());
}

// Closing the window first sends a close event to the shown screen; if the screen ignores it, the
// window stays open.
TEST_F(MainWindowTest, ClosingAsksTheShownScreenFirst)
{
    struct Busy : QWidget
    {
        using QWidget::QWidget;
        bool busy = true;
        // Busy refuses to close while its flag is set.
        void closeEvent(QCloseEvent *e) override { busy ? e->ignore() : e->accept(); }
    };
    // QPointer becomes null once the widget is deleted, which lets the test check the screen was
    // destroyed.
    static QPointer<Busy> busy;
    ScreenRegistry::instance().add(QStringLiteral("FormBusy"), {}, -1, [](QWidget *parent) {
        busy = new Busy(parent);
        return busy.data();
    });
    createMainWindow();
    main->setDeviceActiveForm(QStringLiteral("FormBusy"));
    // close() returns false because the busy screen ignored its close event.
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormBusy"));
    busy->busy = false;
    session->calls.clear();
    main->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main->isVisible(); }, 2000));
    EXPECT_TRUE(busy.isNull());
    // A successful close also stops the session.
    EXPECT_TRUE(session->calls.contains(QStringLiteral("stop")));
    ScreenRegistry::instance().add(QStringLiteral("FormBusy"), {}, -1, nullptr);
}

// Creating and destroying the window creates and frees the global objects in a fixed order, nulls
// their pointers and writes the operations log.
TEST_F(MainWindowTest, GlobalObjectsAreCreatedAndFreedInOrder)
{
    // The trace list is static, so earlier tests' entries are cleared first.
    TFormMain::lifecycleTrace().clear();
    createMainWindow();
    ASSERT_NE(Security, nullptr);
    ASSERT_NE(ChangedFluids, nullptr);
    main.reset();
    EXPECT_EQ(Security, nullptr);
    EXPECT_EQ(ChangedFluids, nullptr);
    EXPECT_EQ(Pellorin, nullptr);
    // The teardown half is not a strict reverse of creation: ~TFormKernal comes before
    // ~DeviceSession, and TqnHintWindow has no destructor entry.
    EXPECT_EQ(TFormMain::lifecycleTrace(),
              (QStringList{QStringLiteral("TqnHintWindow"), QStringLiteral("TQnFlatController"), QStringLiteral("TqnPellorin"),
                           QStringLiteral("TFormKernal"), QStringLiteral("DeviceSession"), QStringLiteral("TqnDeviceCfg"),
                           QStringLiteral("TqnNetwork"), QStringLiteral("TqnSecurity"), QStringLiteral("TqnStringStorage"),
                           QStringLiteral("TqnNotificationLog"), QStringLiteral("ChangedFluids"),
                           QStringLiteral("FreeCommandObjects"), QStringLiteral("SaveOperationsLog"), QStringLiteral("~Screen"),
                           QStringLiteral("~ChangedFluids"), QStringLiteral("~TqnNotificationLog"),
                           QStringLiteral("~TqnStringStorage"), QStringLiteral("~TqnSecurity"), QStringLiteral("~TqnNetwork"),
                           QStringLiteral("~TqnDeviceCfg"), QStringLiteral("~TFormKernal"), QStringLiteral("~DeviceSession"),
                           QStringLiteral("~TqnPellorin"), QStringLiteral("~TQnFlatController")}));
    // The operations log is written to the user folder during teardown.
    EXPECT_TRUE(QFile::exists(tree.path(QStringLiteral("User/Operations Log.txt"))));
}

// When a second table fails to load after a first one is open, the first table is freed as well,
// leaving the connection screen with no table, label, changed fluids or table commands.
TEST_F(MainWindowTest, AFailedLoadAfterAnOpenTableLeavesNothingShownForTheFreedTable)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
    struct Case
    {
        const char *name, *opened, *failing, *command, *openScreen;
    } cases[] = {
        {"configuration, then another configuration", "/u/a.kct", "/u/b.kct", "ActionFileOpen", "FormCfgFiles"},
        {"configuration, then an older file", "/u/a.kct", "/u/b.cct", "ActionFileOpen", "FormCfgFiles"},
        {"configuration, then a template", "/u/a.kct", "/t/b.stf", "ActionFileNew", "FormCfgFiles"},
        {"fluid table, then another fluid table", "/u/a.fdt", "/u/b.fdt", "ActionFileOpen", "FormFluidTable"},
        {"fluid table, then a fluid template", "/u/a.fdt", "/t/b.ftf", "ActionFileNew", "FormFluidTable"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session->loadsFail = false;
        chosenFiles << QString::fromLatin1(c.opened);
        // The first table is always opened with Open, whatever command the case uses for the
        // failing one.
        trigger("ActionFileOpen");
        ASSERT_EQ(main->shownScreenName(), QString::fromLatin1(c.openScreen));
        ASSERT_TRUE(act("ActionFileSave")->isEnabled());
        // Only fluid tables get a changed fluid, so the empty-list check further down shows the
        // failure cleared it.
        if (QString::fromLatin1(c.opened).endsWith(QStringLiteral(".fdt")))
            AddChangedFluid(QStringLiteral("Water"));
        session->loadsFail = true;
        prompts.clear();
        chosenFiles << QString::fromLatin1(c.failing);
        // The failing file goes through the case's own command, Open or New.
        trigger(c.command);
        EXPECT_EQ(prompts, QStringList{QStringLiteral("cannot load")});
        EXPECT_FALSE(session->config);
        EXPECT_FALSE(session->fluid);
        // the freed table's screen, label and commands are gone
        EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormConnection"));
        EXPECT_TRUE(main->configInMemoryLabel()->isHidden());
        EXPECT_TRUE(ChangedFluids->isEmpty());
        for (const char *name : {"ActionFileClose", "ActionFileSave", "ActionFileSaveAs", "ActionFilePrint", "ActionApply"})
            EXPECT_FALSE(act(name)->isEnabled()) << name;
        EXPECT_TRUE(act("ActionFileOpen")->isEnabled());
    }
}

// The unknown-screen widget carries a CloseScreen button labelled X that returns the device page
// to the connection screen.
TEST_F(MainWindowTest, TheStandInOfAnUnbuiltScreenHasAWayBack)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    connectDevice(QStringLiteral("Nemorak 3"));
    main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
    trigger("ActionCheckHealth");
    ASSERT_EQ(main->shownScreenName(), QStringLiteral("FormDeviceHealth"));
    auto *close = main->shownScreen()->findChild<QPushButton *>(QStringLiteral("CloseScreen"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("X"));
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->shownScreenName() == QStringLiteral("FormConnection"); }));
    EXPECT_EQ(main->DeviceActiveForm(), QStringLiteral("FormConnection"));
}

// Switching pages must not move any page header; each header's position is taken in the bar's own
// coordinates before and after every click.
TEST_F(MainWindowTest, PageHeadersStayWhereTheyAreWhenThePageChanges)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    FeatureBar *bar = main->featureBar();
    const auto positions = [bar] {
        QList<QPoint> at;
        for (int i = 0; i < bar->count(); ++i)
            at << bar->header(i)->mapTo(bar, QPoint(0, 0));
        return at;
    };
    // Processing pending events first lets the layout settle before the first positions are taken.
    QCoreApplication::processEvents();
    const QList<QPoint> before = positions();
    for (int page : {TFormMain::PageNetwork, TFormMain::PageFieldDevice, TFormMain::PageAnalysis, TFormMain::PageSecurity}) {
        SCOPED_TRACE(page);
        QTest::mouseClick(bar->header(page), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(bar->currentPage(), page);
        EXPECT_EQ(positions(), before);
        // The selected page's own widget becomes visible.
        EXPECT_TRUE(bar->page(page)->isVisible());
    }
}

// A status tip goes to its own label, leaving the connection text in place and the status bar's
// message empty.
TEST_F(MainWindowTest, StatusTipsLeaveTheConnectionText)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    connectDevice(QStringLiteral("Nemorak 3"));
    main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
    // the mouse over a command's button sends its status tip
    QWidget *button = main->featureBar()->findChild<QWidget *>(QStringLiteral("Button_ActionCheckHealth"));
    ASSERT_NE(button, nullptr);
    QTest::mouseMove(button);
    // The test sends the QStatusTipEvent itself, with the action's tip, as hovering the button
    // would.
    QStatusTipEvent tip(act("ActionCheckHealth")->statusTip());
    QCoreApplication::sendEvent(button, &tip);
    EXPECT_EQ(main->statusTipLabel()->text(), QStringLiteral("View the system health status."));
    EXPECT_TRUE(main->connectionLabel()->isVisible());
    EXPECT_EQ(main->connectionLabel()->text(), QStringLiteral("ONLINE - FV-101"));
    EXPECT_TRUE(main->statusBar()->currentMessage().isEmpty());
}

// The idle maroon label's text must reach a contrast ratio of at least 4.5 against its background,
// as the WCAG formula defines it.
TEST_F(MainWindowTest, TheIdleAlarmLabelIsReadable)
{
    createMainWindow();
    const auto contrast = [](const QColor &a, const QColor &b) {
        const auto luminance = [](const QColor &c) {
            // Each sRGB channel is linearised; for the maroon 128/255 ≈ 0.502, this gives ((0.502
            // + 0.055) / 1.055)^2.4 ≈ 0.216.
            const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            // The maroon's luminance is 0.2126 × 0.216 ≈ 0.046; white text on it would score
            // (1.05) / (0.096) ≈ 10.9.
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double la = luminance(a), lb = luminance(b);
        // The lighter luminance goes on top, so the ratio is the same in either argument order;
        // white on black gives 21.
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    QLabel *alarm = main->alarmLabel();
    EXPECT_EQ(main->alarmState().look(), AlarmLabelState::Look::Maroon);
    EXPECT_GE(contrast(alarm->palette().color(QPalette::WindowText), alarm->palette().color(QPalette::Window)), 4.5);
}

// Print of a configuration made from a real template opens the report chooser, and its preset
// report, the configuration report, previews after a plain OK.
TEST_F(MainWindowTest, FilesPrintOfAConfigurationOpensItsPreview)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    // The guard's destructor deletes and nulls ConfigInMemory on every way out of the test,
    // including an ASSERT's early return.
    struct FreeConfiguration
    {
        ~FreeConfiguration()
        {
            delete ConfigInMemory;
            ConfigInMemory = nullptr;
        }
    } freeAtEnd;
    // A real configuration is loaded from the tree's label file and a standard template; LoadTable
    // must return a positive value.
    auto *cfg = new TqnDeviceCfg(tree.path(QStringLiteral("Bin/LabelFile.TXT")));
    cfg->SetFolders(tree.path(QStringLiteral("Definitions/")), tree.path(QStringLiteral("Templates/Standard/")));
    cfg->TableFile = tree.path(QStringLiteral("Templates/Standard/Nemorak 3 03.20.stf"));
    ASSERT_GT(cfg->LoadTable(), 0);
    // Any configuration already held is deleted before this one replaces it.
    delete ConfigInMemory;
    ConfigInMemory = cfg;
    // the template is the document the user made with Files/New
    main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
    // The same template is chosen for New, so the document in memory matches the loaded table.
    chosenFiles << cfg->TableFile;
    trigger("ActionFileNew");
    ASSERT_EQ(Pellorin->FileExtension, QStringLiteral(".stf"));
    // the preset report is the configuration report: OK alone opens its preview
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("OK")), Qt::LeftButton);
    });
    main->filesPrint();
    ReportPreview *preview = nullptr;
    // The preview is looked up as a child of the main window and must be visible.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        preview = main->findChild<ReportPreview *>();
        return preview && preview->isVisible();
    }, 10000));
    EXPECT_EQ(preview->document().title, QStringLiteral("Configuration Report"));
    // The wait ends once more than two pages have been painted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->paintedPages() > 2; }, 10000));
    preview->close();
}
