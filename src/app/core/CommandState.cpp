// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/CommandState.h"

#include "app/core/UserRights.h"

namespace CommandState {

bool positionerTunable(const QString &model)
{
    return model == QStringLiteral("Nemorak II") || model == QStringLiteral("Nemorak 3");
}

FeatureCommands EnableFeatureCommands(int rights, const QString &liveModel, bool liveConfigValid,
                                      bool configInMemory)
{
    using namespace UserRights;
    FeatureCommands c;
    c.fieldDevicePage = has(rights, ActiveDevice);
    c.networkPage = has(rights, Network);
    c.analysisPage = has(rights, TestPerformance);
    c.userSettings = has(rights, Users);
    c.checkHealth = has(rights, CheckHealth);
    c.monitor = has(rights, MonitorOperation);
    c.sigAnalysis = has(rights, TestPerformance);
    c.aquireData = has(rights, TestPerformance);
    c.pidTune = has(rights, TunePID);
    c.posTune = has(rights, TunePositioner) && positionerTunable(liveModel);
    c.configNemorak = has(rights, ConfigureNemorak);
    c.calibrate = has(rights, ConfigureNemorak);
    c.apply = has(rights, ConfigurationTransfer) && liveConfigValid && configInMemory;
    return c;
}

FileCommands SetFileCommandState(const FileCommands &current, FileCommandState state, int rights,
                                 bool liveConfigValid)
{
    FileCommands c = current;
    switch (state) {
    case FileCommandState::None:
        c = FileCommands{};
        break;
    case FileCommandState::Offered:
        if (UserRights::has(rights, UserRights::Files)) {
            c.open = true;
            c.newFile = true;
        }
        break;
    case FileCommandState::Open:
        c.open = c.close = c.newFile = c.print = c.save = c.compareTo = c.saveAs = true;
        c.apply = liveConfigValid && UserRights::has(rights, UserRights::ConfigurationTransfer);
        break;
    case FileCommandState::Closed:
        c.close = c.print = c.save = c.compareTo = c.saveAs = c.apply = false;
        break;
    }
    return c;
}

} // namespace CommandState
