// SPDX-License-Identifier: GPL-2.0-or-later
// The register viewer's six slots, kept in "UserRegs.spf" in the device's folder as the keys
// Register<n>VarName (register name), Register<n>Type (type letter) and Register<n>Label
// (label and hint), n = 1 to 6.
#pragma once

#include "monitor/core/TqnMeterSettings.h"

#include <QChar>

class UserRegisterSlots
{
public:
    static const QString kFileName; ///< "UserRegs.spf"
    static constexpr int kSlots = 6;

    struct Slot
    {
        QString varName;
        QString type;
        QString label;
    };

    /// Slot 1 to 6 (empty fields for a slot the file does not hold).
    Slot slot(int n) const;
    void setSlot(int n, const Slot &slot);

    /// Which register object a type letter gets: 'I' integer, 'W' word ("W" and "P"), 'F'
    /// single; a null QChar for every other letter (no object).
    static QChar objectKind(const QString &type);

    TqnMeterSettings list;
};
