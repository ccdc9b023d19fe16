// SPDX-License-Identifier: GPL-2.0-or-later
// Colour texts of the settings files: a colour number (0x00BBGGRR, or 0xFF0000nn for a system
// colour) written as its name where it has one ("clBlack", "clGreen" ...), else as "$" and
// eight hexadecimal digits ("$00FF8000"). Reading takes both forms, and a plain decimal number.
#pragma once

#include <QString>

namespace ColorText {

QString toText(int colorNumber);
/// False (and `colorNumber` untouched) for a text that is neither a colour name nor a number.
bool fromText(const QString &text, int &colorNumber);

} // namespace ColorText
