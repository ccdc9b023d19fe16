// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/ItemScreens.h"

#include "editors/items/TFormCfgLowAir.h"
#include "editors/items/TFormCfgRegisters.h"
#include "editors/items/TFormCfgVirtualRegs.h"
#include "editors/items/TFormNemorakInformation.h"
#include "editors/items/TFormValveGeometry.h"
#include "foundation/widgets/ScreenRegistry.h"

namespace {
/// Bit of the user rights word that allows the configuration screens ("Configure Nemorak").
constexpr int kConfigureRight = 3;

template <typename Screen>
void add(const QString &name, const QString &title)
{
    ScreenRegistry::instance().add(name, title, kConfigureRight, [](QWidget *parent) { return new Screen(parent); });
}
} // namespace

void RegisterItemScreens()
{
    add<TFormCfgLowAir>(QStringLiteral("FormCfgLowAir"), QStringLiteral("Low Air"));

    // device information, valve geometry, the register list and the virtual register maps
    add<TFormNemorakInformation>(QStringLiteral("FormNemorakInformation"), QStringLiteral("System Information"));
    add<TFormValveGeometry>(QStringLiteral("FormValveGeometry"), QStringLiteral("Valve Geometry"));
    add<TFormCfgRegisters>(QStringLiteral("FormCfgRegisters"), QStringLiteral("Registers"));
    add<TFormCfgVirtualRegs>(QStringLiteral("FormCfgVirtualRegs"), QStringLiteral("Virtual Registers"));
}
