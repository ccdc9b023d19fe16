// SPDX-License-Identifier: GPL-2.0-or-later
// Grid searches: select the first row from `startRow` on whose cell in `column` begins with
// (GridFindPrefix) or contains (GridFindSubstring) the text, letter case and outer blanks
// ignored. No match, or a start row past the end: a beep, and nothing is selected.
#pragma once

#include <QString>

class QTableWidget;

void GridFindPrefix(QTableWidget *grid, int startRow, int column, const QString &text);
void GridFindSubstring(QTableWidget *grid, int startRow, int column, const QString &text);
