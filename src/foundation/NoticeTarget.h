// SPDX-License-Identifier: GPL-2.0-or-later
// Where a core object sends its user notices. The foundation has no widgets, so the notice is a
// callback: a screen hooks it to TqnNotifyUser (a five-second notice in its message label) and
// the command-line tool prints it. `log` asks for the notice to go to the operations log too.
// An object without a target reports nothing.
#pragma once

#include <QString>

#include <functional>

using NoticeTarget = std::function<void(const QString &message, bool log)>;
