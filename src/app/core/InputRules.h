// SPDX-License-Identifier: GPL-2.0-or-later
// Characters the account boxes accept (log-in password; user name, passwords and level of the
// add/edit dialog): the digits 1 to 9 and the letters A-Z and a-z. Every other character, the
// digit 0 included, is dropped.
#pragma once

#include <QChar>
#include <QString>

namespace InputRules {
bool acceptsAccountChar(QChar c);
/// The text with every character the boxes would drop removed (for pasted text).
QString filterAccountText(const QString &text);
/// Most characters a password box takes.
constexpr int kPasswordMaxLength = 16;
} // namespace InputRules
