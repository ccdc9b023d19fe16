// SPDX-License-Identifier: GPL-2.0-or-later
// Logging categories of the communications library: "comms" for the transaction engine and
// "comms.frames" for hexadecimal dumps of every frame (off unless enabled by QT_LOGGING_RULES).
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcComms)
Q_DECLARE_LOGGING_CATEGORY(lcCommsFrames)
