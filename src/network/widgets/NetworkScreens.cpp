// SPDX-License-Identifier: GPL-2.0-or-later
#include "network/widgets/NetworkScreens.h"

#include "foundation/widgets/ScreenRegistry.h"
#include "network/widgets/TFormConnection.h"
#include "network/widgets/TFormNetwork.h"

namespace {
// Bits of the user rights word that allow the screens.
constexpr int kNetworkRight = 0;
constexpr int kActiveDeviceRight = 2;
} // namespace

void RegisterNetworkScreens()
{
    ScreenRegistry &r = ScreenRegistry::instance();
    r.add(QStringLiteral("FormNetwork"), QStringLiteral("Network"), kNetworkRight,
          [](QWidget *parent) { return new TFormNetwork(parent); });
    r.add(QStringLiteral("FormConnection"), QStringLiteral("Field Device"), kActiveDeviceRight,
          [](QWidget *parent) { return new TFormConnection(parent); });
}
