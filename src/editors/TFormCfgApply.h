// SPDX-License-Identifier: GPL-2.0-or-later
// The apply screen ("Apply Configuration to Device"): "Send" writes the configuration in memory
// to the connected device, one row per posted step (ApplyStep). While the screen is shown the
// main window's Apply to Device is disabled.
//
// A configuration of another model or firmware than the connected device's is sent only when
// the user agrees to the question that names both; it then sends only the registers both
// definitions share (ConfigApply::setOnlyShared). Declined, nothing is sent and the message
// line says why.
#pragma once

#include "editors/ConfigTransferScreen.h"
#include "history/HistoryEvent.h"

#include <QPointer>

#include <functional>
#include <memory>

class ConfigApply;
class QAction;

class TFormCfgApply : public ConfigTransferScreen
{
    Q_OBJECT
public:
    explicit TFormCfgApply(QWidget *parent = nullptr);
    ~TFormCfgApply() override;

    /// How "Send" asks whether to send a configuration of another model or firmware (question
    /// text; true for Yes). Tests replace it; the default is the platform's message box.
    static std::function<bool(QWidget *parent, const QString &question)> &confirm();

protected:
    bool begin(int &rows) override;
    ConfigTransferStep doStep() override;
    bool atEnd() const override;
    void finish(bool stopped) override;

private:
    std::unique_ptr<ConfigApply> m_apply;
    QList<HistoryEvent::RegisterChange> m_written; ///< for the valve history
    QPointer<QAction> m_applyAction;
};
