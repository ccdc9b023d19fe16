// SPDX-License-Identifier: GPL-2.0-or-later
// The working folder the analysis program runs in. The application context derives every
// folder (help, user files, settings) from the working folder, which the configurator sets to
// the program folder when it starts the analysis program. Started from anywhere else (a file
// manager, a shell), the program uses its own folder when that is an installation's program
// folder (it holds "versions.txt"), so the help, settings and user folders are found.
#pragma once

#include <QString>

namespace StartFolder {
/// True when `folder` is an installation's program folder.
bool isProgramFolder(const QString &folder);
/// `current` when it is a program folder or the executable's folder is not one; otherwise the
/// executable's folder.
QString choose(const QString &current, const QString &executableFolder);
} // namespace StartFolder
