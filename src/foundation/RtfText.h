// SPDX-License-Identifier: GPL-2.0-or-later
// A reader of the rich-text subset the page documents use, turned into HTML for a text view:
// paragraphs (\par, \pard), line breaks (\line), bold (\b, \b0), italic (\i, \i0), font size
// in half points (\fsN), bullets (\bullet, shown as a bullet sign), tabs, the escapes \\ \{ \}
// \~ \- \_, hex characters of the Windows code page (\'hh) and Unicode characters (\uN with its
// replacement character skipped). Font, colour and style tables, information groups and every
// "\*" destination are skipped; other control words are ignored. Anything that is not a brace-
// balanced document starting with "{\rtf" is refused with a reason.
#pragma once

#include <QByteArray>
#include <QString>

namespace RtfText {

/// The document as an HTML fragment; empty with the reason in `error` when it cannot be read.
QString toHtml(const QByteArray &rtf, QString *error = nullptr);
/// The document's plain text (paragraphs separated by "\n"), for searching and tests.
QString toPlainText(const QByteArray &rtf, QString *error = nullptr);

} // namespace RtfText
