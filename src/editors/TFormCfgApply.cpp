// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/TFormCfgApply.h"

#include "device/ConfigApply.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "editors/HostWindow.h"
#include "foundation/SystemEvents.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "history/HistoryRecorder.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/HelpContext.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

std::function<bool(QWidget *, const QString &)> &TFormCfgApply::confirm()
{
    static std::function<bool(QWidget *, const QString &)> ask = [](QWidget *parent, const QString &question) {
        return QMessageBox::warning(parent, QStringLiteral("Apply Configuration to Device"), question,
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    };
    return ask;
}

TFormCfgApply::TFormCfgApply(QWidget *parent)
    : ConfigTransferScreen(QStringLiteral("Apply Configuration to Device"), QStringLiteral("Send"),
                           SystemEvent::ApplyStep, parent)
{
    setObjectName(QStringLiteral("FormCfgApply"));
    HelpContext::set(this, HelpTopics::kApplyConfiguration);
    m_applyAction = HostWindow::action(this, QStringLiteral("ActionApply"));
    if (m_applyAction)
        m_applyAction->setEnabled(false);
    m_start->setEnabled(ConfigInMemory != nullptr);
    connect(m_start, &QPushButton::clicked, this, [this] { start(QStringLiteral("Applying ...")); });
}

TFormCfgApply::~TFormCfgApply()
{
    if (m_applyAction)
        m_applyAction->setEnabled(true);
}

bool TFormCfgApply::begin(int &rows)
{
    if (!ConfigInMemory)
        return false;
    if (!DeviceCfg || !DeviceCfg->Identified) {
        setMessage(QStringLiteral("No device is connected."));
        return false;
    }
    const ConfigApply::Identity identity = ConfigApply::identityOf(*ConfigInMemory, *DeviceCfg);
    if (identity != ConfigApply::Identity::Same) {
        const QString notice = ConfigApply::identityNotice(*ConfigInMemory, *DeviceCfg);
        const QString question =
            notice + QStringLiteral("\n\nSend only the registers both definitions have with the same type?");
        if (!confirm()(this, question)) {
            setMessage(notice + QStringLiteral(" Nothing was sent."));
            return false;
        }
    }
    if (Kernal)
        Kernal->StopQueue();
    m_apply = std::make_unique<ConfigApply>(*ConfigInMemory, *DeviceCfg);
    m_apply->setOnlyShared(identity != ConfigApply::Identity::Same);
    rows = m_apply->rowCount();
    return true;
}

ConfigTransferStep TFormCfgApply::doStep()
{
    const ConfigTransferStep s = m_apply->step();
    if (s.transferred && !s.failed)
        m_written.append({s.reg, s.name, QString(), s.value, false});
    return s;
}

bool TFormCfgApply::atEnd() const { return !m_apply || m_apply->atEnd(); }

void TFormCfgApply::finish(bool)
{
    endRun(QStringLiteral("Apply completed"));
    if (!m_written.isEmpty() && Pellorin && ConfigInMemory && DeviceCfg)
        HistoryRecorder::postFile(QString::fromLatin1(HistoryEvent::kApply), ConfigInMemory->TableFile, *Pellorin, QString(), std::exchange(m_written, {}), HistoryRecorder::valveOf(*DeviceCfg));
}
