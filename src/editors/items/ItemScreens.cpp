// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/ItemScreens.h"

#include "editors/items/TFormCfgAI.h"
#include "editors/items/TFormCfgAOs.h"
#include "editors/items/TFormCfgAirAction.h"
#include "editors/items/TFormCfgChar.h"
#include "editors/items/TFormCfgCmdLoss.h"
#include "editors/items/TFormCfgDO2.h"
#include "editors/items/TFormCfgFlowScalers.h"
#include "editors/items/TFormCfgFlowTot.h"
#include "editors/items/TFormCfgHealth.h"
#include "editors/items/TFormCfgIntScalers.h"
#include "editors/items/TFormCfgLCD.h"
#include "editors/items/TFormCfgLowAir.h"
#include "editors/items/TFormCfgSP1LCD.h"
#include "editors/items/TFormCfgTravel.h"
#include "editors/items/TFormCfgUOM.h"
#include "editors/items/TFormMPC.h"
#include "editors/items/TFormModeSelector.h"
#include "editors/items/TFormProcessVar.h"
#include "editors/items/TFormRS485Access.h"
#include "editors/items/TFormRateLimits.h"
#include "editors/items/TFormSingleAO.h"
#include "editors/items/TFormSoftLimits.h"
#include "editors/items/TFormSystemClock.h"
#include "editors/items/TFormTagName.h"
#include "editors/items/TFormVireola.h"
#include "editors/items/TFormCfgRegisters.h"
#include "editors/items/TFormCfgVirtualRegs.h"
#include "editors/items/TFormNemorakInformation.h"
#include "editors/items/TFormValveGeometry.h"
#include "foundation/widgets/ScreenRegistry.h"

namespace {
/// Bit of the user rights word that allows the configuration screens ("Configure Nemorak").
constexpr int kConfigureRight = 3;

// Each call adds one entry to the screen registry: the name, the caption, the rights bit
// `kConfigureRight` (3) that every item screen shares, and a factory. `Screen` must have a
// constructor that takes only a parent widget.
template <typename Screen>
void add(const QString &name, const QString &title)
{
    // The lambda captures nothing, so the registry can call it again and again. Each call builds a
    // new screen on the parent it is handed; the registry keeps no instance of its own.
    ScreenRegistry::instance().add(name, title, kConfigureRight, [](QWidget *parent) { return new Screen(parent); });
}
} // namespace

// Every registration goes through `add`, so all of these screens are gated by the same rights bit.
// The first string is the name the configuration files screen embeds the item by, and it must
// match exactly; the second is the caption the registry shows. A screen becomes reachable only
// after this function has run.
void RegisterItemScreens()
{
    add<TFormCfgAirAction>(QStringLiteral("FormCfgAirAction"), QStringLiteral("Air Action"));
    add<TFormCfgHealth>(QStringLiteral("FormCfgHealth"), QStringLiteral("Alarm Configuration"));
    add<TFormCfgAI>(QStringLiteral("FormCfgAI"), QStringLiteral("Analog Input"));
    add<TFormCfgAOs>(QStringLiteral("FormCfgAOs"), QStringLiteral("Analog Outputs"));
    // `FormSingleAO` and `FormCfgAOs` are separate entries with separate classes; the names differ
    // only by their prefix and the plural.
    add<TFormSingleAO>(QStringLiteral("FormSingleAO"), QStringLiteral("Analog Output"));
    add<TFormCfgCmdLoss>(QStringLiteral("FormCfgCmdLoss"), QStringLiteral("Command Loss"));
    add<TFormCfgDO2>(QStringLiteral("FormCfgDO2"), QStringLiteral("Discrete Output Two"));
    add<TFormCfgFlowScalers>(QStringLiteral("FormCfgFlowScalers"), QStringLiteral("Flow Scalers"));
    add<TFormCfgFlowTot>(QStringLiteral("FormCfgFlowTot"), QStringLiteral("Flow Totalizer"));
    add<TFormCfgIntScalers>(QStringLiteral("FormCfgIntScalers"), QStringLiteral("Integer Scalers"));
    // This entry and the next share the caption "Faceplate LCD". Only their names ("FormCfgLCD"
    // and "FormCfgSP1LCD") tell them apart, so a lookup by caption cannot choose between them.
    add<TFormCfgLCD>(QStringLiteral("FormCfgLCD"), QStringLiteral("Faceplate LCD"));
    add<TFormCfgSP1LCD>(QStringLiteral("FormCfgSP1LCD"), QStringLiteral("Faceplate LCD"));
    add<TFormCfgLowAir>(QStringLiteral("FormCfgLowAir"), QStringLiteral("Low Air"));
    add<TFormCfgTravel>(QStringLiteral("FormCfgTravel"), QStringLiteral("Travel Settings"));
    add<TFormCfgUOM>(QStringLiteral("FormCfgUOM"), QStringLiteral("Units of Measure"));
    add<TFormModeSelector>(QStringLiteral("FormModeSelector"), QStringLiteral("Mode Selector"));
    add<TFormMPC>(QStringLiteral("FormMPC"), QStringLiteral("Position Cutoff"));
    add<TFormProcessVar>(QStringLiteral("FormProcessVar"), QStringLiteral("Process Variable"));
    add<TFormRS485Access>(QStringLiteral("FormRS485Access"), QStringLiteral("RS485 Access"));
    add<TFormSoftLimits>(QStringLiteral("FormSoftLimits"), QStringLiteral("Stroke Limits"));
    add<TFormRateLimits>(QStringLiteral("FormRateLimits"), QStringLiteral("Stroke Rate Limits"));
    add<TFormSystemClock>(QStringLiteral("FormSystemClock"), QStringLiteral("System Clock"));
    add<TFormTagName>(QStringLiteral("FormTagName"), QStringLiteral("Tag Name"));
    add<TFormVireola>(QStringLiteral("FormVireola"), QStringLiteral("Vireola"));
    add<TFormCfgChar>(QStringLiteral("FormCfgChar"), QStringLiteral("Characterization"));

    // device information, valve geometry, the register list and the virtual register maps
    add<TFormNemorakInformation>(QStringLiteral("FormNemorakInformation"), QStringLiteral("System Information"));
    add<TFormValveGeometry>(QStringLiteral("FormValveGeometry"), QStringLiteral("Valve Geometry"));
    add<TFormCfgRegisters>(QStringLiteral("FormCfgRegisters"), QStringLiteral("Registers"));
    add<TFormCfgVirtualRegs>(QStringLiteral("FormCfgVirtualRegs"), QStringLiteral("Virtual Registers"));
}
