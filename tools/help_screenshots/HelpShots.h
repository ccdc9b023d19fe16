// SPDX-License-Identifier: GPL-2.0-or-later
// Takes the pictures of the help topics: a temporary installation with a simulated valve
// (nemorak-sim on a pseudo-terminal) installed in its network, the configurator's main window and
// the analysis window, offscreen. Each picture is one line of the tables in HelpShots.cpp: the
// file name (the screen's name, as the topics reference it) and what to do to show the screen.
// The screens are reached as a user reaches them (pages, commands, buttons), in one run: log in,
// search and install, connect, the device screens, the calibration wizards, the files commands,
// then the analysis program with recordings of the simulated valve.
#pragma once

#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QWidget;
class QPushButton;
class TFormMain;

class HelpShots
{
public:
    /// `dataFolder`: the shipped data tree (Bin, User, Definitions, Templates); `outFolder`:
    /// where the pictures go; `programFolder`: where nemorak-sim and pellorin-cli are.
    HelpShots(const QString &dataFolder, const QString &outFolder, const QString &programFolder);
    ~HelpShots();

    /// Takes every picture. False (reasons in errors()) when a step failed; the pictures taken
    /// until then are kept.
    bool run();
    const QStringList &errors() const { return m_errors; }
    /// Names of the pictures taken by the last run.
    const QStringList &taken() const { return m_taken; }
    /// Screens passed over because this build does not have them yet (item screens).
    const QStringList &notBuilt() const { return m_notBuilt; }

private:
    struct Shot
    {
        const char *name;
        /// Shows the screen and saves it with save() (or saveModal()); false when it did not open.
        std::function<bool(HelpShots &)> take;
    };
    static const QList<Shot> &configuratorShots();
    static const QList<Shot> &analysisShots();

    bool prepareTree();
    bool startSimulator();
    bool installSimulatedValve();
    void take(const Shot &shot);
    /// Saves the widget as the picture of the shot under way; false for a null widget.
    bool save(QWidget *w);
    /// Opens a modal dialog with `open`, saves its picture and closes it (reject). True when the
    /// dialog was seen and saved.
    bool saveModal(const std::function<void()> &open, const QSize &size = QSize());
    bool logIn();
    QWidget *mainWindow() const;
    /// Triggers a command and waits until its screen is shown and has read its values.
    QWidget *showDeviceScreen(const char *action, const char *screen);
    /// Closes the device screen shown (its "X") and waits for the connection screen.
    void closeDeviceScreen();
    /// Clicks a view button of the operation monitor and waits for its values.
    bool showMonitorView(int index);
    bool showWizard(int tag);
    bool showItem(const QString &screen, bool advanced);
    bool showAnalysis(int node, const QStringList &files);
    /// Gives the analysis wizard the file in `slot` through its browser.
    bool pickFile(int slot, const QString &name);
    static QPushButton *buttonByText(QWidget *root, const QString &text);
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs);
    static QString runTool(const QString &program, const QStringList &arguments, const QString &folder, bool *ok);

    QString m_data;
    QString m_out;
    QString m_programs;
    QTemporaryDir m_tree;
    QString m_bin;
    QString m_pty;
    QProcess m_sim;
    std::unique_ptr<TFormMain> m_main;
    QWidget *m_analysis = nullptr;
    QString m_samples;
    QString m_current;
    QStringList m_errors;
    QStringList m_taken;
    QStringList m_notBuilt;
};
