// SPDX-License-Identifier: GPL-2.0-or-later
#include "comms/CommsLogging.h"

Q_LOGGING_CATEGORY(lcComms, "comms", QtWarningMsg)
Q_LOGGING_CATEGORY(lcCommsFrames, "comms.frames", QtWarningMsg)
