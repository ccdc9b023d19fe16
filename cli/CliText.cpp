// SPDX-License-Identifier: GPL-2.0-or-later
#include "CliText.h"

namespace CliText {

// "a<TAB>b" becomes "a\tb"; C1 controls and the line and paragraph separators become \xHH with at
// least two hex digits, so U+0085 gives "\x85" and U+2028 gives "\x2028".
QString field(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            out += QStringLiteral("\\\\");
        else if (u == u'\t')
            out += QStringLiteral("\\t");
        else if (u == u'\r')
            out += QStringLiteral("\\r");
        else if (u == u'\n')
            out += QStringLiteral("\\n");
        else if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\x%1").arg(static_cast<uint>(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// Narrower than field: only C0 controls and DEL count, so U+0085 or U+2028 in a text give -1.
qsizetype controlCharacterAt(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x20 || u == 0x7F)
            return i;
    }
    return -1;
}

} // namespace CliText
