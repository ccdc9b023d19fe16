// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/TFormDownloadConfig.h"

#include "device/ConfigRetrieval.h"
#include "device/ConfigStore.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "editors/HostWindow.h"
#include "foundation/Globals.h"
#include "foundation/SystemEvents.h"
#include "foundation/TqnPellorin.h"
#include "history/HistoryRecorder.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/HelpContext.h"

#include <QHideEvent>
#include <QPushButton>
#include <QTimer>

namespace {
/// The setting that switches fast retrieval on ("1") in the settings file.
const QString kFastRetrievalKey = QStringLiteral("FastRetrieval");
} // namespace

TFormDownloadConfig::TFormDownloadConfig(QWidget *parent)
    : ConfigTransferScreen(QStringLiteral("Download Configuration"), QStringLiteral("Retrieve"),
                           SystemEvent::RegisterUpdate, parent)
{
    // The base screen gets the title, the button caption and SystemEvent::RegisterUpdate as the
    // message number of each posted step; "Retrieve" starts a new run with the same status text as
    // the automatic first run.
    setObjectName(QStringLiteral("FormDownloadConfig"));
    HelpContext::set(this, HelpTopics::kDownloadConfiguration);
    connect(m_start, &QPushButton::clicked, this, [this] { start(QStringLiteral("Retrieving ...")); });
}

TFormDownloadConfig::~TFormDownloadConfig() = default;

void TFormDownloadConfig::hideEvent(QHideEvent *event)
{
    // Qt marks a hide as spontaneous when it comes from the window system, such as minimising the
    // main window, so only a hide done by the program stops the kernel queue.
    ConfigTransferScreen::hideEvent(event);
    // The screen leaves the work area (the main window hides it at once and frees it later):
    // the kernel queue stops now, before the next screen may start it again.
    if (!event->spontaneous() && Kernal)
        Kernal->StopQueue();
}

void TFormDownloadConfig::showEvent(QShowEvent *event)
{
    ConfigTransferScreen::showEvent(event);
    // showEvent runs again each time the screen is shown, but only the first show starts a
    // retrieval by itself; later runs need "Retrieve".
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // the retrieval starts once the screen is on view
    QTimer::singleShot(0, this, [this] { start(QStringLiteral("Retrieving ...")); });
}

bool TFormDownloadConfig::begin(int &rows)
{
    // A device that is missing, not yet identified or has no register lines gets a message and no
    // run, and `rows` is left as the caller passed it.
    if (!DeviceCfg || !DeviceCfg->Identified || DeviceCfg->Lines.isEmpty()) {
        setMessage(QStringLiteral("No device is connected."));
        return false;
    }
    if (Kernal)
        Kernal->StopQueue();
    // Only the exact text "1" turns on fast retrieval; any other value, or no settings object,
    // gives the slower retrieval.
    const bool fast = Pellorin && Pellorin->setting(kFastRetrievalKey) == QStringLiteral("1");
    m_retrieval = std::make_unique<ConfigRetrieval>(*DeviceCfg, fast);
    // The retrieval's row count tells the base screen how many steps make up this run.
    rows = m_retrieval->rowCount();
    return true;
}

ConfigTransferStep TFormDownloadConfig::doStep() { return m_retrieval->step(); }

// Before the first begin() there is no retrieval, and the run counts as already at its end.
bool TFormDownloadConfig::atEnd() const { return !m_retrieval || m_retrieval->atEnd(); }

void TFormDownloadConfig::finish(bool stopped)
{
    endRun(QStringLiteral("Retrieval completed"));
    // A stopped run ends here after the status text: nothing is adopted, no history entry is
    // written and nothing is posted.
    if (stopped || !DeviceCfg)
        return;
    QString error;
    // When adoption fails, the reason is shown as a notice, and neither the history entry nor
    // ConfigurationRetrieved follows.
    if (!ConfigStore::adoptRetrieved(*DeviceCfg, &error)) {
        notice(error, true);
        return;
    }
    // The history entry names DeviceCfg->TableFile as adoptRetrieved() left it, so it records the
    // file just adopted.
    HistoryRecorder::postFile(QString::fromLatin1(HistoryEvent::kRetrieve), DeviceCfg->TableFile, *Pellorin, QString(), {}, HistoryRecorder::valveOf(*DeviceCfg));
    HostWindow::post(this, SystemEvent::ConfigurationRetrieved);
}
