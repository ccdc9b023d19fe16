// SPDX-License-Identifier: GPL-2.0-or-later
// Comparison of the configuration in memory with another configuration table: the writable
// ("RW") registers whose values differ. Values compare by the row's type
// (ConfigValueText::sameValue): floats by value in single precision, so "25.3" typed and
// "25.2999992370605" read from the device are the same; whole numbers as integers; texts as
// trimmed text. A register the other table lacks is a difference ("No Register"), which is
// never moved into the current table. Read-only registers never count, whatever they hold.
// Two stored files (the valve history's configurations, possibly of two models or firmware
// versions) compare both ways: the writable registers only the other table has, or only the
// other has as writable, are listed too.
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
    bool otherLacks = false; ///< the other table has no such register
    bool currentLacks = false; ///< the current table has no such register (both-way comparison)
    QString type; ///< the register's type code ("RWF04"), of the table that has it
};

class ConfigCompare
{
public:
    /// The differences, in the current table's row order. `perRow` (when given) is called with
    /// each row index before the row is compared.
    static QList<ConfigDifference> differences(const TqnDeviceCfg &current, const TqnDeviceCfg &other,
                                               const std::function<void(int row)> &perRow = {});
    /// Two stored tables, both ways, in register order: every register writable in either
    /// table whose values differ (by the type of the table where it is writable), with "No
    /// Register" on the side that lacks it.
    static QList<ConfigDifference> differencesBothWays(const TqnDeviceCfg &current, const TqnDeviceCfg &other);
    /// The text a screen shows for a value of type `typeCode`: a single-precision float as its
    /// shortest text in the locale's form ("25.2999992370605" is "25,3" under a decimal-comma
    /// locale), anything else as stored.
    static QString displayText(const QString &typeCode, const QString &value);
    /// Sets the value of the register a display address names ((address mod 10000) - 1) in
    /// `current`; nothing when the table does not list it, or when `value` is "No Register"
    /// (the other side lacks the register). Whether the value was moved.
    static bool moveToCurrent(TqnDeviceCfg &current, int displayAddress, const QString &value);
};
