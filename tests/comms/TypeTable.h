// SPDX-License-Identifier: GPL-2.0-or-later
// Register data types for the port tests: a table of register numbers and data type codes
// ("RWF04") handed to the port as its type source; a register missing from it is refused, as a
// register missing from a definition is.
#pragma once

#include "comms/RegisterTypeSource.h"

#include <QMap>
#include <QString>

/// The type source of `types`, which must outlive the port's use of it.
inline RegisterTypeSource typeSourceOf(const QMap<quint16, QString> &types)
{
    return [&types](quint16 reg) -> std::optional<QString> {
        const auto it = types.constFind(reg);
        if (it == types.constEnd())
            return std::nullopt;
        return *it;
    };
}
