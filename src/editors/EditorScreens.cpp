// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/EditorScreens.h"

#include "editors/TFormCfgApply.h"
#include "editors/TFormCfgFiles.h"
#include "editors/TFormCompare.h"
#include "editors/TFormDownloadConfig.h"
#include "editors/items/ItemScreens.h"
#include "foundation/widgets/ScreenRegistry.h"

namespace {
// Bits of the user rights word that allow the screens.
constexpr int kConfigureRight = 3;
constexpr int kTransferRight = 5;
constexpr int kFilesRight = 1;
// the configuration files screen is reached both by Configure Nemorak and by the Files commands
constexpr int kAnyRight = -1;
} // namespace

void RegisterEditorScreens()
{
    ScreenRegistry &r = ScreenRegistry::instance();
    r.add(QStringLiteral("FormCfgFiles"), QStringLiteral("Device Configuration Manager"), kAnyRight,
          [](QWidget *parent) { return new TFormCfgFiles(parent); });
    r.add(QStringLiteral("FormDownloadConfig"), QStringLiteral("Download Configuration"), kConfigureRight,
          [](QWidget *parent) { return new TFormDownloadConfig(parent); });
    r.add(QStringLiteral("FormCfgApply"), QStringLiteral("Apply Configuration to Device"), kTransferRight,
          [](QWidget *parent) { return new TFormCfgApply(parent); });
    r.add(QStringLiteral("FormCompare"), QStringLiteral("Compare files"), kFilesRight,
          [](QWidget *parent) { return new TFormCompare(parent); });
    RegisterItemScreens();
}
