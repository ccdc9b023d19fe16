// SPDX-License-Identifier: GPL-2.0-or-later
// The configuration items the configuration files screen lists, each with the item screen it
// opens, trimmed for a device model:
//  - "Nemorak 3": every standard and every advanced item;
//  - "Nemorak II": no "Stroke Rate Limits" and "Travel Settings"; advanced only "Discrete
//    Output 2", "Flow Scalers", "Integer Scaling", "Registers", "Valve Geometry", "Virtual
//    Registers";
//  - any other model: as "Nemorak II" in the standard list, with "Analog Outputs" shown as
//    "Analog Output" (screen "FormSingleAO") and "Local Display" opening "FormCfgSP1LCD";
//    advanced only "Flow Scalers", "Integer Scaling", "Registers", "Valve Geometry".
#pragma once

#include <QList>
#include <QString>

struct ConfigItem
{
    QString caption; ///< the text of the list node
    QString screen;  ///< screen name of the item screen it embeds
};

class ConfigItemList
{
public:
    static QList<ConfigItem> standardItems(const QString &model);
    static QList<ConfigItem> advancedItems(const QString &model);
    /// Whether the model gets the full lists of the two large models' local display.
    static bool isLargeModel(const QString &model);
    /// The model the lists and the item screens go by: the connected device's while one is
    /// identified, else the configuration in memory's (empty when neither exists).
    static QString modelInUse();
};
