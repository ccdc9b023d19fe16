// SPDX-License-Identifier: GPL-2.0-or-later
#include "HelpShots.h"

#include "ModalWatcher.h"
#include "SampleRecordings.h"

#include "acquisition/AcquisitionScreens.h"
#include "app/AppScreens.h"
#include "app/FeatureBar.h"
#include "app/TFormLogin.h"
#include "app/TFormMain.h"
#include "app/TFormProperties.h"
#include "app/UserPrompt.h"
#include "app/core/AppGlobals.h"
#include "app/core/TqnSecurity.h"
#include "calibration/CalibrationScreens.h"
#include "calibration/TFormCalibration.h"
#include "calibration/core/CalibrationList.h"
#include "device/ConfigItemList.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "diagnostics/DiagnosticsScreens.h"
#include "diagnostics/TFormDirServiceBrowser.h"
#include "diagnostics/TFormFriction.h"
#include "diagnostics/TFormLogBrowser.h"
#include "diagnostics/TFormLogGraph.h"
#include "diagnostics/TFormProcessBaseline.h"
#include "diagnostics/TFormSignatureAnalysis.h"
#include "diagnostics/TFormValveBaseline.h"
#include "diagnostics/TFormValveBaselineWiz.h"
#include "editors/EditorScreens.h"
#include "editors/TFormCfgFiles.h"
#include "fluids/FluidScreens.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "foundation/widgets/ScreenRegistry.h"
#include "monitor/MonitorScreens.h"
#include "monitor/TFormDeviceHealth.h"
#include "monitor/TFormMntrPanel.h"
#include "network/widgets/NetworkScreens.h"
#include "network/widgets/TFormConnection.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTest>
#include <QTreeWidget>

namespace {
// The same tag names the simulated device (--tag), the node chosen in the connection tree, the
// folder of the sample recordings and the folder picked in the file browser.
const QString kTag = QStringLiteral("FV-101");
const QSize kWindowSize(1024, 720);
// Print previews are shown large enough for their tool bar and a readable page.
const QSize kPreviewSize(900, 720);
// Kernel rest between polls while the pictures are taken (the smallest the properties allow),
// so that a device screen has read its values after a few hundred milliseconds.
constexpr int kRefreshMs = 250;
// Time for a device screen's polled values to arrive: two kernel cycles and their reads.
constexpr int kPollSettleMs = 700;
// Time for a chart to draw some trace.
constexpr int kChartSettleMs = 1500;

// Calibration entries by their tag (CalibrationList).
constexpr int kCalActuator = 0;
constexpr int kCalAI1 = 1;
constexpr int kCalAI2 = 2;
constexpr int kCalAO1 = 3;
constexpr int kCalAO2 = 4;
constexpr int kCalProcess = 5;
constexpr int kCalStroke = 6;
constexpr int kCalThermocouple = 7;
constexpr int kCalQuick = 12;

// Nodes of the analysis tree in display order.
constexpr int kNodeProcess = 1;
constexpr int kNodeStandard = 3;
constexpr int kNodeFriction = 4;
constexpr int kNodeLogs = 5;

const QString kRamp = QStringLiteral("ramp.ana");
const QString kRampOpen = QStringLiteral("ramp-open.ana");
const QString kRampClose = QStringLiteral("ramp-close.ana");
const QString kDataLog = QStringLiteral("data.lgr");
const QString kEventLog = QStringLiteral("events.evt");

// This returns the first tab widget found among the screen's descendants, or null for a null
// screen.
QTabWidget *tabsOf(QWidget *screen)
{
    return screen ? screen->findChild<QTabWidget *>() : nullptr;
}

// Captions are compared with the '&' mnemonics removed, so "&Sensors" matches "Sensors"; with null
// tabs or no match it returns false and the current tab stays.
bool chooseTab(QTabWidget *tabs, const QString &caption)
{
    for (int i = 0; tabs && i < tabs->count(); ++i) {
        if (tabs->tabText(i).remove(u'&') == caption) {
            tabs->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

// This is unchecked; it holds because m_analysis is only ever the TFormSignatureAnalysis created
// in run().
TFormSignatureAnalysis *analysisOf(QWidget *w) { return static_cast<TFormSignatureAnalysis *>(w); }
} // namespace

// The pictures, in the order they are taken. A new screen is one more line here; its topic then
// shows it as <img src="screens/<name>.png">.
const QList<HelpShots::Shot> &HelpShots::configuratorShots()
{
    // The list is built once, on the first call. Entries depend on the state the earlier ones
    // leave, so their order matters. For example, the health tabs reuse the screen opened by
    // FormDeviceHealth, and the item pictures need FormCfgFiles to be shown already.
    static const QList<Shot> shots{
        {"FormLogin", [](HelpShots &s) { s.m_main->logIn(); return s.save(s.mainWindow()); }},
        {"FormMain", [](HelpShots &s) { return s.logIn() && s.save(s.mainWindow()); }},
        {"FormNetwork", [](HelpShots &s) {
             // The tree is expanded fully so that the picture shows every network node.
             s.m_main->featureBar()->setCurrentPage(TFormMain::PageNetwork);
             if (auto *tree = s.m_main->shownScreen()->findChild<QTreeWidget *>())
                 tree->expandAll();
             return s.save(s.mainWindow());
         }},
        {"FormNetworkSearch", [](HelpShots &s) {
             // Search works on the port chosen in the tree.
             auto *tree = s.m_main->shownScreen()->findChild<QTreeWidget *>();
             if (!tree || tree->topLevelItemCount() == 0)
                 return false;
             // A click at the centre of the first top-level row selects that port, which the
             // search works on.
             QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
             s.m_main->action(QStringLiteral("ActionSearch"))->trigger();
             QPushButton *close = nullptr;
             // The search shows its own close button; the assignment inside the condition keeps
             // the button so it can be clicked once the picture is taken.
             if (!waitFor([&s, &close] { return (close = buttonByText(s.m_main->shownScreen(), QStringLiteral("X"))); }, 5000))
                 return false;
             const bool saved = s.save(s.mainWindow());
             // The search is closed after the picture, whether or not it was saved, so the next
             // entry starts without it.
             QTest::mouseClick(close, Qt::LeftButton);
             return saved;
         }},
        {"FormConnection", [](HelpShots &s) {
             s.m_main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
             auto *screen = qobject_cast<TFormConnection *>(s.m_main->shownScreen());
             if (!screen)
                 return false;
             screen->tree()->expandAll();
             // The node of the simulated valve is selected before connecting; without it Connect
             // may act on another node.
             if (QTreeWidgetItem *node = screen->findNode(kTag))
                 screen->clickNode(node);
             QAction *connect = s.m_main->action(QStringLiteral("ActionConnect"));
             // Connect is triggered only while it is enabled, and the label check below decides
             // success either way.
             if (connect->isEnabled())
                 connect->trigger();
             // The connection counts as made only when the status label starts with ONLINE, and it
             // has up to 15 s to get there.
             if (!waitFor([&s] { return s.m_main->connectionLabel()->text().startsWith(QStringLiteral("ONLINE")); }, 15000))
                 return false;
             return s.save(s.mainWindow());
         }},
        {"FormDeviceHealth", [](HelpShots &s) { return s.save(s.showDeviceScreen("ActionCheckHealth", "FormDeviceHealth")); }},
        {"FormDeviceHealthSensors", [](HelpShots &s) {
             // This works on the health screen the previous entry left open; it is closed only
             // after the Alert tab.
             return chooseTab(tabsOf(s.m_main->shownScreen()), QStringLiteral("Sensors")) && s.save(s.mainWindow());
         }},
        {"FormDeviceHealthElectronics", [](HelpShots &s) {
             return chooseTab(tabsOf(s.m_main->shownScreen()), QStringLiteral("Electronics")) && s.save(s.mainWindow());
         }},
        {"FormDeviceHealthAlert", [](HelpShots &s) {
             const bool shown = chooseTab(tabsOf(s.m_main->shownScreen()), QStringLiteral("Alert")) && s.save(s.mainWindow());
             // The screen is closed even when the picture failed, so the next device screen opens
             // from the connection screen.
             s.closeDeviceScreen();
             return shown;
         }},
        {"FormMntrPanel", [](HelpShots &s) { return s.save(s.showDeviceScreen("ActionMonitor", "FormMntrPanel")); }},
        {"FormMntrController", [](HelpShots &s) { return s.showMonitorView(1) && s.save(s.mainWindow()); }},
        {"FormMntrActuator", [](HelpShots &s) { return s.showMonitorView(2) && s.save(s.mainWindow()); }},
        {"FormMntrRegViewer", [](HelpShots &s) {
             const bool saved = s.showMonitorView(3) && s.save(s.mainWindow());
             // View 0 is clicked again before closing, so a later visit to the panel starts from
             // it.
             s.showMonitorView(0); // the next visit starts with the process
             s.closeDeviceScreen();
             return saved;
         }},
        {"FormTuning", [](HelpShots &s) {
             if (!s.showDeviceScreen("ActionPIDTune", "FormTuning"))
                 return false;
             // The chart needs time to draw a trace before the picture.
             QTest::qWait(kChartSettleMs);
             const bool saved = s.save(s.mainWindow());
             s.closeDeviceScreen();
             return saved;
         }},
        {"FormTunePositionerWarning", [](HelpShots &s) { return s.save(s.showDeviceScreen("ActionPosTune", "FormTunePositioner")); }},
        {"FormTunePositioner", [](HelpShots &s) {
             // This needs the warning left on screen by the previous entry.
             QPushButton *yes = s.m_main->shownScreen()->findChild<QPushButton *>(QStringLiteral("YesButton"));
             if (!yes)
                 return false;
             QTest::mouseClick(yes, Qt::LeftButton);
             QTest::qWait(kChartSettleMs);
             const bool saved = s.save(s.mainWindow());
             s.closeDeviceScreen();
             return saved;
         }},
        {"FormCalibration", [](HelpShots &s) { return s.save(s.showDeviceScreen("ActionCalibrate", "FormCalibration")); }},
        {"FormMoveWarning", [](HelpShots &s) {
             auto *cal = qobject_cast<TFormCalibration *>(s.m_main->shownScreen());
             if (!cal)
                 return false;
             bool saved = false;
             // The handler saves and rejects the next modal. Because saved is read right after the
             // click below, the warning has to run modally inside that click.
             ModalWatcher::onNext([&s, &saved](QWidget *warning) {
                 // The heading blinks; the picture shows it.
                 if (auto *heading = warning->findChild<QLabel *>(QStringLiteral("WarningHeading")))
                     heading->setStyleSheet(QStringLiteral("color: red;"));
                 saved = s.save(warning);
                 // Rejecting the warning cancels the quick calibration.
                 static_cast<QDialog *>(warning)->reject();
             });
             // Cancelled: that entry stays disabled until another is chosen, so it is not the
             // first wizard photographed next.
             QTest::mouseClick(cal->entryButton(kCalQuick), Qt::LeftButton);
             return saved;
         }},
        {"FormActCal", [](HelpShots &s) { return s.showWizard(kCalActuator) && s.save(s.mainWindow()); }},
        {"FormCalAI1", [](HelpShots &s) { return s.showWizard(kCalAI1) && s.save(s.mainWindow()); }},
        {"FormCalAI2", [](HelpShots &s) { return s.showWizard(kCalAI2) && s.save(s.mainWindow()); }},
        {"FormCalAO1", [](HelpShots &s) { return s.showWizard(kCalAO1) && s.save(s.mainWindow()); }},
        {"FormCalAO2", [](HelpShots &s) { return s.showWizard(kCalAO2) && s.save(s.mainWindow()); }},
        {"FormSelectCal", [](HelpShots &s) { return s.showWizard(kCalProcess) && s.save(s.mainWindow()); }},
        {"FormCalPressure", [](HelpShots &s) {
             auto *cal = qobject_cast<TFormCalibration *>(s.m_main->shownScreen());
             // P1 is looked for in the wizard only, and only once the calibration screen is known.
             QPushButton *p1 = cal ? buttonByText(cal->wizard(), QStringLiteral("P1")) : nullptr;
             if (!p1)
                 return false;
             QTest::mouseClick(p1, Qt::LeftButton);
             // The wizard has changed when its name is no longer FormSelectCal; the wait allows up
             // to 5 s.
             if (!waitFor([cal] { return cal->wizardName() != u"FormSelectCal"; }, 5000))
                 return false;
             QTest::qWait(kPollSettleMs);
             return s.save(s.mainWindow());
         }},
        {"FormStrokeCal", [](HelpShots &s) { return s.showWizard(kCalStroke) && s.save(s.mainWindow()); }},
        {"FormQuickCal", [](HelpShots &s) { return s.showWizard(kCalQuick) && s.save(s.mainWindow()); }},
        {"FormCalThermo", [](HelpShots &s) {
             auto *cal = qobject_cast<TFormCalibration *>(s.m_main->shownScreen());
             // Advanced is clicked only when it is present, and showWizard fails if the
             // thermocouple entry is still missing afterwards.
             if (QPushButton *advanced = cal ? buttonByText(cal, QStringLiteral("Advanced")) : nullptr)
                 QTest::mouseClick(advanced, Qt::LeftButton);
             const bool saved = s.showWizard(kCalThermocouple) && s.save(s.mainWindow());
             s.closeDeviceScreen();
             return saved;
         }},
        {"FormDataAcquisition", [](HelpShots &s) {
             // The screen is closed after the picture so the file screens that follow start from
             // the connection screen.
             const bool saved = s.save(s.showDeviceScreen("ActionAquireData", "FormDataAcquisition"));
             s.closeDeviceScreen();
             return saved;
         }},
        {"FormCfgFiles", [](HelpShots &s) {
             s.m_main->action(QStringLiteral("ActionConfigNemorak"))->trigger();
             // Opening the configuration files is given up to 60 s, far longer than the other
             // screens.
             if (!waitFor([&s] { return s.m_main->shownScreenName() == u"FormCfgFiles"; }, 60000))
                 return false;
             // The short wait lets the newly shown file screen lay itself out before the picture.
             QTest::qWait(150);
             return s.save(s.mainWindow());
         }},
        // Every item screen this build has, named after the screen (the topics of the items
        // show the ones they describe); the others are listed as not built.
        {"FormCfgItems", [](HelpShots &s) {
             // Without a device configuration the model is empty, and the item lists are asked for
             // with that.
             const QString model = DeviceCfg ? DeviceCfg->Model : QString();
             bool all = true;
             for (const bool advanced : {false, true}) {
                 const QList<ConfigItem> items = advanced ? ConfigItemList::advancedItems(model) : ConfigItemList::standardItems(model);
                 for (const ConfigItem &item : items) {
                     // Item screens missing from the registry are kept in m_notBuilt and get no
                     // picture.
                     if (!ScreenRegistry::instance().contains(item.screen)) {
                         s.m_notBuilt << item.screen;
                         continue;
                     }
                     // Each picture is named after its item screen, not after this entry.
                     s.m_current = item.screen;
                     // all comes last, so every item is still tried after a failure: if the first
                     // fails, all turns false and the next items are still shown and saved.
                     all = s.showItem(item.screen, advanced) && s.save(s.mainWindow()) && all;
                 }
             }
             return all;
         }},
        {"FormSelectReport", [](HelpShots &s) {
             // Files/Print of the configuration: the report choice, then the preview of the
             // configuration report.
             bool preview = false;
             // The first modal is the report choice, saved under this entry's name. It sets up the
             // handler for the preview before accepting, because the preview opens only after the
             // choice.
             ModalWatcher::onNext([&s, &preview](QWidget *choice) {
                 s.save(choice);
                 ModalWatcher::onNext([&s, &preview](QWidget *dialog) {
                     // Renaming the current picture makes the preview save as
                     // FormReportPreview.png.
                     s.m_current = QStringLiteral("FormReportPreview");
                     // expandedTo keeps the larger size on each side: a 600x800 dialog becomes
                     // 900x800.
                     dialog->resize(dialog->size().expandedTo(kPreviewSize));
                     QTest::qWait(300); // the pages are painted
                     preview = s.save(dialog);
                     static_cast<QDialog *>(dialog)->reject();
                 });
                 // Accepting the choice is what leads to the preview.
                 static_cast<QDialog *>(choice)->accept();
             });
             s.m_main->action(QStringLiteral("ActionFilePrint"))->trigger();
             // The preview opens window-modal after the choice closes.
             return waitFor([&preview] { return preview; }, 10000);
         }},
        {"FormFluidTable", [](HelpShots &s) {
             const QString fluids = Pellorin->TemplatesFolder + QStringLiteral("Common fluids US.ftf");
             // Every file request made during FileNew is answered with the fluid template. The
             // handler is cleared straight after, so later requests are not answered by it.
             UserPrompt::setFileHandler([fluids](UserPrompt::FileRequest &) { return fluids; });
             s.m_main->action(QStringLiteral("ActionFileNew"))->trigger();
             UserPrompt::setFileHandler({});
             const bool shown = waitFor([&s] { return s.m_main->shownScreenName() == u"FormFluidTable"; }, 5000)
                                && s.save(s.mainWindow());
             // The fluid table is closed even when its picture failed.
             s.m_main->action(QStringLiteral("ActionFileClose"))->trigger();
             return shown;
         }},
        {"FormUsers", [](HelpShots &s) {
             s.m_main->action(QStringLiteral("ActionUserSettings"))->trigger();
             return s.save(s.mainWindow());
         }},
        {"FormAddNewUser", [](HelpShots &s) {
             QPushButton *add = buttonByText(s.m_main->shownScreen(), QStringLiteral("Add..."));
             // The user dialog is modal, so saveModal saves and closes it from inside the click.
             return add && s.saveModal([add] { QTest::mouseClick(add, Qt::LeftButton); });
         }},
        {"FormNotification", [](HelpShots &s) {
             s.m_main->action(QStringLiteral("ActionAppLog"))->trigger();
             QWidget *log = s.m_main->applicationLogWindow();
             const bool saved = s.save(log);
             // When no log window exists, save already returned false, and there is nothing to
             // close.
             if (log)
                 log->close();
             return saved;
         }},
        {"FormProperties", [](HelpShots &s) {
             s.m_main->action(QStringLiteral("ActionProperties"))->trigger();
             return s.save(s.m_main->propertiesWindow());
         }},
        {"FormPropertiesSerialPorts", [](HelpShots &s) {
             auto *props = qobject_cast<TFormProperties *>(s.m_main->propertiesWindow());
             // The properties window must still be open from the previous entry.
             if (!props || !chooseTab(props->pages(), QStringLiteral("Serial Ports")))
                 return false;
             const bool saved = s.save(props);
             // The window is closed so that it is not left over the later pictures.
             props->close();
             return saved;
         }},
    };
    return shots;
}

const QList<HelpShots::Shot> &HelpShots::analysisShots()
{
    // These shots run on the analysis window after the configurator is gone. They share its state
    // in the same way: each one relies on the node or graph left by the one before.
    static const QList<Shot> shots{
        {"FormSignatureAnalysis", [](HelpShots &s) { return s.save(s.m_analysis); }},
        {"FormValveBaselineWiz", [](HelpShots &s) {
             // Choosing the node brings up the baseline wizard, which is waited for before the
             // picture.
             analysisOf(s.m_analysis)->chooseNode(kNodeStandard);
             return waitFor([&s] { return qobject_cast<TFormValveBaselineWiz *>(analysisOf(s.m_analysis)->selectionScreen()); }, 5000)
                    && s.save(s.m_analysis);
         }},
        {"FormDirServiceBrowser", [](HelpShots &s) { return s.pickFile(1, kRamp); }},
        {"FormValveBaseline", [](HelpShots &s) {
             // This needs the wizard from FormValveBaselineWiz with the ramp file picked by the
             // entry before.
             auto *wizard = qobject_cast<TFormValveBaselineWiz *>(analysisOf(s.m_analysis)->selectionScreen());
             if (!wizard)
                 return false;
             QTest::mouseClick(wizard->proceedButton(), Qt::LeftButton);
             return waitFor([&s] { return qobject_cast<TFormValveBaseline *>(analysisOf(s.m_analysis)->graphScreen()); }, 10000)
                    && s.save(s.m_analysis);
         }},
        {"FormAnalysisPrint", [](HelpShots &s) {
             // The print dialog is enlarged to at least the preview size before its picture.
             return s.saveModal([&s] { analysisOf(s.m_analysis)->printAction()->trigger(); }, kPreviewSize);
         }},
        {"FormFriction", [](HelpShots &s) {
             // Friction takes two recordings, one for each lookup slot, in order.
             return s.showAnalysis(kNodeFriction, {kRampOpen, kRampClose})
                    && waitFor([&s] { return qobject_cast<TFormFriction *>(analysisOf(s.m_analysis)->graphScreen()); }, 10000)
                    && s.save(s.m_analysis);
         }},
        {"FormProcessBaseline", [](HelpShots &s) {
             return s.showAnalysis(kNodeProcess, {kRampOpen})
                    && waitFor([&s] { return qobject_cast<TFormProcessBaseline *>(analysisOf(s.m_analysis)->graphScreen()); }, 10000)
                    && s.save(s.m_analysis);
         }},
        {"FormLogBrowser", [](HelpShots &s) {
             analysisOf(s.m_analysis)->chooseNode(kNodeLogs);
             auto *browser = qobject_cast<TFormLogBrowser *>(analysisOf(s.m_analysis)->selectionScreen());
             if (!browser)
                 return false;
             // The browser is pointed at the folder where run() wrote the sample recordings.
             browser->filePanel()->setDirectory(s.m_samples);
             QTest::qWait(150);
             const bool saved = s.save(s.m_analysis);
             // Cancel: the graphs of the next pictures are opened as files given to the program.
             if (auto *buttons = browser->findChild<QDialogButtonBox *>())
                 QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
             // The result of this wait is ignored, and only the picture decides this entry.
             waitFor([&s] { return !analysisOf(s.m_analysis)->browserPanel()->isVisible(); }, 5000);
             return saved;
         }},
        {"FormLogGraph", [](HelpShots &s) {
             // The graph opens from a full path into the samples folder, not through the browser.
             return analysisOf(s.m_analysis)->openFiles({s.m_samples + u'/' + kDataLog})
                    && waitFor([&s] { return qobject_cast<TFormLogGraph *>(analysisOf(s.m_analysis)->graphScreen()); }, 10000)
                    && s.save(s.m_analysis);
         }},
        {"FormLogGraphEvents", [](HelpShots &s) {
             return analysisOf(s.m_analysis)->openFiles({s.m_samples + u'/' + kEventLog})
                    && waitFor([&s] {
                           auto *g = qobject_cast<TFormLogGraph *>(analysisOf(s.m_analysis)->graphScreen());
                           // The graph alone is not enough; the event selector must also be
                           // visible before the picture.
                           return g && g->eventSelector()->isVisible();
                       }, 10000)
                    && s.save(s.m_analysis);
         }},
    };
    return shots;
}

HelpShots::HelpShots(const QString &dataFolder, const QString &outFolder, const QString &programFolder)
    : m_data(dataFolder), m_out(outFolder), m_programs(programFolder)
{
}

HelpShots::~HelpShots()
{
    // The main window goes first, then the analysis window, then the simulator.
    m_main.reset();
    delete m_analysis;
    // The simulator gets 5 s to end after terminate and is killed otherwise; the last wait reaps
    // it.
    if (m_sim.state() != QProcess::NotRunning) {
        m_sim.terminate();
        if (!m_sim.waitForFinished(5000))
            m_sim.kill();
        m_sim.waitForFinished(5000);
    }
}

bool HelpShots::run()
{
    if (!QDir().mkpath(m_out)) {
        m_errors << QStringLiteral("cannot create %1").arg(m_out);
        return false;
    }
    // Pictures of an earlier run go first, so a screen that fails now leaves no stale picture.
    const QDir out(m_out);
    // Only PNG files directly in the output folder are removed.
    for (const QString &old : out.entryList({QStringLiteral("*.png")}, QDir::Files))
        QFile::remove(out.filePath(old));
    // The steps run in order: the copied tree gives m_bin, the simulator then announces m_pty, and
    // the install uses both.
    if (!prepareTree() || !startSimulator() || !installSimulatedValve())
        return false;
    // The recordings go under User/<tag> of the copied tree, where the file browser looks for the
    // tag folder.
    m_samples = m_tree.path() + QStringLiteral("/User/") + kTag;
    SampleRecordings samples(m_tree.path(), kTag);
    if (!samples.load() || !samples.writeAll(m_samples))
        m_errors << QStringLiteral("the recordings of the simulated valve: %1").arg(samples.error());
    const QString previous = QDir::currentPath();
    // The program runs with the copied Bin as its current folder; the old one is restored at the
    // end.
    QDir::setCurrent(m_bin);
    // No dialog may wait for a user that is not there, and log-ins need no slow hashing here.
    TqnSecurity::setHashCost(TqnSecurity::HashCost::Minimum);
    UserPrompt::setBeepHandler([] {});
    // Every prompt is answered false at once, so no dialog waits for input.
    UserPrompt::setHandler([](UserPrompt::Kind, const QString &, const QString &) { return false; });
    // The screens are registered before TFormMain is built, and diagnostics come only before the
    // analysis window.
    RegisterAppScreens();
    RegisterNetworkScreens();
    RegisterMonitorScreens();
    RegisterEditorScreens();
    RegisterFluidScreens();
    RegisterCalibrationScreens();
    RegisterAcquisitionScreens();
    m_main = std::make_unique<TFormMain>();
    m_main->resize(kWindowSize);
    m_main->show();
    if (!QTest::qWaitForWindowExposed(m_main.get()))
        m_errors << QStringLiteral("the main window was not shown");
    // The shorter kernel rest lets polled values arrive within kPollSettleMs.
    if (Pellorin)
        Pellorin->RefreshRate = kRefreshMs;
    for (const Shot &shot : configuratorShots())
        take(shot);
    // The device is disconnected while the main window still exists, before it is destroyed.
    if (m_main->action(QStringLiteral("ActionDisconnect"))->isEnabled())
        m_main->action(QStringLiteral("ActionDisconnect"))->trigger();
    m_main.reset();

    RegisterDiagnosticsScreens();
    m_analysis = new TFormSignatureAnalysis;
    m_analysis->resize(kWindowSize);
    m_analysis->show();
    if (!QTest::qWaitForWindowExposed(m_analysis))
        m_errors << QStringLiteral("the analysis window was not shown");
    for (const Shot &shot : analysisShots())
        take(shot);
    UserPrompt::setHandler({});
    UserPrompt::setBeepHandler({});
    QDir::setCurrent(previous);
    // The result is true only when no step and no shot recorded an error.
    return m_errors.isEmpty();
}

void HelpShots::take(const Shot &shot)
{
    // save() names its file after m_current; a shot may change it, as the item and preview entries
    // do.
    m_current = QLatin1String(shot.name);
    if (!shot.take(*this))
        m_errors << QStringLiteral("%1: the screen did not open").arg(m_current);
}

bool HelpShots::save(QWidget *w)
{
    if (!w)
        return false;
    // Let layouts, charts and the status strip settle before the picture.
    QTest::qWait(150);
    // grab() renders the widget itself, so other windows on top do not show in the picture.
    QPixmap picture = w->grab();
    if (picture.isNull()) {
        m_errors << QStringLiteral("%1: the picture is empty").arg(m_current);
        return false;
    }
    // A thin frame tells the picture from the page around it in the help window.
    {
        QPainter frame(&picture);
        frame.setPen(QColor(0x80, 0x80, 0x80));
        // With a 1-pixel pen, drawRect covers one pixel more on the right and bottom, so shrinking
        // by one keeps the frame inside: a 1024x720 picture gets a frame from (0,0) to (1023,719).
        frame.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    }
    const QString path = m_out + u'/' + m_current + QStringLiteral(".png");
    if (!picture.save(path)) {
        m_errors << QStringLiteral("%1: cannot save %2").arg(m_current, path);
        return false;
    }
    // m_taken lists the names that really produced a file.
    m_taken << m_current;
    return true;
}

bool HelpShots::saveModal(const std::function<void()> &open, const QSize &size)
{
    bool saved = false;
    // The dialog is enlarged only when a valid size is given. It is then saved and dismissed, by
    // reject for a QDialog and by close otherwise.
    ModalWatcher::onNext([this, &saved, size](QWidget *dialog) {
        if (size.isValid())
            dialog->resize(dialog->size().expandedTo(size));
        saved = save(dialog);
        if (auto *d = qobject_cast<QDialog *>(dialog))
            d->reject();
        else
            dialog->close();
    });
    open();
    // A dialog opened by a posted message (or window-modal) shows after `open` returns.
    return waitFor([&saved] { return saved; }, 10000);
}

QWidget *HelpShots::mainWindow() const { return m_main.get(); }

QWidget *HelpShots::showDeviceScreen(const char *action, const char *screen)
{
    // A disabled action gives null, so save(null) turns it into a failed shot.
    QAction *command = m_main->action(QLatin1String(action));
    if (!command->isEnabled())
        return nullptr;
    command->trigger();
    const QString name = QLatin1String(screen);
    if (!waitFor([this, &name] { return m_main->shownScreenName() == name; }, 10000))
        return nullptr;
    // The wait lets the polled device values show before the picture.
    QTest::qWait(kPollSettleMs);
    return mainWindow();
}

void HelpShots::closeDeviceScreen()
{
    QWidget *screen = m_main->shownScreen();
    if (QPushButton *x = screen ? buttonByText(screen, QStringLiteral("X")) : nullptr)
        QTest::mouseClick(x, Qt::LeftButton);
    // This returns to the connection screen; the result of the wait is ignored.
    waitFor([this] { return m_main->shownScreenName() == u"FormConnection"; }, 5000);
}

bool HelpShots::showMonitorView(int index)
{
    auto *panel = qobject_cast<TFormMntrPanel *>(m_main->shownScreen());
    if (!panel)
        return false;
    // The view button's index is passed unchanged, and the wait lets polled values show.
    QTest::mouseClick(panel->viewButton(index), Qt::LeftButton);
    QTest::qWait(kPollSettleMs);
    return true;
}

bool HelpShots::showWizard(int tag)
{
    auto *cal = qobject_cast<TFormCalibration *>(m_main->shownScreen());
    QPushButton *entry = cal ? cal->entryButton(tag) : nullptr;
    if (!entry)
        return false;
    // The valve-movement warning of the calibrations that move the valve is confirmed.
    ModalWatcher::onNext([](QWidget *warning) {
        if (auto *d = qobject_cast<QDialog *>(warning))
            d->accept();
    }, 2000);
    QTest::mouseClick(entry, Qt::LeftButton);
    // The wizard expected for this tag and model comes from CalibrationList, and success means the
    // calibration screen shows that name.
    const QString name = CalibrationList::wizardFor(tag, DeviceCfg ? DeviceCfg->Model : QString());
    if (!waitFor([cal, &name] { return cal->wizardName() == name; }, 5000))
        return false;
    QTest::qWait(kPollSettleMs);
    return true;
}

bool HelpShots::showItem(const QString &screen, bool advanced)
{
    auto *files = qobject_cast<TFormCfgFiles *>(m_main->shownScreen());
    if (!files)
        return false;
    QTreeWidget *list = advanced ? files->advancedList() : files->standardList();
    // When the needed list is hidden, the button with its name is clicked to switch to it.
    if (!list->isVisible()) {
        if (QPushButton *other = buttonByText(files, advanced ? QStringLiteral("Advanced") : QStringLiteral("Standard")))
            QTest::mouseClick(other, Qt::LeftButton);
    }
    const QString model = DeviceCfg ? DeviceCfg->Model : QString();
    const QList<ConfigItem> items = advanced ? ConfigItemList::advancedItems(model) : ConfigItemList::standardItems(model);
    // Row i is taken to be item i of ConfigItemList, and the loop stops at the shorter of the two.
    for (int i = 0; i < items.size() && i < list->topLevelItemCount(); ++i) {
        if (items.at(i).screen != screen)
            continue;
        QTreeWidgetItem *node = list->topLevelItem(i);
        // Scrolling first makes the row's rectangle visible, so the click lands on it.
        list->scrollToItem(node);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(node).center());
        return waitFor([files, &screen] { return files->itemScreenName() == screen; }, 5000);
    }
    // False when the screen is not among the listed items.
    return false;
}

bool HelpShots::showAnalysis(int node, const QStringList &files)
{
    auto *analysis = analysisOf(m_analysis);
    analysis->chooseNode(node);
    // Both nodes used here bring up the baseline wizard, whose lookup buttons take the files.
    if (!waitFor([analysis] { return qobject_cast<TFormValveBaselineWiz *>(analysis->selectionScreen()); }, 5000))
        return false;
    auto *wizard = qobject_cast<TFormValveBaselineWiz *>(analysis->selectionScreen());
    for (int slot = 1; slot <= files.size(); ++slot) {
        // m_current is emptied so pickFile takes no browser picture, then put back for the
        // analysis picture.
        const QString saved = m_current;
        m_current.clear(); // the browser's own picture is taken once, by its own line
        const bool picked = pickFile(slot, files.at(slot - 1));
        m_current = saved;
        if (!picked)
            return false;
    }
    // When Proceed stays disabled after the files are picked, nothing is clicked and the shot
    // fails.
    if (!wizard->proceedButton()->isEnabled())
        return false;
    QTest::mouseClick(wizard->proceedButton(), Qt::LeftButton);
    return true;
}

bool HelpShots::pickFile(int slot, const QString &name)
{
    auto *wizard = qobject_cast<TFormValveBaselineWiz *>(analysisOf(m_analysis)->selectionScreen());
    if (!wizard)
        return false;
    bool picked = false;
    // A modal that is not the browser is closed and picked stays false.
    ModalWatcher::onNext([this, &picked, &name](QWidget *dialog) {
        auto *browser = qobject_cast<TFormDirServiceBrowser *>(dialog);
        if (!browser) {
            dialog->close();
            return;
        }
        QTreeWidget *folders = browser->folderTree();
        QTreeWidgetItem *root = folders->topLevelItem(0);
        // The tag folder is looked for among the children of the first root and clicked.
        for (int i = 0; root && i < root->childCount(); ++i) {
            if (root->child(i)->text(0) == kTag)
                QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, folders->visualItemRect(root->child(i)).center());
        }
        QTableWidget *grid = browser->grid();
        // Every row whose first cell equals the name is clicked.
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (grid->item(r, 0) && grid->item(r, 0)->text() == name)
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(r, 0)).center());
        }
        if (!m_current.isEmpty())
            save(browser);
        // An enabled OK is taken to mean that a file is chosen; otherwise the browser is rejected.
        picked = browser->okButton()->isEnabled();
        if (picked)
            QTest::mouseClick(browser->okButton(), Qt::LeftButton);
        else
            browser->reject();
    });
    QTest::mouseClick(wizard->lookupButton(slot), Qt::LeftButton);
    // picked is read right after the click, so the browser has to open and be handled inside that
    // click.
    return picked;
}

QPushButton *HelpShots::buttonByText(QWidget *root, const QString &text)
{
    if (!root)
        return nullptr;
    for (QPushButton *b : root->findChildren<QPushButton *>()) {
        // Only visible buttons count, with mnemonics removed, and the first match in findChildren
        // order wins.
        if (b->isVisible() && b->text().remove(u'&') == text)
            return b;
    }
    return nullptr;
}

bool HelpShots::logIn()
{
    m_main->logIn();
    auto *login = qobject_cast<TFormLogin *>(m_main->shownScreen());
    if (!login)
        return false;
    // If Administrator is not listed, findText gives -1 and the selection is cleared.
    login->userNameBox()->setCurrentIndex(login->userNameBox()->findText(QStringLiteral("Administrator")));
    login->passwordBox()->setText(Pellorin->setting(QStringLiteral("AdministratorDefaultPassword")));
    QTest::mouseClick(login->okButton(), Qt::LeftButton);
    // Success is judged by the logged-in user, not by the login screen closing.
    return Security && Security->CurrentUser == QStringLiteral("Administrator");
}

bool HelpShots::prepareTree()
{
    if (!m_tree.isValid()) {
        m_errors << QStringLiteral("no temporary folder");
        return false;
    }
    // Hidden entries are copied too. QFile::copy does not overwrite, which the fresh temporary
    // folder makes harmless.
    QDirIterator it(m_data, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir source(m_data);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = m_tree.path() + u'/' + source.relativeFilePath(from);
        const bool ok = it.fileInfo().isDir() ? QDir().mkpath(to) : QFile::copy(from, to);
        if (!ok) {
            m_errors << QStringLiteral("cannot copy %1").arg(from);
            return false;
        }
    }
    m_bin = m_tree.path() + QStringLiteral("/Bin");
    return true;
}

bool HelpShots::startSimulator()
{
    m_sim.setWorkingDirectory(m_bin);
    // The output is kept separate so that error output can be quoted if the start fails.
    m_sim.setProcessChannelMode(QProcess::SeparateChannels);
    m_sim.start(m_programs + QStringLiteral("/nemorak-sim"),
                {QStringLiteral("--model"), QStringLiteral("Nemorak 3"), QStringLiteral("--tag"), kTag, QStringLiteral("--fast-cal")});
    QDeadlineTimer deadline(15000);
    QByteArray output;
    while (!deadline.hasExpired()) {
        // The loop ends early only when no data came and the process has stopped; otherwise it
        // keeps polling until 15 s have passed.
        if (!m_sim.waitForReadyRead(200) && m_sim.state() == QProcess::NotRunning)
            break;
        output += m_sim.readAllStandardOutput();
        // The whole output so far is split again on each pass, so a PTY line that came in two
        // reads is still found.
        for (const QByteArray &line : output.split('\n')) {
            if (line.startsWith("PTY "))
                m_pty = QString::fromLocal8Bit(line.mid(4).trimmed());
        }
        // Ready needs both the pty path and READY somewhere in the output.
        if (!m_pty.isEmpty() && output.contains("READY"))
            return true;
    }
    m_errors << QStringLiteral("the simulator did not start: %1")
                    .arg(QString::fromLocal8Bit(m_sim.readAllStandardError()).trimmed());
    return false;
}

bool HelpShots::installSimulatedValve()
{
    bool ok = false;
    // The command-line tool installs the valve on port 1 through the simulator's pty, running in
    // the copied Bin.
    const QString output = runTool(m_programs + QStringLiteral("/pellorin-cli"),
                                   {QStringLiteral("network-demo"), QStringLiteral("--device"), m_pty,
                                    QStringLiteral("--port"), QStringLiteral("1"), QStringLiteral("--install")},
                                   m_bin, &ok);
    if (!ok)
        m_errors << QStringLiteral("the simulated valve could not be installed: %1").arg(output);
    return ok;
}

bool HelpShots::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, and qWait handles events between 20 ms polls so
    // the windows keep working.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

QString HelpShots::runTool(const QString &program, const QStringList &arguments, const QString &folder, bool *ok)
{
    QProcess tool;
    tool.setWorkingDirectory(folder);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    *ok = tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    // A tool still running after the timeout is killed and reaped.
    if (tool.state() != QProcess::NotRunning) {
        tool.kill();
        tool.waitForFinished(5000);
    }
    // Standard and error output are merged, so the returned text can explain a failure.
    return QString::fromLocal8Bit(tool.readAll()).trimmed();
}
