// SPDX-License-Identifier: GPL-2.0-or-later
// The configurator's main window. It offers the commands, decides which ones the logged-in
// user and the connection state allow, and shows exactly one screen at a time in its work area,
// created by name through the ScreenRegistry. Child screens talk back through the system's
// messages (OpenFileScreen, CloseDeviceScreen, DeviceScreenReady, ...); the main window sends
// commands such as Save or Connect to the screen it shows.
//
// Its creation builds the global objects in a fixed order and its destruction frees them in a
// fixed order; both sequences live in createGlobalObjects() and freeGlobalObjects() so that
// every subsystem's objects slot into one place.
#pragma once

#include "app/AlarmLabel.h"
#include "app/core/CommandState.h"
#include "app/core/DocumentLoader.h"
#include "app/core/OpenDocuments.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>

class DeviceSession;
class ExitSignals;
class FeatureBar;
class QAction;
class QLabel;
class QMenu;
class QVBoxLayout;
class TQnFlatController;

class TFormMain : public QMainWindow
{
    Q_OBJECT
    Q_PROPERTY(QString DeviceActiveForm READ DeviceActiveForm WRITE setDeviceActiveForm)
    Q_PROPERTY(QString SecurityActiveForm READ SecurityActiveForm WRITE setSecurityActiveForm)
    Q_PROPERTY(QString FileActiveForm READ FileActiveForm WRITE setFileActiveForm)
    Q_PROPERTY(QString CfgFileActiveForm READ CfgFileActiveForm WRITE setCfgFileActiveForm)
    Q_PROPERTY(QString MonitorActiveForm READ MonitorActiveForm WRITE setMonitorActiveForm)
    Q_PROPERTY(QString CalibrationForm READ CalibrationForm WRITE setCalibrationForm)
    Q_PROPERTY(int SaveAsFilterIndex READ SaveAsFilterIndex WRITE setSaveAsFilterIndex)
    Q_PROPERTY(QString ConfigurationOrigin READ ConfigurationOrigin)
public:
    using FileCommandState = CommandState::FileCommandState;

    /// Feature pages in order.
    enum Page { PageSecurity = 0, PageNetwork = 1, PageFieldDevice = 2, PageAnalysis = 3 };

    explicit TFormMain(QWidget *parent = nullptr);
    ~TFormMain() override;

    /// The main window of the process (null when there is none).
    static TFormMain *instance();
    /// Names of the steps in the order they ran (creation, then destruction), for diagnostics.
    static QStringList &lifecycleTrace();
    /// Makes the device side of the command flow; the main window owns what it returns. Without
    /// a factory the offline stand-in is used. Set before the main window is created.
    static void setDeviceSessionFactory(std::function<DeviceSession *()> factory);

    // screen-name properties
    QString DeviceActiveForm() const { return m_deviceActiveForm; }
    QString SecurityActiveForm() const { return m_securityActiveForm; }
    QString FileActiveForm() const { return m_fileActiveForm; }
    QString CfgFileActiveForm() const { return m_cfgFileActiveForm; }
    QString MonitorActiveForm() const { return m_monitorActiveForm; }
    QString CalibrationForm() const { return m_calibrationForm; }
    /// Store; destroy the shown screen; show the name.
    void setDeviceActiveForm(const QString &name);
    void setSecurityActiveForm(const QString &name);
    void setFileActiveForm(const QString &name);
    /// Store; send ShowConfigItem / ShowMonitorView / ShowCalibrationWizard to the shown screen.
    void setCfgFileActiveForm(const QString &name);
    void setMonitorActiveForm(const QString &name);
    void setCalibrationForm(const QString &name);
    /// Stores the device screen name without showing anything.
    void storeDeviceActiveForm(const QString &name) { m_deviceActiveForm = name; }

    // rights and command states
    void ApplyUserRights(int rights);
    void EnableFeatureCommands(int rights);
    Q_INVOKABLE void DisableDeviceCommands();
    /// ApplyUserRights with the logged-in user's rights word (the connection screen calls it
    /// after a connect and when it is shown while a device is connected).
    Q_INVOKABLE void ApplyCurrentUserRights();
    /// Enables or disables the Network page (disabled by a connect).
    Q_INVOKABLE void setNetworkPageEnabled(bool enabled);
    /// The connection label's text in its normal colours ("ONLINE - FV-101", "OFFLINE").
    Q_INVOKABLE void setConnectionText(const QString &text);
    /// The window side of the offline state, however the connection ended: label "OFFLINE",
    /// Online false, device commands disabled, the Network page for a user with its right, and
    /// the Field Device page back on the connection screen unless it shows an open document.
    Q_INVOKABLE void ShowOffline();
    /// Ends any connection without asking (queue stopped, health reader cleared and freed, live
    /// configuration forgotten with its model kept, port closed), then ShowOffline.
    Q_INVOKABLE void EndConnection();
    /// An error dialog over the main window.
    Q_INVOKABLE void showError(const QString &text);
    /// The close check of the shown screen (see ScreenCloseCheck): true when there is none or it
    /// agrees; a refusal is shown to the user with the screen's reason.
    bool mayCloseShownScreen();
    void SetFileCommandState(FileCommandState state);
    FileCommandState fileCommandState() const { return m_fileCommandState; }
    /// The shown screen holds a data file of the Save As type 3, 4 or 5 (".ana", ".lgr", ".evt");
    /// any other index: it holds none. The answer is the current document's type.
    int SaveAsFilterIndex() const;
    void setSaveAsFilterIndex(int index);
    /// Where the configuration in memory came from, for the configuration files screen: its
    /// file, "Configuration from connected device." or the device it was retrieved from.
    QString ConfigurationOrigin() const;
    /// The documents the user has open (configuration, fluid table, data file).
    const OpenDocuments &documents() const { return m_documents; }

    // the work area
    QString shownScreenName() const { return m_shownName; }
    QWidget *shownScreen() const { return m_shownScreen; }

    // controls other screens reach
    QAction *action(const QString &name) const;
    FeatureBar *featureBar() const { return m_featureBar; }
    QLabel *connectionLabel() const { return m_connectionLabel; }
    /// Where the commands' status tips are shown (beside, never over, the connection text).
    QLabel *statusTipLabel() const { return m_tipLabel; }
    QLabel *alarmLabel() const { return m_alarmLabel; }
    QLabel *configInMemoryLabel() const { return m_configLabel; }
    const AlarmLabelState &alarmState() const { return m_alarmLabel->state(); }
    QTimer *alarmTimer() { return m_alarmLabel->timer(); }
    TQnFlatController *flatController() const { return m_flat; }
    QWidget *aboutBox() const { return m_about; }
    QWidget *propertiesWindow() const { return m_properties; }
    QWidget *helpWindow() const { return m_help; }
    QWidget *applicationLogWindow() const { return m_appLog; }

    /// SIGINT, SIGTERM or SIGHUP ends the program as a user's close would, with nobody to ask:
    /// open questions are closed unanswered, the shown screen is told to stop its action (see
    /// ScreenCloseCheck::stop) and, once it has ended, is freed so it restores the device; open
    /// documents are not saved (the log says which); the operations log gets the outcome, and
    /// the program ends with 128 + the signal's number. The signal being handled (0: none).
    int exitSignal() const { return m_exitSignal; }
    /// Called with the exit status when the program is to end for a signal (default: the
    /// application's event loop ends with it). Tests catch the status here.
    static void setExitHandler(std::function<void(int)> handler);
    /// How long a screen may take to stop its action before the program ends without it; the
    /// shorter time once the connected device has stopped answering.
    static constexpr int kStopActionWaitMs = 60000;
    static constexpr int kNoAnswerWaitMs = 15000;

    /// Starts the analysis program from the program folder, not waited for.
    static bool StartDiagnostics(const QString &programFolder, QString *error = nullptr);

public slots:
    void logIn();
    void logOut();
    void userSettings();
    void connectDevice();
    /// Disconnect; `sender` is the action that asked (Log out keeps the device screen name).
    void disconnectDevice(QAction *sender = nullptr);
    void deviceCommand(QAction *action);
    void networkCommand(QAction *action);
    void filesNew();
    void filesOpen();
    void filesClose();
    void filesSave();
    void filesSaveAs();
    void filesPrint();
    void filesCompareTo();
    void filesApply();
    void sigAnalysis();
    void showApplicationLog();
    void showProperties();
    void howDoI();
    void homePage();
    void showAbout();
    /// Opens the help window at a context's topic.
    void showHelp(int context);
    /// The main window's steps after New or Open chose a file.
    void newFile(const QString &path);
    void openFile(const QString &path);
    /// A file named on the command line: opened as Files/Open opens it as soon as Open is
    /// allowed - at once, or after a log-in whose rights allow it (the Field Device page is then
    /// shown). Nothing bypasses the log-in or the rights.
    void openFileWhenAllowed(const QString &path);
    QString pendingFile() const { return m_pendingFile; }

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    /// Says once, on the status strip, which installation files are missing (logged too).
    void showMissingInstallationFiles();
    /// The open dialog for a file to read; empty when cancelled.
    QString chooseFileToRead(const QString &caption, const QString &folder, const QString &filter);
    void createGlobalObjects();
    void freeGlobalObjects();
    void buildActions();
    void buildMenus();
    void buildWindow();
    QAction *makeAction(const QString &name, const QString &caption, const QString &hint = {});

    void pageChanged(int index);
    void showScreen(const QString &name);
    void destroyShownScreen();
    void sendToScreen(int id, const QString &text = {});
    void OpenFileScreen(const QString &name);
    /// The end of a New or Open: the document's screen, or the reason it was not loaded (a
    /// table the command had freed is closed with its screen and commands).
    void documentLoaded(const DocumentLoader::Result &result);
    void ConfigurationRetrieved();
    /// Opens a document in the owner and makes FileExtension follow the current one.
    void documentOpened(const OpenDocuments::Document &document);
    /// Frees the document of `kind` with its screen, label and commands (Files/Close acts on
    /// the current document, the discard questions on the configuration).
    void closeDocument(OpenDocuments::Kind kind);
    /// FileExtension := the current document's type.
    void syncFileExtension();
    void applyFileCommands(const CommandState::FileCommands &c);
    CommandState::FileCommands currentFileCommands() const;
    int currentRights() const;
    bool liveConfigValid() const;
    bool configInMemoryShown() const;
    void openRegisteredWindow(const QString &name, QPointer<QWidget> &slot, bool modal);
    /// A secondary window: at least `minimum` (and its own size hint), within the screen,
    /// centred on the main window.
    void placeWindow(QWidget *window, QSize minimum = {});
    /// The kernel queue reports that the device stopped or started answering again.
    void respondingChanged(bool responding);
    /// The first of SIGINT, SIGTERM, SIGHUP arrived: the steps of exitStep() begin.
    void signalReceived(int signal);
    /// One step of the end for a signal, every few milliseconds from the event loop until done.
    void exitStep();
    /// The end for a signal once the shown screen has stopped (or never will).
    void finishSignalExit(bool screenStopped);
    /// An operations log entry, saved at once (a second signal may end the program any time).
    void logNow(const QString &text);

    QString m_deviceActiveForm;
    QString m_pendingFile;
    void openPendingFile();
    QString m_securityActiveForm;
    QString m_fileActiveForm;
    QString m_cfgFileActiveForm;
    QString m_monitorActiveForm;
    QString m_calibrationForm;
    FileCommandState m_fileCommandState = FileCommandState::None;
    OpenDocuments m_documents;

    QString m_shownName;
    QPointer<QWidget> m_shownScreen;
    bool m_shownUnknown = false; // the work area shows the registry's unknown-screen message
    QWidget *m_workArea = nullptr;
    QVBoxLayout *m_workLayout = nullptr;
    FeatureBar *m_featureBar = nullptr;
    QLabel *m_connectionLabel = nullptr;
    QLabel *m_tipLabel = nullptr;
    AlarmLabel *m_alarmLabel = nullptr;
    QLabel *m_configLabel = nullptr;
    QMenu *m_filesMenu = nullptr;
    TQnFlatController *m_flat = nullptr;
    bool m_firstShow = true;
    QPointer<QWidget> m_about;
    QPointer<QWidget> m_properties;
    QPointer<QWidget> m_appLog;
    QPointer<QWidget> m_compare;
    QPointer<QWidget> m_help;
    QPointer<QWidget> m_report;
    ExitSignals *m_exitSignals = nullptr;
    int m_exitSignal = 0;
    bool m_stopAsked = false;
    bool m_inExitStep = false;
    QTimer *m_exitTimer = nullptr;
    QElapsedTimer m_exitClock;
    QElapsedTimer m_noAnswerClock; // the device has not answered since (while the end waits)
};
