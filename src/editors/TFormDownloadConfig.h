// SPDX-License-Identifier: GPL-2.0-or-later
// The download screen ("Download Configuration"): retrieves the whole configuration of the
// connected device into the live configuration, one row per posted step (the step uses the
// register update message number), as soon as it is shown and again on "Retrieve".
//
// A run that reaches the last row saves the live configuration as UserFolder + "Retrieved.kct",
// makes that file the configuration in memory and posts ConfigurationRetrieved to the main
// window; a stopped run keeps the previous configuration in memory and writes nothing.
// The "FastRetrieval" setting reads runs of adjacent registers in one request. The kernel queue
// is stopped when the screen leaves the work area.
#pragma once

#include "editors/ConfigTransferScreen.h"

#include <memory>

class ConfigRetrieval;

class TFormDownloadConfig : public ConfigTransferScreen
{
    Q_OBJECT
public:
    explicit TFormDownloadConfig(QWidget *parent = nullptr);
    ~TFormDownloadConfig() override;

protected:
    bool begin(int &rows) override;
    ConfigTransferStep doStep() override;
    bool atEnd() const override;
    void finish(bool stopped) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::unique_ptr<ConfigRetrieval> m_retrieval;
    bool m_shownOnce = false;
};
