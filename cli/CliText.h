// SPDX-License-Identifier: GPL-2.0-or-later
// Text that a device (or a file from one) answers, made safe for the line- and tab-separated
// output of the commands: a tag holding a TAB or a line break must not forge a column or a line.
#pragma once

#include <QString>

namespace CliText {
/// The text with "\" written as "\\", TAB as "\t", CR as "\r", LF as "\n" and every other
/// control character as "\xHH"; printable text is unchanged.
QString field(const QString &text);
/// The first control character of a text to be written to a device, or -1 when it has none.
qsizetype controlCharacterAt(const QString &text);
} // namespace CliText
