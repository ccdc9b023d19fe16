// SPDX-License-Identifier: GPL-2.0-or-later
// The foundation's process-wide objects. The configurator's main window creates and frees them
// in its fixed order; the analysis program creates only the context. A null pointer means the
// object does not exist (yet); code that logs checks for it.
#pragma once

class TqnPellorin;
class TqnStringStorage;
class TqnNotificationLog;

extern TqnPellorin *Pellorin;
extern TqnStringStorage *StringStorage;
extern TqnNotificationLog *NotificationLog;
