// SPDX-License-Identifier: GPL-2.0-or-later
// Comparison of the configuration in memory with another configuration table: the writable
// ("RW") registers whose value texts differ, compared as exact texts. Read-only registers never
// count, whatever they hold.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class TqnDeviceCfg;

struct ConfigDifference
{
    int reg = -1;
    int displayAddress = 0;
    QString description;
    QString current; ///< value text in the current table
    QString other;   ///< value text in the other table ("No Register" when it lacks the register)
};

class ConfigCompare
{
public:
    /// The differences, in the current table's row order. `perRow` (when given) is called with
    /// each row index before the row is compared.
    static QList<ConfigDifference> differences(const TqnDeviceCfg &current, const TqnDeviceCfg &other,
                                               const std::function<void(int row)> &perRow = {});
    /// Sets the value of the register a display address names ((address mod 10000) - 1) in
    /// `current`; nothing when the table does not list it.
    static void moveToCurrent(TqnDeviceCfg &current, int displayAddress, const QString &value);
};
