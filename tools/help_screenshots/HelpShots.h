// SPDX-License-Identifier: GPL-2.0-or-later
// Takes the pictures of the help topics: a temporary installation with a simulated valve
// (nemorak-sim on a pseudo-terminal) installed in its network, the configurator's main window and
// the analysis window, offscreen. Each picture is one line of the table in HelpShots.cpp: the
// file name (the screen's name, as the topics reference it) and what to do to show the screen.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QWidget;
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

private:
    struct Shot
    {
        const char *name;
        std::function<QWidget *(HelpShots &)> show;
    };
    static const QList<Shot> &configuratorShots();
    static const QList<Shot> &analysisShots();

    bool prepareTree();
    bool startSimulator();
    bool installSimulatedValve();
    bool writeSignature(const QString &path);
    void take(const Shot &shot);
    bool logIn();
    QWidget *mainWindow() const;
    /// Triggers a Field Device command and waits until its screen is shown.
    QWidget *showDeviceScreen(const char *action, const char *screen);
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
    QString m_signature;
    QStringList m_errors;
};
