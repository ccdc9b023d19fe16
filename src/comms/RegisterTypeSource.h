// SPDX-License-Identifier: GPL-2.0-or-later
// How the frame codec learns a register's data type code without knowing the device tables.
//
// The communications layer sits below the device model, so it cannot look into the live device
// definition itself. The device layer installs a function that answers the data type code of a
// register number (for example "RWF04": access pair, type letter, size in bytes), or nothing when
// the definition does not list the register. The six identity registers never ask: they are
// always 16-byte texts.
#pragma once

#include <QString>

#include <functional>
#include <optional>

using RegisterTypeSource = std::function<std::optional<QString>(quint16 reg)>;
