// SPDX-License-Identifier: GPL-2.0-or-later
// A main window over a temporary installation tree, with the device side replaced by a
// recording stand-in (no bytes cross it: it only keeps the state the command flow asks about),
// and the dialogs, file choices and beeps answered by the test.
#pragma once

#include "InstallTree.h"
#include "app/TFormMain.h"
#include "app/UserPrompt.h"
#include "app/core/DeviceSession.h"

#include <QAction>
#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

class RecordingSession : public DeviceSession
{
public:
    QStringList calls;
    bool live = false;
    QString model;
    QString tag;
    bool port = false;
    bool health = false;
    bool config = false;
    bool fluid = false;
    bool loadsFail = false;
    QString fileName;
    DeviceIdentity identity; // the connected device's, while `live`

    void setKernelRestPeriod(int ms) override { calls << QStringLiteral("rest %1").arg(ms); }
    void stopKernelAndWait() override { calls << QStringLiteral("stop"); }
    void startKernel() override { calls << QStringLiteral("start"); }
    bool liveConfigValid() const override { return live; }
    DeviceIdentity liveIdentity() const override { return live ? identity : DeviceIdentity(); }
    QString liveModel() const override { return model; }
    QString liveTag() const override { return tag; }
    void invalidateLiveConfig(bool clearModel) override
    {
        live = false;
        tag.clear();
        if (clearModel)
            model.clear();
        calls << QStringLiteral("invalidate");
    }
    bool portOpen() const override { return port; }
    void closePort() override
    {
        port = false;
        calls << QStringLiteral("closePort");
    }
    bool healthReaderExists() const override { return health; }
    void clearAlarmAndFreeHealthReader() override
    {
        health = false;
        calls << QStringLiteral("freeHealth");
    }
    void acknowledgeAlarm() override { calls << QStringLiteral("ack"); }
    bool configInMemory() const override { return config; }
    QString configFileName() const override { return fileName; }
    bool load(const QString &what, const QString &path, QString *error, bool &flag)
    {
        calls << what + u' ' + path;
        if (loadsFail) {
            *error = QStringLiteral("cannot load");
            return false;
        }
        flag = true;
        fileName = path;
        return true;
    }
    bool openConfiguration(const QString &path, QString *error) override { return load(QStringLiteral("open"), path, error, config); }
    bool newConfigurationFromTemplate(const QString &path, QString *error) override
    {
        return load(QStringLiteral("template"), path, error, config);
    }
    bool importOlderConfiguration(const QString &path, QString *error) override
    {
        return load(QStringLiteral("import"), path, error, config);
    }
    void freeConfigManagers() override { calls << QStringLiteral("freeManagers"); }
    void freeConfiguration() override
    {
        config = false;
        calls << QStringLiteral("freeConfig");
    }
    bool fluidTableOpen() const override { return fluid; }
    bool openFluidTable(const QString &path, QString *error) override { return load(QStringLiteral("fluid"), path, error, fluid); }
    void renameFluidTable(const QString &path) override
    {
        fileName = path;
        calls << QStringLiteral("rename ") + path;
    }
    void freeFluidTable() override
    {
        fluid = false;
        calls << QStringLiteral("freeFluid");
    }
    void freeCommandObjects() override { calls << QStringLiteral("freeCommandObjects"); }
};

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Creates and shows the main window (Security page, "FormLogin").
    void createMainWindow();
    /// Logs in through the log-in screen's widgets; true on success.
    bool logInThroughScreen(const QString &name, const QString &password);
    QAction *act(const char *name) const { return main->action(QString::fromLatin1(name)); }
    void trigger(const char *name) { act(name)->trigger(); }
    /// Marks a device as connected the way the connection screen does.
    void connectDevice(const QString &model, const QString &tag = QStringLiteral("FV-101"));
    /// The same for a device at an address with a serial number (on "COM1:").
    void connectDevice(const QString &model, const QString &tag, int address, const QString &serial);
    /// Clicks the feature bar's button of an action.
    void click(const char *actionName);

    InstallTree tree;
    QString oldCurrent;
    std::unique_ptr<TFormMain> main;
    RecordingSession *session = nullptr;
    int beeps = 0;
    QStringList prompts;
    bool answerYes = true;
    QStringList chosenFiles;                  // next answers of the file dialogs, in order
    QList<UserPrompt::FileRequest> requests;  // what the file dialogs were asked
    int saveAsFilterIndex = 1;                // the file type the user picks in Save As
};
