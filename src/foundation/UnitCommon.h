// SPDX-License-Identifier: GPL-2.0-or-later
// Common functions shared by the configurator and the analysis program: text, number, date
// and key=value look-ups. Grid searches work on a column's cell texts here; the widget form
// that selects the row lives in foundation/widgets/GridSearch.h.
#pragma once

#include <QString>
#include <QStringList>

/// Decimal integer; any text that does not parse yields 0.
int SafeStrToInt(const QString &text);
/// Decimal number as files store it ("." or the older "," as decimal point, see ValueText),
/// else in the locale's format; any text that does not parse yields 0.
double SafeStrToFloat(const QString &text);

/// Effective area of an actuator size designation from ProgramFolder + "Actsizes.txt", loaded
/// afresh on every call. The key is the designation up to its first blank; when the table gives
/// 0 (or has no such key) the whole designation is parsed as the area. A missing file sets
/// `error` (when given) and returns 0.
float GetActuatorArea(const QString &designation, QString *error = nullptr);
/// As above with an explicit table file.
float GetActuatorAreaFrom(const QString &actsizesPath, const QString &designation,
                          QString *error = nullptr);

/// The characters after the n-th delimiter up to the next one or the end of the line; empty
/// when the line has fewer than n delimiters. Index 0 is the text before the first delimiter.
QString ExtractField(const QString &line, QChar delimiter, int index);

/// Copies the first min(length, limit + 1) characters of the text into the buffer as single
/// bytes; adds no terminator. The buffer must hold limit + 1 bytes.
void StringToBuffer(const QString &text, char *buffer, int limit);
/// The whole buffer as text, every byte included (terminators too).
QString BufferToString(const char *buffer, int size);

/// Every character outside 32..126 becomes a blank.
QString ReplaceNonPrintable(const QString &text);

/// Row index of the first cell, from `startRow` on, whose trimmed upper-cased text begins with
/// (prefix) or contains (substring) the trimmed upper-cased `text`; -1 when none.
int FindGridRow(const QStringList &cells, int startRow, const QString &text, bool prefixOnly);

/// "hh:nn:ss dd/mm/yy" -> "hh:nn:ss mm/dd/yy": the first two date fields swapped.
QString SwapDayMonth(const QString &dateTime);
/// "<first> <second>" -> first 8 characters of the second part, a blank, then the first part.
QString SwapDateTimeParts(const QString &text);
/// True when the file name has an extension.
bool HasFileExtension(const QString &fileName);

/// Index of the first line whose part before its first "=" equals `key` (letter case ignored);
/// -1 when none.
int FindKeyLine(const QStringList &lines, const QString &key);
/// The text after the first "=" of the key's line; empty when the key is absent.
QString ValueOfKey(const QStringList &lines, const QString &key);
