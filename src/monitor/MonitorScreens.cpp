// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/MonitorScreens.h"

#include "foundation/widgets/ScreenRegistry.h"
#include "monitor/TFormDeviceHealth.h"
#include "monitor/TFormMntrPanel.h"

namespace {
// Bits of the user rights word that allow the screens.
constexpr int kCheckHealthRight = 4;
// These are rights bit numbers passed to the registry as they are, not masks.
constexpr int kMonitorRight = 7;
} // namespace

void RegisterMonitorScreens()
{
    // Each entry is an object name, a title, a rights bit and a factory. The registry calls the
    // factory later, and the new screen is given the parent it passes.
    ScreenRegistry &r = ScreenRegistry::instance();
    r.add(QStringLiteral("FormMntrPanel"), QStringLiteral("Nemorak Operation"), kMonitorRight,
          [](QWidget *parent) { return new TFormMntrPanel(parent); });
    r.add(QStringLiteral("FormDeviceHealth"), QStringLiteral("Nemorak Health Indicators"), kCheckHealthRight,
          [](QWidget *parent) { return new TFormDeviceHealth(parent); });
}
