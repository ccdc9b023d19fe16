// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/TFormMain.h"
#include "foundation/widgets/HelpContext.h"

#include "app/AlarmLabel.h"
#include "app/ExitSignals.h"
#include "app/FeatureBar.h"
#include "app/UnknownScreen.h"
#include "app/TFormAbout.h"
#include "foundation/widgets/TFormHelp.h"
#include "app/TFormProperties.h"
#include "app/TQnFlatController.h"
#include "app/UserPrompt.h"
#include "app/core/AppGlobals.h"
#include "app/core/DeviceSession.h"
#include "app/core/DocumentLoader.h"
#include "app/NetworkDeviceSession.h"
#include "device/DeviceGlobals.h"
#include "device/DeviceRestore.h"
#include "device/TqnDeviceCfg.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnNetwork.h"
#include "app/core/FileDialogRules.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/WindowPlacement.h"
#include "app/core/InstallationFiles.h"
#include "app/core/TqnSecurity.h"
#include "app/HistoryStatusLabel.h"
#include "app/core/UserRights.h"
#include "foundation/Globals.h"
#include "foundation/OnlineState.h"
#include "foundation/SystemEvents.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/TqnPellorin.h"
#include "foundation/TqnStringStorage.h"
#include "foundation/widgets/ScreenCloseCheck.h"
#include "foundation/widgets/ScreenRegistry.h"
#include "foundation/widgets/TqnHintWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScopeGuard>
#include <QShortcut>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdlib>
#include <utility>

namespace {
const QString kOperationsLog = QStringLiteral("Operations Log.txt");
const QString kHelpFile = QStringLiteral("PLXPHelp.hlp");
const QString kDiscardQuestion = QStringLiteral("Configuration in memory.  Discard?");
const QString kOffline = QStringLiteral("OFFLINE");
/// Setting that names the maker's home page, opened by the Help menu.
const QString kHomePageKey = QStringLiteral("HomePage");
const QString kDefaultHomePage = QStringLiteral("https://nemorak.example.com/");

TFormMain *g_instance = nullptr;

std::function<DeviceSession *()> &sessionFactory()
{
    static std::function<DeviceSession *()> factory;
    return factory;
}

// Screen names of the commands and the screens they lead to.
const QString kFormConnection = QStringLiteral("FormConnection");
const QString kFormLogin = QStringLiteral("FormLogin");
const QString kFormUsers = QStringLiteral("FormUsers");
const QString kFormNetwork = QStringLiteral("FormNetwork");
const QString kFormCfgFiles = QStringLiteral("FormCfgFiles");
const QString kFormFluidTable = QStringLiteral("FormFluidTable");
const QString kFormDownloadConfig = QStringLiteral("FormDownloadConfig");
const QString kFormCfgApply = QStringLiteral("FormCfgApply");

QString diagnosticsProgramName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Diagnostics.exe");
#else
    return QStringLiteral("Diagnostics");
#endif
}
} // namespace

QStringList &TFormMain::lifecycleTrace()
{
    static QStringList trace;
    return trace;
}

TFormMain *TFormMain::instance() { return g_instance; }

void TFormMain::setDeviceSessionFactory(std::function<DeviceSession *()> factory)
{
    sessionFactory() = std::move(factory);
}

TFormMain::TFormMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormMain"));
    HelpContext::set(this, HelpTopics::kMainWindow);
    g_instance = this;
    createGlobalObjects();
    buildActions();
    buildMenus();
    buildWindow();
    // The signals a session's end, `kill` or Ctrl+C send end the program the way a close does.
    m_exitSignals = new ExitSignals(this);
    connect(m_exitSignals, &ExitSignals::received, this, &TFormMain::signalReceived);
    // F1 anywhere in the program shows the topic of the focused control's context.
    auto *helpKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
    helpKey->setContext(Qt::ApplicationShortcut);
    connect(helpKey, &QShortcut::activated, this, [this] {
        const QWidget *focus = QApplication::focusWidget();
        showHelp(HelpContext::of(focus ? focus : QApplication::activeWindow()));
    });
}

TFormMain::~TFormMain()
{
    freeGlobalObjects();
    if (g_instance == this)
        g_instance = nullptr;
}

void TFormMain::createGlobalObjects()
{
    QStringList &trace = lifecycleTrace();
    // 1. hint window
    TqnHintWindow::install(3000);
    trace << QStringLiteral("TqnHintWindow");
    // 2. flat look controller
    m_flat = new TQnFlatController(this);
    trace << QStringLiteral("TQnFlatController");
    // 3. fluid table screen's remembered row := 1 - added by the fluid table issue.
    // 4. context
    Pellorin = new TqnPellorin;
    trace << QStringLiteral("TqnPellorin");
    // 5. kernel queue TFormKernal, owned by the main window
    Kernal = new TFormKernal(this);
    connect(Kernal, &TFormKernal::respondingChanged, this, &TFormMain::respondingChanged);
    trace << QStringLiteral("TFormKernal");
    //    The device side of the command flow (kernel queue, live configuration, port, health
    //    reader, configuration in memory, fluid table) is reached through Session; the issues
    //    that build those objects install their DeviceSession through the factory.
    Session = sessionFactory() ? sessionFactory()() : nullptr;
    if (!Session)
        Session = new NetworkDeviceSession;
    trace << QStringLiteral("DeviceSession");
    // 6. hint pause
    TqnHintWindow::install(Pellorin->HintPause);
    // 7. live device configuration TqnDeviceCfg
    DeviceCfg = new TqnDeviceCfg;
    trace << QStringLiteral("TqnDeviceCfg");
    // 8. network tree TqnNetwork (port and codec)
    Network = new TqnNetwork;
    trace << QStringLiteral("TqnNetwork");
    // 9. security object
    Security = new TqnSecurity;
    trace << QStringLiteral("TqnSecurity");
    // 10. kernel rest period := RefreshRate
    Session->setKernelRestPeriod(Pellorin->RefreshRate);
    // 11. message store, operations log, the log's contents
    StringStorage = new TqnStringStorage;
    trace << QStringLiteral("TqnStringStorage");
    NotificationLog = new TqnNotificationLog;
    trace << QStringLiteral("TqnNotificationLog");
    const QString logPath = Pellorin->UserFolder + kOperationsLog;
    NotificationLog->LoadFromFile(logPath);
    NotificationLog->setAutoSavePath(logPath);
    // 12. network file name "NetworkTree.net", load the tree
    Network->NetworkFile = QStringLiteral("NetworkTree.net");
    Network->LoadNetwork();
    // 13. caption
    setWindowTitle(QApplication::applicationName());
    // 14. ChangedFluids, kept sorted
    ChangedFluids = new QStringList;
    trace << QStringLiteral("ChangedFluids");
    // 15. work-area state; the menu bar font is set when the menus are built
    m_deviceActiveForm = kFormConnection;
    m_securityActiveForm = kFormLogin;
    m_fileActiveForm.clear();
    // 16. help file (the help window shows the HTML topics of HelpFolder)
    setProperty("helpFile", Pellorin->HelpFolder + kHelpFile);
}

void TFormMain::freeGlobalObjects()
{
    QStringList &trace = lifecycleTrace();
    // 1. objects commands created: configuration managers, signature, logger file, working
    //    tables, configuration in memory, fluid table - each if it exists
    if (Session) {
        Session->freeCommandObjects();
        trace << QStringLiteral("FreeCommandObjects");
    }
    // 2. save the operations log
    if (NotificationLog && Pellorin) {
        NotificationLog->SaveToFile(Pellorin->UserFolder + kOperationsLog);
        trace << QStringLiteral("SaveOperationsLog");
    }
    // 3. health status reader
    if (Session && Session->healthReaderExists())
        Session->clearAlarmAndFreeHealthReader();
    // 4. close the serial port if it is open
    if (Session && Session->portOpen())
        Session->closePort();
    // 5. the screen in the work area (and any replaced one still waiting to be freed)
    if (m_shownScreen) {
        delete m_shownScreen.data();
        trace << QStringLiteral("~Screen");
    }
    if (m_workArea)
        qDeleteAll(m_workArea->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    m_shownName.clear();
    // 6. free the globals in order
    delete ChangedFluids;
    ChangedFluids = nullptr;
    trace << QStringLiteral("~ChangedFluids");
    delete NotificationLog;
    NotificationLog = nullptr;
    trace << QStringLiteral("~TqnNotificationLog");
    delete StringStorage;
    StringStorage = nullptr;
    trace << QStringLiteral("~TqnStringStorage");
    delete Security;
    Security = nullptr;
    trace << QStringLiteral("~TqnSecurity");
    delete Network;
    Network = nullptr;
    trace << QStringLiteral("~TqnNetwork");
    delete DeviceCfg;
    DeviceCfg = nullptr;
    trace << QStringLiteral("~TqnDeviceCfg");
    delete Kernal;
    Kernal = nullptr;
    trace << QStringLiteral("~TFormKernal");
    delete Session;
    Session = nullptr;
    trace << QStringLiteral("~DeviceSession");
    delete Pellorin;
    Pellorin = nullptr;
    trace << QStringLiteral("~TqnPellorin");
    delete m_flat;
    m_flat = nullptr;
    trace << QStringLiteral("~TQnFlatController");
}

// ---------------------------------------------------------------------------------------------
// Building the window

QAction *TFormMain::makeAction(const QString &name, const QString &caption, const QString &hint)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    if (!hint.isEmpty()) {
        a->setToolTip(hint);
        a->setStatusTip(QString(hint).replace(u'\n', u' '));
    }
    return a;
}

QAction *TFormMain::action(const QString &name) const
{
    return findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
}

void TFormMain::buildActions()
{
    // Security page
    connect(makeAction(QStringLiteral("ActionLogIn"), QStringLiteral("Log in"), QStringLiteral("Log in to the system.")),
            &QAction::triggered, this, &TFormMain::logIn);
    QAction *logOutAction = makeAction(QStringLiteral("ActionLogOut"), QStringLiteral("Log out"),
                                       QStringLiteral("Log out of the system."));
    connect(logOutAction, &QAction::triggered, this, &TFormMain::logOut);
    connect(makeAction(QStringLiteral("ActionUserSettings"), QStringLiteral("User Accounts"),
                       QStringLiteral("Add user accounts\nEdit user accounts\nRemove user accounts")),
            &QAction::triggered, this, &TFormMain::userSettings);
    // Network page
    const struct
    {
        const char *name, *caption, *hint;
    } network[] = {
        {"ActionNew", "New", "Add a new communication port."},
        {"ActionRemove", "Remove", "Remove a selected communication port."},
        {"ActionAdd", "Add", "Add a device to the network."},
        {"ActionDelete", "Delete", "Delete a device from the network."},
        {"ActionInstall", "Install", "Install the device to a group."},
        {"ActionSearch", "Search", "Search for a device on the selected communication port."},
    };
    for (const auto &n : network) {
        QAction *a = makeAction(QString::fromLatin1(n.name), QString::fromLatin1(n.caption),
                                QString::fromLatin1(n.hint));
        connect(a, &QAction::triggered, this, [this, a] { networkCommand(a); });
    }
    // Field Device page
    const struct
    {
        const char *name, *caption, *hint;
    } device[] = {
        {"ActionCheckHealth", "Check Health", "View the system health status."},
        {"ActionMonitor", "Monitor Operation",
         "View and adjust position.\nView and adjust setpoint.\nView other subsystem values."},
        {"ActionPIDTune", "Tune PID Loop", "Adjust PID settings and monitor the process."},
        {"ActionPosTune", "Tune Positioner", "Adjust positioner tuning ."},
        {"ActionConfigNemorak", "Configure Nemorak", "Configure the device to operate in your process."},
        {"ActionAquireData", "Data Acquisition", "Acquire signature and logger data."},
        {"ActionCalibrate", "Calibrate", "Calibrate Nemorak subsystems."},
    };
    for (const auto &d : device) {
        QAction *a = makeAction(QString::fromLatin1(d.name), QString::fromLatin1(d.caption),
                                QString::fromLatin1(d.hint));
        connect(a, &QAction::triggered, this, [this, a] { deviceCommand(a); });
    }
    connect(makeAction(QStringLiteral("ActionConnect"), QStringLiteral("Connect"),
                       QStringLiteral("Establish connection to selected device.")),
            &QAction::triggered, this, &TFormMain::connectDevice);
    QAction *disconnectAction = makeAction(QStringLiteral("ActionDisconnect"), QStringLiteral("Disconnect"),
                                           QStringLiteral("Disconnection from connected device."));
    connect(disconnectAction, &QAction::triggered, this, [this, disconnectAction] { disconnectDevice(disconnectAction); });
    // Analysis page
    connect(makeAction(QStringLiteral("ActionSigAnalysis"), QStringLiteral("Signatures and Logs"),
                       QStringLiteral("Graph and analyze signature and log files.")),
            &QAction::triggered, this, &TFormMain::sigAnalysis);
    // Files menu
    const struct
    {
        const char *name, *caption, *shortcut;
        void (TFormMain::*slot)();
    } files[] = {
        {"ActionFileNew", "  &New...", "Ctrl+N", &TFormMain::filesNew},
        {"ActionFileOpen", "  &Open...", "Ctrl+O", &TFormMain::filesOpen},
        {"ActionFileClose", "  &Close", "Ctrl+C", &TFormMain::filesClose},
        {"ActionFileSave", "  &Save", "Ctrl+S", &TFormMain::filesSave},
        {"ActionFileSaveAs", "  S&ave As...", "Ctrl+A", &TFormMain::filesSaveAs},
        {"ActionFilePrint", "  &Print...", "Ctrl+P", &TFormMain::filesPrint},
        {"ActionFileCompare", "  Co&mpare To...", "Ctrl+T", &TFormMain::filesCompareTo},
        {"ActionApply", "  App&ly to Device", "Ctrl+D", &TFormMain::filesApply},
        {"ActionExit", "  E&xit", "Ctrl+X", nullptr},
    };
    for (const auto &f : files) {
        QAction *a = makeAction(QString::fromLatin1(f.name), QString::fromLatin1(f.caption));
        a->setShortcut(QKeySequence(QString::fromLatin1(f.shortcut)));
        if (f.slot)
            connect(a, &QAction::triggered, this, f.slot);
        else
            connect(a, &QAction::triggered, this, &QWidget::close);
    }
    // Pellorin and Help menus
    connect(makeAction(QStringLiteral("ActionAppLog"), QStringLiteral("&Application log")),
            &QAction::triggered, this, &TFormMain::showApplicationLog);
    connect(makeAction(QStringLiteral("ActionProperties"), QStringLiteral("&Properties...")),
            &QAction::triggered, this, &TFormMain::showProperties);
    connect(makeAction(QStringLiteral("ActionHowDoI"), QStringLiteral("How Do I...")),
            &QAction::triggered, this, &TFormMain::howDoI);
    connect(makeAction(QStringLiteral("ActionHomePage"), QStringLiteral("Nemorak on the &Web")),
            &QAction::triggered, this, &TFormMain::homePage);
    connect(makeAction(QStringLiteral("ActionAbout"), QStringLiteral("&About Pellorin XP")),
            &QAction::triggered, this, &TFormMain::showAbout);
}

void TFormMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(14);
    bar->setFont(font);
    m_filesMenu = bar->addMenu(QStringLiteral("&Files"));
    m_filesMenu->setObjectName(QStringLiteral("MenuFiles"));
    for (const char *name : {"ActionFileNew", "ActionFileOpen", "ActionFileClose", "ActionFileSave",
                             "ActionFileSaveAs", "ActionFilePrint", "ActionFileCompare", "ActionApply",
                             "ActionExit"})
        m_filesMenu->addAction(action(QString::fromLatin1(name)));
    QMenu *pellorin = bar->addMenu(QStringLiteral("&Pellorin"));
    pellorin->setObjectName(QStringLiteral("MenuPellorin"));
    pellorin->addAction(action(QStringLiteral("ActionAppLog")));
    pellorin->addAction(action(QStringLiteral("ActionProperties")));
    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("MenuHelp"));
    help->addAction(action(QStringLiteral("ActionHowDoI")));
    help->addAction(action(QStringLiteral("ActionHomePage")));
    help->addAction(action(QStringLiteral("ActionAbout")));
}

void TFormMain::buildWindow()
{
    auto *central = new QWidget(this);
    auto *layout = new QHBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    m_featureBar = new FeatureBar(central);
    auto group = [this](const QString &caption, std::initializer_list<const char *> names) {
        QList<QAction *> actions;
        for (const char *n : names)
            actions << action(QString::fromLatin1(n));
        return qMakePair(caption, actions);
    };
    m_featureBar->addPage(QStringLiteral("Security"),
                          {group({}, {"ActionLogIn", "ActionLogOut", "ActionUserSettings"})});
    m_featureBar->addPage(QStringLiteral("Network"),
                          {group(QStringLiteral(" Port "), {"ActionNew", "ActionRemove"}),
                           group(QStringLiteral(" Device "), {"ActionAdd", "ActionDelete", "ActionInstall", "ActionSearch"})});
    m_featureBar->addPage(QStringLiteral("Field Device"),
                          {group(QStringLiteral(" Device "),
                                 {"ActionCheckHealth", "ActionMonitor", "ActionPIDTune", "ActionPosTune",
                                  "ActionConfigNemorak", "ActionAquireData", "ActionCalibrate"}),
                           group(QStringLiteral(" Connection "), {"ActionConnect", "ActionDisconnect"})});
    m_featureBar->addPage(QStringLiteral("Analysis"), {group({}, {"ActionSigAnalysis"})});
    for (QWidget *w : m_featureBar->findChildren<QWidget *>()) {
        if (w->inherits("QAbstractButton"))
            m_flat->watch(w);
    }
    connect(m_featureBar, &FeatureBar::currentChanged, this, &TFormMain::pageChanged);
    // a page change destroys the shown screen: it is asked first
    m_featureBar->setPageChangeCheck([this](int) { return mayCloseShownScreen(); });
    layout->addWidget(m_featureBar);

    // The work area scrolls: a screen larger than the window never resizes the window.
    auto *scroll = new QScrollArea(central);
    scroll->setObjectName(QStringLiteral("WorkAreaScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_workArea = new QWidget;
    m_workArea->setObjectName(QStringLiteral("WorkArea"));
    m_workLayout = new QVBoxLayout(m_workArea);
    m_workLayout->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(m_workArea);
    layout->addWidget(scroll, 1);
    setCentralWidget(central);

    QStatusBar *strip = statusBar();
    strip->setSizeGripEnabled(true);
    auto *connectionCaption = new QLabel(QStringLiteral("Connection:"), strip);
    strip->addWidget(connectionCaption);
    m_connectionLabel = new QLabel(kOffline, strip);
    m_connectionLabel->setObjectName(QStringLiteral("ConnectionLabel"));
    m_connectionLabel->setMinimumWidth(200);
    strip->addWidget(m_connectionLabel);
    m_alarmLabel = new AlarmLabel(strip);
    connect(m_alarmLabel, &AlarmLabel::acknowledged, this, [] {
        if (Session)
            Session->acknowledgeAlarm();
    });
    strip->addWidget(m_alarmLabel);
    m_configLabel = new QLabel(QStringLiteral("Configuration in memory"), strip);
    m_configLabel->setObjectName(QStringLiteral("ConfigInMemoryLabel"));
    strip->addWidget(m_configLabel);
    m_configLabel->setVisible(false);
    // status tips go here; the strip's own message would hide the connection text
    m_tipLabel = new QLabel(strip);
    m_tipLabel->setObjectName(QStringLiteral("StatusTipLabel"));
    m_tipLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    strip->addWidget(m_tipLabel, 1);
    strip->addPermanentWidget(new HistoryStatusLabel(strip));
    resize(1024, 720);
}

// ---------------------------------------------------------------------------------------------
// Screen-name properties and the work area

void TFormMain::showScreen(const QString &name)
{
    m_shownName = name;
    if (name.isEmpty())
        return;
    QWidget *screen = ScreenRegistry::instance().create(name, m_workArea);
    if (!screen) // a screen this build does not have
        screen = new UnknownScreen(name, this, m_workArea);
    m_shownUnknown = screen->objectName() == QStringLiteral("UnknownScreen");
    m_documents.setShown(name == kFormCfgFiles    ? OpenDocuments::Kind::Configuration
                         : name == kFormFluidTable ? OpenDocuments::Kind::FluidTable
                                                   : OpenDocuments::Kind::None);
    syncFileExtension();
    m_shownScreen = screen;
    m_workLayout->addWidget(screen);
    screen->show();
}

void TFormMain::destroyShownScreen()
{
    if (m_shownScreen) {
        QWidget *old = m_shownScreen;
        m_workLayout->removeWidget(old);
        old->hide();
        // Freed once the current event is done: the screen may be the one whose message led here.
        old->deleteLater();
    }
    m_shownScreen = nullptr;
    m_shownUnknown = false;
    m_shownName.clear();
    // an acquired data file lives only on its screen
    m_documents.close(OpenDocuments::Kind::DataFile);
    m_documents.setShown(OpenDocuments::Kind::None);
    syncFileExtension();
}

void TFormMain::sendToScreen(int id, const QString &text)
{
    if (!m_shownScreen)
        return;
    SystemMessage message(id, 0, 0, text);
    QCoreApplication::sendEvent(m_shownScreen, &message);
}

void TFormMain::setDeviceActiveForm(const QString &name)
{
    m_deviceActiveForm = name;
    destroyShownScreen();
    showScreen(m_deviceActiveForm);
}

void TFormMain::setSecurityActiveForm(const QString &name)
{
    m_securityActiveForm = name;
    destroyShownScreen();
    showScreen(m_securityActiveForm);
}

void TFormMain::setFileActiveForm(const QString &name)
{
    m_fileActiveForm = name;
    destroyShownScreen();
    showScreen(m_fileActiveForm);
}

void TFormMain::setCfgFileActiveForm(const QString &name)
{
    m_cfgFileActiveForm = name;
    sendToScreen(SystemEvent::ShowConfigItem, name.left(32));
}

void TFormMain::setMonitorActiveForm(const QString &name)
{
    m_monitorActiveForm = name;
    sendToScreen(SystemEvent::ShowMonitorView, name.left(32));
}

void TFormMain::setCalibrationForm(const QString &name)
{
    m_calibrationForm = name;
    sendToScreen(SystemEvent::ShowCalibrationWizard, name.left(32));
}

// ---------------------------------------------------------------------------------------------
// Rights and command states

int TFormMain::currentRights() const { return Security ? Security->Rights : 0; }
bool TFormMain::liveConfigValid() const { return Session && Session->liveConfigValid(); }
bool TFormMain::configInMemoryShown() const { return m_configLabel && !m_configLabel->isHidden(); }

void TFormMain::ApplyUserRights(int rights)
{
    // 1. stored only; nothing is shown
    m_deviceActiveForm = kFormConnection;
    action(QStringLiteral("ActionAppLog"))->setEnabled(rights != 0);
    action(QStringLiteral("ActionProperties"))->setEnabled(rights != 0);
    EnableFeatureCommands(rights);
}

void TFormMain::EnableFeatureCommands(int rights)
{
    const CommandState::FeatureCommands c = CommandState::EnableFeatureCommands(
        rights, Session ? Session->liveModel() : QString(), liveConfigValid(),
        Session && Session->configInMemory());
    m_featureBar->setPageEnabled(PageNetwork, c.networkPage);
    m_featureBar->setPageEnabled(PageFieldDevice, c.fieldDevicePage);
    m_featureBar->setPageEnabled(PageAnalysis, c.analysisPage);
    action(QStringLiteral("ActionUserSettings"))->setEnabled(c.userSettings);
    action(QStringLiteral("ActionCheckHealth"))->setEnabled(c.checkHealth);
    action(QStringLiteral("ActionApply"))->setEnabled(c.apply);
    action(QStringLiteral("ActionMonitor"))->setEnabled(c.monitor);
    action(QStringLiteral("ActionPIDTune"))->setEnabled(c.pidTune);
    action(QStringLiteral("ActionPosTune"))->setEnabled(c.posTune);
    action(QStringLiteral("ActionConfigNemorak"))->setEnabled(c.configNemorak);
    action(QStringLiteral("ActionSigAnalysis"))->setEnabled(c.sigAnalysis);
    action(QStringLiteral("ActionAquireData"))->setEnabled(c.aquireData);
    action(QStringLiteral("ActionCalibrate"))->setEnabled(c.calibrate);
    // A file named on the command line waits for a log-in that may open it.
    if (!m_pendingFile.isEmpty() && c.fieldDevicePage)
        QTimer::singleShot(0, this, [this] {
            if (!m_pendingFile.isEmpty() && m_featureBar->isPageEnabled(PageFieldDevice))
                m_featureBar->setCurrentPage(PageFieldDevice);
        });
}

void TFormMain::ApplyCurrentUserRights() { ApplyUserRights(currentRights()); }

void TFormMain::setNetworkPageEnabled(bool enabled) { m_featureBar->setPageEnabled(PageNetwork, enabled); }

void TFormMain::DisableDeviceCommands()
{
    for (const char *name : {"ActionConnect", "ActionDisconnect", "ActionCalibrate", "ActionCheckHealth",
                             "ActionApply", "ActionMonitor", "ActionPIDTune", "ActionPosTune",
                             "ActionConfigNemorak", "ActionAquireData"})
        action(QString::fromLatin1(name))->setEnabled(false);
}

CommandState::FileCommands TFormMain::currentFileCommands() const
{
    CommandState::FileCommands c;
    c.open = action(QStringLiteral("ActionFileOpen"))->isEnabled();
    c.close = action(QStringLiteral("ActionFileClose"))->isEnabled();
    c.newFile = action(QStringLiteral("ActionFileNew"))->isEnabled();
    c.print = action(QStringLiteral("ActionFilePrint"))->isEnabled();
    c.save = action(QStringLiteral("ActionFileSave"))->isEnabled();
    c.compareTo = action(QStringLiteral("ActionFileCompare"))->isEnabled();
    c.saveAs = action(QStringLiteral("ActionFileSaveAs"))->isEnabled();
    c.apply = action(QStringLiteral("ActionApply"))->isEnabled();
    return c;
}

void TFormMain::applyFileCommands(const CommandState::FileCommands &c)
{
    action(QStringLiteral("ActionFileOpen"))->setEnabled(c.open);
    action(QStringLiteral("ActionFileClose"))->setEnabled(c.close);
    action(QStringLiteral("ActionFileNew"))->setEnabled(c.newFile);
    action(QStringLiteral("ActionFilePrint"))->setEnabled(c.print);
    action(QStringLiteral("ActionFileSave"))->setEnabled(c.save);
    action(QStringLiteral("ActionFileCompare"))->setEnabled(c.compareTo);
    action(QStringLiteral("ActionFileSaveAs"))->setEnabled(c.saveAs);
    action(QStringLiteral("ActionApply"))->setEnabled(c.apply);
    if (c.open && !m_pendingFile.isEmpty())
        QTimer::singleShot(0, this, &TFormMain::openPendingFile);
}

void TFormMain::openFileWhenAllowed(const QString &path)
{
    m_pendingFile = path;
    if (action(QStringLiteral("ActionFileOpen"))->isEnabled())
        openPendingFile();
    else if (m_featureBar->isPageEnabled(PageFieldDevice))
        m_featureBar->setCurrentPage(PageFieldDevice);
}

void TFormMain::openPendingFile()
{
    if (m_pendingFile.isEmpty() || !Pellorin || !action(QStringLiteral("ActionFileOpen"))->isEnabled())
        return;
    const QString path = std::exchange(m_pendingFile, QString());
    Pellorin->NewFromTemplate = false;
    openFile(path);
}

void TFormMain::SetFileCommandState(FileCommandState state)
{
    m_fileCommandState = state;
    applyFileCommands(CommandState::SetFileCommandState(currentFileCommands(), state, currentRights(),
                                                        liveConfigValid()));
}

// ---------------------------------------------------------------------------------------------
// Pages

void TFormMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_firstShow)
        return;
    m_firstShow = false;
    // On a larger screen the window opens as large as the screen allows, up to 1280 x 800
    // (maximized on a screen of about that size), so the screens show their fields unscrolled.
    if (QScreen *s = screen()) {
        const QSize room = s->availableGeometry().size() - WindowPlacement::kFrameRoom;
        if (room.width() > width() || room.height() > height()) {
            if (room.width() <= 1280 && room.height() <= 800)
                setWindowState(windowState() | Qt::WindowMaximized);
            else // grown after it was placed: placed again, so it stays on the screen
                WindowPlacement::centreOnParent(this, nullptr, size().expandedTo(room.boundedTo(QSize(1280, 800))));
        }
    }
    SetFileCommandState(FileCommandState::None);
    ApplyUserRights(0);
    m_featureBar->setCurrentPage(PageSecurity);
    if (Security && !Security->loadError().isEmpty())
        UserPrompt::error(this, QStringLiteral("The user list cannot be used.\n%1").arg(Security->loadError()));
    else if (Security && !Security->accountProblems().isEmpty())
        UserPrompt::warning(this, QStringLiteral("Some accounts of the user list cannot log in.\n%1")
                                      .arg(Security->accountProblems().join(u'\n')));
    showMissingInstallationFiles();
}

void TFormMain::showMissingInstallationFiles()
{
    const QString missing = InstallationFiles::ReportMissing();
    if (missing.isEmpty())
        return;
    auto *notice = new QLabel(missing, statusBar());
    notice->setObjectName(QStringLiteral("InstallationNotice"));
    notice->setToolTip(missing);
    notice->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addPermanentWidget(notice, 1);
}

void TFormMain::pageChanged(int index)
{
    SetFileCommandState(FileCommandState::None);
    if (Session && Pellorin)
        Session->setKernelRestPeriod(Pellorin->RefreshRate);
    destroyShownScreen();
    switch (index) {
    case PageSecurity:
        showScreen(m_securityActiveForm);
        break;
    case PageNetwork:
        showScreen(kFormNetwork);
        break;
    case PageFieldDevice:
        SetFileCommandState(Session && Session->configInMemory() ? FileCommandState::Open
                                                                 : FileCommandState::Offered);
        if (Session && Session->fluidTableOpen()) {
            SetFileCommandState(FileCommandState::Open);
            action(QStringLiteral("ActionApply"))->setEnabled(false);
        }
        showScreen(m_deviceActiveForm);
        break;
    case PageAnalysis:
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Security commands

void TFormMain::logIn() { setSecurityActiveForm(kFormLogin); }

void TFormMain::logOut()
{
    if (Security)
        Security->CurrentUser.clear();
    m_fileActiveForm.clear();
    setSecurityActiveForm(kFormLogin);
    if (Pellorin && Pellorin->Online)
        disconnectDevice(action(QStringLiteral("ActionLogOut")));
    SetFileCommandState(FileCommandState::None);
    ApplyUserRights(0);
}

void TFormMain::userSettings() { setSecurityActiveForm(kFormUsers); }

// ---------------------------------------------------------------------------------------------
// Device and network commands

void TFormMain::deviceCommand(QAction *a)
{
    if (!a)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_featureBar->setEnabled(false);
    EnableFeatureCommands(currentRights());
    a->setEnabled(false);
    if (Session) {
        Session->setKernelRestPeriod(Pellorin ? Pellorin->RefreshRate : 0);
        Session->stopKernelAndWait();
    }
    const QString name = a->objectName();
    QString screen;
    if (name == QStringLiteral("ActionCheckHealth")) {
        screen = QStringLiteral("FormDeviceHealth");
    } else if (name == QStringLiteral("ActionCalibrate")) {
        screen = QStringLiteral("FormCalibration");
    } else if (name == QStringLiteral("ActionConfigNemorak")) {
        screen = Session && Session->configInMemory() ? kFormCfgFiles : kFormDownloadConfig;
    } else if (name == QStringLiteral("ActionMonitor")) {
        screen = QStringLiteral("FormMntrPanel");
        if (m_monitorActiveForm.isEmpty())
            m_monitorActiveForm = QStringLiteral("FormMntrProcess");
    } else if (name == QStringLiteral("ActionAquireData")) {
        screen = QStringLiteral("FormDataAcquisition");
    } else if (name == QStringLiteral("ActionPIDTune")) {
        screen = QStringLiteral("FormTuning");
    } else if (name == QStringLiteral("ActionPosTune")) {
        screen = QStringLiteral("FormTunePositioner");
    } else {
        QApplication::restoreOverrideCursor();
        return;
    }
    setDeviceActiveForm(screen);
    QApplication::restoreOverrideCursor();
    if (m_shownUnknown) {
        // No screen of that name will ever report ready: give the bar and the polling back now.
        m_featureBar->setEnabled(true);
        if (Session && liveConfigValid())
            Session->startKernel();
    }
}

void TFormMain::networkCommand(QAction *a)
{
    if (!a)
        return;
    const QString name = a->objectName();
    if (name == QStringLiteral("ActionRemove")) {
        // A port that still holds devices is removed only when the user confirms; then any
        // connection ends first, without asking.
        QString question;
        if (m_shownScreen && m_shownScreen->metaObject()->indexOfMethod("removePortQuestion()") >= 0)
            QMetaObject::invokeMethod(m_shownScreen, "removePortQuestion", Qt::DirectConnection,
                                      Q_RETURN_ARG(QString, question));
        if (!question.isEmpty() && !UserPrompt::askYesNo(this, question))
            return;
        EndConnection();
        sendToScreen(SystemEvent::RemovePort);
        return;
    }
    static const QList<QPair<QString, int>> commands = {
        {QStringLiteral("ActionNew"), SystemEvent::NewPort},
        {QStringLiteral("ActionAdd"), SystemEvent::AddDevice},
        {QStringLiteral("ActionDelete"), SystemEvent::DeleteDevice},
        {QStringLiteral("ActionSearch"), SystemEvent::SearchDevices},
        {QStringLiteral("ActionInstall"), SystemEvent::InstallDevice},
    };
    for (const auto &c : commands) {
        if (c.first == name) {
            sendToScreen(c.second);
            return;
        }
    }
}

void TFormMain::connectDevice()
{
    if (configInMemoryShown() && UserPrompt::askYesNo(this, kDiscardQuestion))
        closeDocument(OpenDocuments::Kind::Configuration);
    sendToScreen(SystemEvent::ConnectDevice);
}

void TFormMain::disconnectDevice(QAction *sender)
{
    if (Session)
        Session->stopKernelAndWait();
    if (configInMemoryShown() && UserPrompt::askYesNo(this, kDiscardQuestion))
        closeDocument(OpenDocuments::Kind::Configuration);
    if (Session) {
        if (Session->healthReaderExists())
            Session->clearAlarmAndFreeHealthReader();
        Session->invalidateLiveConfig(true);
    }
    if (sender != action(QStringLiteral("ActionLogOut")))
        setDeviceActiveForm(kFormConnection);
    if (Session)
        Session->closePort();
    ShowOffline();
}

void TFormMain::ShowOffline()
{
    setConnectionText(kOffline);
    OnlineState::set(false);
    DisableDeviceCommands();
    if (UserRights::has(currentRights(), UserRights::Network))
        m_featureBar->setPageEnabled(PageNetwork, true);
    // However the connection ended, a screen that works on the device goes with it; the
    // screen of an open document stays.
    if (m_deviceActiveForm == kFormConnection || m_deviceActiveForm == kFormCfgFiles
        || m_deviceActiveForm == kFormFluidTable)
        return;
    if (m_shownName == m_deviceActiveForm)
        setDeviceActiveForm(kFormConnection);
    else
        m_deviceActiveForm = kFormConnection;
}

void TFormMain::EndConnection()
{
    if (Session) {
        Session->stopKernelAndWait();
        if (Session->healthReaderExists())
            Session->clearAlarmAndFreeHealthReader();
        Session->invalidateLiveConfig(false);
        Session->closePort();
    }
    ShowOffline();
}

void TFormMain::showError(const QString &text) { UserPrompt::error(this, text); }

void TFormMain::setConnectionText(const QString &text)
{
    m_connectionLabel->setText(text);
    m_connectionLabel->setAutoFillBackground(false);
    m_connectionLabel->setPalette(QPalette());
}

void TFormMain::respondingChanged(bool responding)
{
    if (!Pellorin || !Pellorin->Online)
        return;
    // the screens' device commands follow
    OnlineState::setResponding(responding);
    const QString tag = Session ? Session->liveTag() : QString();
    if (responding) {
        setConnectionText(QStringLiteral("ONLINE - ") + tag);
        return;
    }
    // in the alarm's colours, so that it is seen from across the room
    m_connectionLabel->setText(QStringLiteral("NO RESPONSE - ") + tag);
    QPalette p = m_connectionLabel->palette();
    p.setColor(QPalette::Window, Qt::red);
    p.setColor(QPalette::WindowText, Qt::white);
    m_connectionLabel->setPalette(p);
    m_connectionLabel->setAutoFillBackground(true);
}

bool TFormMain::mayCloseShownScreen()
{
    QString reason;
    if (ScreenCloseCheck::ask(m_shownScreen, &reason))
        return true;
    if (!reason.isEmpty())
        UserPrompt::information(this, reason);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Files menu

QString TFormMain::chooseFileToRead(const QString &caption, const QString &folder, const QString &filter)
{
    UserPrompt::FileRequest request;
    request.mode = UserPrompt::FileMode::Open;
    request.caption = caption;
    request.folder = folder;
    request.filter = filter;
    return UserPrompt::chooseFile(this, request);
}

void TFormMain::filesNew()
{
    if (!Pellorin)
        return;
    Pellorin->NewFromTemplate = true;
    const QString path = chooseFileToRead(QStringLiteral("New"), Pellorin->TemplatesFolder, FileDialogRules::newFilter());
    if (!path.isEmpty())
        newFile(path);
}

void TFormMain::newFile(const QString &path)
{
    if (!Pellorin || !Session)
        return;
    Pellorin->FileExtension = FileDialogRules::newExtension(path);
    documentLoaded(DocumentLoader::newFromTemplate(*Session, path, Pellorin->UserFolder));
}

void TFormMain::filesOpen()
{
    if (!Pellorin)
        return;
    Pellorin->NewFromTemplate = false;
    const QString path = chooseFileToRead(QStringLiteral("Open"), Pellorin->UserFolder, FileDialogRules::openFilter());
    if (!path.isEmpty())
        openFile(path);
}

void TFormMain::openFile(const QString &path)
{
    if (!Pellorin || !Session)
        return;
    Pellorin->FileExtension = FileDialogRules::openExtension(path);
    documentLoaded(DocumentLoader::open(*Session, path));
}

void TFormMain::documentLoaded(const DocumentLoader::Result &result)
{
    if (result.refused) {
        UserPrompt::beep();
        return;
    }
    const OpenDocuments::Document &document = result.document;
    if (!result.loaded) {
        UserPrompt::error(this, result.error);
        // The table that was open is gone: its screen, label and commands must not stay behind.
        if (result.freedOpenTable)
            closeDocument(document.kind);
        else
            syncFileExtension();
        return;
    }
    Pellorin->NewFromTemplate = document.fromTemplate;
    if (document.kind == OpenDocuments::Kind::Configuration && !result.imported) {
        Pellorin->ConfigFromFile = true;
        if (!document.fromTemplate)
            m_configLabel->setVisible(true);
    }
    documentOpened(document);
    OpenFileScreen(document.kind == OpenDocuments::Kind::FluidTable ? kFormFluidTable : kFormCfgFiles);
}

void TFormMain::OpenFileScreen(const QString &name)
{
    SetFileCommandState(FileCommandState::Open);
    // a configuration made from a template is saved with Save As; a fluid table made from one
    // has its name in the user folder already
    const OpenDocuments::Document *config = m_documents.document(OpenDocuments::Kind::Configuration);
    if (name == kFormCfgFiles && config && config->fromTemplate)
        action(QStringLiteral("ActionFileSave"))->setEnabled(false);
    QAction *compare = action(QStringLiteral("ActionFileCompare"));
    if (name == kFormFluidTable) {
        compare->setEnabled(false);
        compare->setVisible(false);
    } else {
        compare->setVisible(true);
    }
    setDeviceActiveForm(name);
}

void TFormMain::ConfigurationRetrieved()
{
    if (Session)
        Session->stopKernelAndWait();
    m_configLabel->setVisible(true);
    OpenDocuments::Document document{OpenDocuments::Kind::Configuration, QStringLiteral(".kct")};
    if (Session) {
        document.fileName = Session->configFileName();
        document.identity = Session->liveIdentity();
    }
    document.fromDevice = true;
    documentOpened(document);
    m_deviceActiveForm = kFormConnection;
    setFileActiveForm(kFormCfgFiles);
    SetFileCommandState(FileCommandState::Open);
    if (Pellorin && Pellorin->NewFromTemplate)
        action(QStringLiteral("ActionFileSave"))->setEnabled(false);
    action(QStringLiteral("ActionFileCompare"))->setVisible(true);
    if (Session)
        Session->startKernel();
}

void TFormMain::documentOpened(const OpenDocuments::Document &document)
{
    m_documents.open(document);
    syncFileExtension();
}

void TFormMain::syncFileExtension()
{
    const OpenDocuments::Document *d = m_documents.currentDocument();
    if (Pellorin && d)
        Pellorin->FileExtension = d->extension;
}

QString TFormMain::ConfigurationOrigin() const
{
    return m_documents.configurationOrigin(Session ? Session->liveIdentity() : DeviceIdentity());
}

int TFormMain::SaveAsFilterIndex() const
{
    const OpenDocuments::Document *d = m_documents.currentDocument();
    return d ? OpenDocuments::saveAsFilterIndexOf(d->extension) : 1;
}

void TFormMain::setSaveAsFilterIndex(int index)
{
    const QString extension = u'.' + FileDialogRules::saveAsDefaultSuffix(index);
    if (index >= 3 && index <= 5) {
        documentOpened({OpenDocuments::Kind::DataFile, extension});
        m_documents.setShown(OpenDocuments::Kind::DataFile);
    } else {
        m_documents.close(OpenDocuments::Kind::DataFile);
    }
    syncFileExtension();
}

void TFormMain::filesClose() { closeDocument(m_documents.current()); }

void TFormMain::closeDocument(OpenDocuments::Kind kind)
{
    switch (kind) {
    case OpenDocuments::Kind::Configuration:
        setCfgFileActiveForm(QString());
        if (m_shownName == kFormCfgFiles) {
            // the configuration files screen drops its change marks, if it keeps any
            if (m_shownScreen && m_shownScreen->metaObject()->indexOfMethod("ClearChangeMarks()") >= 0)
                QMetaObject::invokeMethod(m_shownScreen, "ClearChangeMarks", Qt::DirectConnection);
            setDeviceActiveForm(kFormConnection);
        }
        if (Session)
            Session->freeConfiguration();
        m_configLabel->setVisible(false);
        break;
    case OpenDocuments::Kind::FluidTable:
        if (Session)
            Session->freeFluidTable();
        if (ChangedFluids)
            ChangedFluids->clear();
        if (m_shownName == kFormFluidTable)
            setDeviceActiveForm(kFormConnection);
        break;
    case OpenDocuments::Kind::DataFile:
    case OpenDocuments::Kind::None:
        break;
    }
    m_documents.close(kind);
    syncFileExtension();
    SetFileCommandState(FileCommandState::Closed);
}

void TFormMain::filesSave()
{
    // A table made from a template is written under the template's name in the user folder:
    // a file already there is replaced only when the user agrees.
    OpenDocuments::Document *d = m_documents.document(m_documents.current());
    const bool firstSave = d && d->fromTemplate && !d->fileName.isEmpty();
    if (firstSave && QFileInfo::exists(d->fileName)
        && !UserPrompt::askYesNo(this, QStringLiteral("%1 already exists.\nReplace it?")
                                           .arg(QDir::toNativeSeparators(d->fileName))))
        return;
    sendToScreen(SystemEvent::SaveFile);
    if (firstSave && QFileInfo::exists(d->fileName))
        m_documents.savedAs(d->fileName);
}

void TFormMain::filesSaveAs()
{
    if (!Pellorin)
        return;
    const OpenDocuments::Document *d = m_documents.currentDocument();
    UserPrompt::FileRequest request;
    request.mode = UserPrompt::FileMode::Save;
    request.caption = QStringLiteral("Save As");
    request.folder = Pellorin->UserFolder;
    // the shown document's own type first, then any file; the type never changes the document
    request.filter = m_documents.saveAsFilter();
    request.filterIndex = 1;
    const QString ownSuffix = d ? d->extension.mid(1).replace(QStringLiteral("stf"), QStringLiteral("kct")) : QString();
    request.typeChanged = [ownSuffix](int index) {
        return index == 1 && !ownSuffix.isEmpty() ? ownSuffix : QStringLiteral("*");
    };
    const QString path = UserPrompt::chooseFile(this, request);
    if (path.isEmpty())
        return;
    Pellorin->FileName = path;
    sendToScreen(SystemEvent::SaveFileAs);
    if (QFileInfo::exists(path))
        m_documents.savedAs(path);
    syncFileExtension();
}

void TFormMain::filesPrint()
{
    switch (m_documents.current()) {
    case OpenDocuments::Kind::Configuration:
        openRegisteredWindow(QStringLiteral("FormSelectReport"), m_report, true);
        break;
    case OpenDocuments::Kind::FluidTable:
        if (m_shownName == kFormFluidTable)
            sendToScreen(SystemEvent::PrintFile);
        break;
    default:
        break;
    }
}

void TFormMain::filesCompareTo() { openRegisteredWindow(QStringLiteral("FormCompare"), m_compare, false); }

void TFormMain::filesApply()
{
    // A configuration read from one valve goes to another only when the user says so.
    const OpenDocuments::Document *config = m_documents.document(OpenDocuments::Kind::Configuration);
    const DeviceIdentity connected = Session ? Session->liveIdentity() : DeviceIdentity();
    if (config && config->fromDevice && !connected.isEmpty() && !config->identity.sameDevice(connected)
        && !UserPrompt::askYesNo(this, QStringLiteral("The configuration in memory was retrieved from %1.\n"
                                                      "Apply it to %2?")
                                           .arg(config->identity.describe(), connected.describe())))
        return;
    if (Pellorin)
        Pellorin->NewFromTemplate = false;
    setDeviceActiveForm(kFormCfgApply);
}

void TFormMain::openRegisteredWindow(const QString &name, QPointer<QWidget> &slot, bool modal)
{
    delete slot.data();
    QWidget *w = ScreenRegistry::instance().create(name, nullptr);
    if (!w) {
        UserPrompt::information(this, ScreenRegistry::unknownScreenMessage(name));
        return;
    }
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setParent(this, w->windowFlags() | Qt::Window);
    slot = w;
    // the application log shows whole lines of the operations log
    placeWindow(w, name == QStringLiteral("FormNotification") ? QSize(860, 420) : QSize());
    if (auto *dialog = qobject_cast<QDialog *>(w); dialog && modal)
        dialog->exec();
    else
        w->show();
}

void TFormMain::placeWindow(QWidget *window, QSize minimum)
{
    if (!window)
        return;
    window->ensurePolished();
    WindowPlacement::centreOnParent(window, this, minimum);
}

// ---------------------------------------------------------------------------------------------
// Analysis, Pellorin and Help menus

bool TFormMain::StartDiagnostics(const QString &programFolder, QString *error)
{
    const QString program = QDir(programFolder).filePath(diagnosticsProgramName());
    QProcess process;
    process.setProgram(program);
    process.setWorkingDirectory(programFolder);
    if (!QFileInfo(program).isExecutable() || !process.startDetached()) {
        if (error)
            *error = QStringLiteral("Not able to execute Diagnostics program");
        return false;
    }
    return true;
}

void TFormMain::sigAnalysis()
{
    QString error;
    if (!StartDiagnostics(Pellorin ? Pellorin->ProgramFolder : QDir::currentPath(), &error))
        UserPrompt::error(this, error);
}

void TFormMain::showApplicationLog()
{
    openRegisteredWindow(QStringLiteral("FormNotification"), m_appLog, false);
}

void TFormMain::showProperties()
{
    delete m_properties.data();
    auto *w = new TFormProperties(this);
    m_properties = w;
    placeWindow(w);
    w->show();
}

void TFormMain::showHelp(int context)
{
    if (!m_help) {
        m_help = new TFormHelp(Pellorin ? Pellorin->HelpFolder : QString(), this);
        placeWindow(m_help, QSize(720, 520));
    }
    static_cast<TFormHelp *>(m_help.data())->showTopic(context);
    m_help->show();
    m_help->raise();
}

void TFormMain::howDoI() { showHelp(HelpTopics::kIndex); }

void TFormMain::homePage()
{
    QString address = Pellorin ? Pellorin->setting(kHomePageKey).trimmed() : QString();
    if (address.isEmpty())
        address = kDefaultHomePage;
    const QUrl url = QUrl::fromUserInput(address);
    if (!url.isValid() || !QDesktopServices::openUrl(url))
        UserPrompt::information(this, QStringLiteral("The system failed to start your web browser automatically.\n"
                                                     "You may navigate to %1 by hand.").arg(address));
}

void TFormMain::showAbout()
{
    delete m_about.data();
    auto *w = new TFormAbout(this);
    m_about = w;
    placeWindow(w);
    w->show();
}

// ---------------------------------------------------------------------------------------------
// Messages and events

bool TFormMain::event(QEvent *e)
{
    if (e->type() == QEvent::StatusTip) {
        m_tipLabel->setText(static_cast<QStatusTipEvent *>(e)->tip());
        return true;
    }
    const int type = static_cast<int>(e->type());
    auto *message = dynamic_cast<SystemMessage *>(e);
    switch (type) {
    case SystemEvent::OpenFileScreen:
        OpenFileScreen(message ? message->text : QString());
        return true;
    case SystemEvent::AlarmRaised:
        m_alarmLabel->raise();
        return true;
    case SystemEvent::AlarmCleared:
        m_alarmLabel->clear();
        return true;
    case SystemEvent::ConfigurationRetrieved:
        ConfigurationRetrieved();
        return true;
    case SystemEvent::CloseDeviceScreen:
        setDeviceActiveForm(kFormConnection);
        return true;
    case SystemEvent::DeviceScreenReady:
        m_featureBar->setEnabled(true);
        return true;
    case SystemEvent::CloseUserAccounts:
        setSecurityActiveForm(kFormLogin);
        return true;
    case SystemEvent::TagNameChanged:
        setConnectionText(QStringLiteral("ONLINE - ") + (Session ? Session->liveTag() : QString()));
        return true;
    default:
        break;
    }
    return QMainWindow::event(e);
}

void TFormMain::closeEvent(QCloseEvent *e)
{
    if (m_exitSignal != 0) {
        e->ignore(); // the end for a signal is under way and closes the program itself
        return;
    }
    if (!m_shownScreen) {
        if (Session)
            Session->stopKernelAndWait();
        filesClose();
        e->accept();
        return;
    }
    // the shown screen's own close check (a search or a transfer in progress, for example)
    if (!mayCloseShownScreen()) {
        e->ignore();
        return;
    }
    if (Session)
        Session->stopKernelAndWait();
    filesClose();
    if (m_shownScreen) {
        m_workLayout->removeWidget(m_shownScreen);
        delete m_shownScreen.data();
    }
    m_shownScreen = nullptr;
    m_shownName.clear();
    e->ignore();
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------------
// The end for a signal

namespace {
std::function<void(int)> &exitHandler()
{
    static std::function<void(int)> handler;
    return handler;
}

QString documentText(const OpenDocuments::Document &d)
{
    QString what;
    switch (d.kind) {
    case OpenDocuments::Kind::Configuration: what = QStringLiteral("the configuration"); break;
    case OpenDocuments::Kind::FluidTable: what = QStringLiteral("the fluid table"); break;
    case OpenDocuments::Kind::DataFile: what = QStringLiteral("the acquired data"); break;
    case OpenDocuments::Kind::None: break;
    }
    return d.fileName.isEmpty() ? what + QStringLiteral(", never saved to a file")
                                : what + QStringLiteral(" (%1)").arg(QDir::toNativeSeparators(d.fileName));
}
} // namespace

void TFormMain::setExitHandler(std::function<void(int)> handler) { exitHandler() = std::move(handler); }

void TFormMain::logNow(const QString &text)
{
    if (!NotificationLog)
        return;
    NotificationLog->AddEntry(text);
    if (Pellorin)
        NotificationLog->SaveToFile(Pellorin->UserFolder + kOperationsLog);
}

void TFormMain::signalReceived(int signal)
{
    if (m_exitSignal != 0)
        return;
    m_exitSignal = signal;
    DeviceRestore::clear();
    logNow(QStringLiteral("%1 received: the program stops the action under way, restores the device and ends "
                          "(a second signal ends it at once, restoring nothing more)")
               .arg(ExitSignals::name(signal)));
    m_exitClock.start();
    m_exitTimer = new QTimer(this);
    m_exitTimer->setInterval(20);
    connect(m_exitTimer, &QTimer::timeout, this, &TFormMain::exitStep);
    m_exitTimer->start();
}

void TFormMain::exitStep()
{
    // Questions nobody can answer are closed unanswered; the code that asked goes on as after
    // a Cancel. Nothing else happens until every nested event loop has returned: a screen is
    // never freed under a loop of its own.
    if (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    if (QWidget *modal = QApplication::activeModalWidget()) {
        logNow(QStringLiteral("At the end for %1 a question was left unanswered: %2")
                   .arg(ExitSignals::name(m_exitSignal), modal->windowTitle()));
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
        return;
    }
    // Nor while a screen's own code waits for the polling to stop (messages run inside that
    // wait, under the screen's code), nor inside a step of its own.
    if (QThread::currentThread()->loopLevel() > 1 || (Kernal && Kernal->stopWaiting()) || m_inExitStep)
        return;
    m_inExitStep = true;
    const auto leave = qScopeGuard([this] { m_inExitStep = false; });
    if (!m_stopAsked) {
        m_stopAsked = true;
        ScreenCloseCheck::stop(m_shownScreen);
        return;
    }
    if (m_shownScreen && !ScreenCloseCheck::stopped(m_shownScreen)) {
        // A device that no longer answers cannot confirm the stop: the wait is shorter then.
        if (OnlineState::online() && !OnlineState::available()) {
            if (!m_noAnswerClock.isValid())
                m_noAnswerClock.start();
        } else {
            m_noAnswerClock.invalidate();
        }
        const bool noAnswer = m_noAnswerClock.isValid() && m_noAnswerClock.elapsed() >= kNoAnswerWaitMs;
        if (m_exitClock.elapsed() < kStopActionWaitMs && !noAnswer)
            return;
        finishSignalExit(false);
        return;
    }
    finishSignalExit(true);
}

void TFormMain::finishSignalExit(bool screenStopped)
{
    m_exitTimer->stop();
    const QString signalName = ExitSignals::name(m_exitSignal);
    const int status = 128 + m_exitSignal;
    if (!screenStopped) {
        // Freeing a screen whose action still runs would run that action on freed memory:
        // the program ends as it is, the device as the action left it.
        const bool noAnswer = m_noAnswerClock.isValid();
        logNow(QStringLiteral("Ended by %1: the screen %2 did not stop its action within %3 s%4; the device is "
                              "left as the action left it")
                   .arg(signalName, m_shownName)
                   .arg((noAnswer ? kNoAnswerWaitMs : kStopActionWaitMs) / 1000)
                   .arg(noAnswer ? QStringLiteral(" (the device does not answer)") : QString()));
        std::_Exit(status);
    }
    for (const OpenDocuments::Kind kind :
         {OpenDocuments::Kind::Configuration, OpenDocuments::Kind::FluidTable, OpenDocuments::Kind::DataFile}) {
        if (const OpenDocuments::Document *d = m_documents.document(kind))
            logNow(QStringLiteral("Not saved at the end by %1: %2; changes made since it was last saved are in no file")
                       .arg(signalName, documentText(*d)));
    }
    const QString screenName = m_shownName;
    // as a user's close: the polling ends, then the screen goes and restores what it changed
    if (Session)
        Session->stopKernelAndWait();
    if (m_shownScreen) {
        m_workLayout->removeWidget(m_shownScreen);
        delete m_shownScreen.data();
    }
    m_shownScreen = nullptr;
    m_shownName.clear();
    const QStringList failures = DeviceRestore::failures();
    if (failures.isEmpty())
        logNow(QStringLiteral("Ended by %1: the screen %2 stopped; nothing was left unrestored on the device")
                   .arg(signalName, screenName.isEmpty() ? QStringLiteral("(none)") : screenName));
    else
        logNow(QStringLiteral("Ended by %1: the screen %2 stopped but could not restore %3 on the device")
                   .arg(signalName, screenName, failures.join(QStringLiteral(", "))));
    if (exitHandler())
        exitHandler()(status);
    else
        QCoreApplication::exit(status);
}
