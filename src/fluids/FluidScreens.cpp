// SPDX-License-Identifier: GPL-2.0-or-later
#include "fluids/FluidScreens.h"

#include "fluids/TFormAGA8.h"
#include "fluids/TFormFluidSelection.h"
#include "fluids/TFormFluidTable.h"
#include "foundation/widgets/ScreenRegistry.h"

namespace {
// Bits of the user rights word that allow the screens.
constexpr int kFilesRight = 1;
// kFilesRight and kConfigureRight are bit numbers within the user rights word, not masks.
constexpr int kConfigureRight = 3;
} // namespace

void RegisterFluidScreens()
{
    // Each entry gives an object name, a caption, the rights bit it needs and a factory that
    // builds a new screen under the given parent.
    ScreenRegistry &r = ScreenRegistry::instance();
    // The table editor needs bit 1; selection and AGA8 both need bit 3.
    r.add(QStringLiteral("FormFluidTable"), QStringLiteral("Edit Fluid Table"), kFilesRight,
          [](QWidget *parent) { return new TFormFluidTable(parent); });
    r.add(QStringLiteral("FormFluidSelection"), QStringLiteral("Fluid Selection"), kConfigureRight,
          [](QWidget *parent) { return new TFormFluidSelection(parent); });
    r.add(QStringLiteral("FormAGA8"), QStringLiteral("AGA8"), kConfigureRight,
          [](QWidget *parent) { return new TFormAGA8(parent); });
}
