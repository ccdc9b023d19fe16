// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/ConfigItemList.h"

#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"

namespace {
const QString kNemorak3 = QStringLiteral("Nemorak 3");
const QString kNemorakII = QStringLiteral("Nemorak II");
} // namespace

// An identified device wins over the configuration in memory; a connected device that is not
// identified falls back to memory.
QString ConfigItemList::modelInUse()
{
    if (DeviceCfg && DeviceCfg->Identified)
        return DeviceCfg->Model;
    return ConfigInMemory ? ConfigInMemory->Model : QString();
}

// An exact, case-sensitive match with no trimming, so "Nemorak 3 " is not a large model.
bool ConfigItemList::isLargeModel(const QString &model) { return model == kNemorak3 || model == kNemorakII; }

QList<ConfigItem> ConfigItemList::standardItems(const QString &model)
{
    // `large` picks the plural analog outputs screen and FormCfgLCD; `full` adds two items, for
    // "Nemorak 3" only. That gives 19 items for "Nemorak 3" and 17 for any other model.
    const bool large = isLargeModel(model);
    const bool full = model == kNemorak3;
    QList<ConfigItem> items = {
        {QStringLiteral("Air Action"), QStringLiteral("FormCfgAirAction")},
        {QStringLiteral("Alarms"), QStringLiteral("FormCfgHealth")},
        {QStringLiteral("Analog Inputs"), QStringLiteral("FormCfgAI")},
        large ? ConfigItem{QStringLiteral("Analog Outputs"), QStringLiteral("FormCfgAOs")}
              : ConfigItem{QStringLiteral("Analog Output"), QStringLiteral("FormSingleAO")},
        {QStringLiteral("Command Loss"), QStringLiteral("FormCfgCmdLoss")},
        {QStringLiteral("Flow Totalizer"), QStringLiteral("FormCfgFlowTot")},
        {QStringLiteral("Fluid Selection"), QStringLiteral("FormFluidSelection")},
        {QStringLiteral("Local Display"), large ? QStringLiteral("FormCfgLCD") : QStringLiteral("FormCfgSP1LCD")},
        {QStringLiteral("Low Air"), QStringLiteral("FormCfgLowAir")},
        {QStringLiteral("Mode Selector"), QStringLiteral("FormModeSelector")},
        {QStringLiteral("Process Variable"), QStringLiteral("FormProcessVar")},
        {QStringLiteral("RS 485 Access"), QStringLiteral("FormRS485Access")},
        {QStringLiteral("Stroke Limits"), QStringLiteral("FormSoftLimits")},
    };
    // The optional items are appended where they fall in the caption order: Stroke Rate Limits
    // after Stroke Limits, Travel Settings after Tag Name.
    if (full)
        items.append({QStringLiteral("Stroke Rate Limits"), QStringLiteral("FormRateLimits")});
    items.append({QStringLiteral("System Clock"), QStringLiteral("FormSystemClock")});
    items.append({QStringLiteral("System Information"), QStringLiteral("FormNemorakInformation")});
    items.append({QStringLiteral("Tag Name"), QStringLiteral("FormTagName")});
    if (full)
        items.append({QStringLiteral("Travel Settings"), QStringLiteral("FormCfgTravel")});
    items.append({QStringLiteral("Units of Measure"), QStringLiteral("FormCfgUOM")});
    return items;
}

QList<ConfigItem> ConfigItemList::advancedItems(const QString &model)
{
    const QList<ConfigItem> all = {
        {QStringLiteral("AGA8"), QStringLiteral("FormAGA8")},
        {QStringLiteral("Characterization"), QStringLiteral("FormCfgChar")},
        {QStringLiteral("Discrete Output 2"), QStringLiteral("FormCfgDO2")},
        {QStringLiteral("Flow Scalers"), QStringLiteral("FormCfgFlowScalers")},
        {QStringLiteral("Integer Scaling"), QStringLiteral("FormCfgIntScalers")},
        {QStringLiteral("Position Cutoff"), QStringLiteral("FormMPC")},
        {QStringLiteral("Registers"), QStringLiteral("FormCfgRegisters")},
        {QStringLiteral("Vireola"), QStringLiteral("FormVireola")},
        {QStringLiteral("Valve Geometry"), QStringLiteral("FormValveGeometry")},
        {QStringLiteral("Virtual Registers"), QStringLiteral("FormCfgVirtualRegs")},
    };
    // "Nemorak 3" gets all ten items; the filter below keeps the order of `all`, giving six items
    // for "Nemorak II" and four for any other model.
    if (model == kNemorak3)
        return all;
    // Items are kept by caption, so a caption renamed in `all` must be renamed here too or the
    // item disappears.
    QStringList keep = {QStringLiteral("Flow Scalers"), QStringLiteral("Integer Scaling"), QStringLiteral("Registers"),
                        QStringLiteral("Valve Geometry")};
    if (model == kNemorakII)
        keep << QStringLiteral("Discrete Output 2") << QStringLiteral("Virtual Registers");
    QList<ConfigItem> items;
    for (const ConfigItem &i : all) {
        if (keep.contains(i.caption))
            items.append(i);
    }
    return items;
}
