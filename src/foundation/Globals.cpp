// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/Globals.h"

TqnPellorin *Pellorin = nullptr;
TqnStringStorage *StringStorage = nullptr;
TqnNotificationLog *NotificationLog = nullptr;
