// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/core/ColorText.h"

#include <array>

namespace {
// One named colour: its name and its colour number as an unsigned 32-bit value.
struct Named
{
    const char *name;
    unsigned number;
};

// The named colours: the sixteen basic colours, four extra ones, the two special values and the
// system colours.
constexpr std::array<Named, 45> kNames = {{
    {"clBlack", 0x000000},      {"clMaroon", 0x000080},      {"clGreen", 0x008000},
    {"clOlive", 0x008080},      {"clNavy", 0x800000},        {"clPurple", 0x800080},
    {"clTeal", 0x808000},       {"clGray", 0x808080},        {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},        {"clLime", 0x00FF00},        {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF},     {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},      {"clMoneyGreen", 0xC0DCC0},  {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},      {"clMedGray", 0xA4A0A0},     {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},  {"clScrollBar", 0xFF000000}, {"clBackground", 0xFF000001},
    {"clActiveCaption", 0xFF000002}, {"clInactiveCaption", 0xFF000003}, {"clMenu", 0xFF000004},
    {"clWindow", 0xFF000005},   {"clWindowFrame", 0xFF000006}, {"clMenuText", 0xFF000007},
    {"clWindowText", 0xFF000008}, {"clCaptionText", 0xFF000009}, {"clActiveBorder", 0xFF00000A},
    {"clInactiveBorder", 0xFF00000B}, {"clAppWorkSpace", 0xFF00000C}, {"clHighlight", 0xFF00000D},
    {"clHighlightText", 0xFF00000E}, {"clBtnFace", 0xFF00000F}, {"clBtnShadow", 0xFF000010},
    {"clGrayText", 0xFF000011}, {"clBtnText", 0xFF000012},   {"clInactiveCaptionText", 0xFF000013},
    {"clBtnHighlight", 0xFF000014}, {"cl3DDkShadow", 0xFF000015}, {"cl3DLight", 0xFF000016},
}};
} // namespace

QString ColorText::toText(int colorNumber)
{
    // The cast to unsigned lets a negative int match entries with the top bit set, such as
    // 0xFF000000 for "clScrollBar".
    const auto n = static_cast<unsigned>(colorNumber);
    // A linear search of the table, in which the first matching number wins.
    for (const Named &c : kNames) {
        if (c.number == n)
            return QString::fromLatin1(c.name);
    }
    // A number with no name becomes "$" and eight upper-case hexadecimal digits: 0x00FF8000 gives
    // "$00FF8000", and -1 gives "$FFFFFFFF".
    return QStringLiteral("$") + QStringLiteral("%1").arg(n, 8, 16, QLatin1Char('0')).toUpper();
}

bool ColorText::fromText(const QString &text, int &colorNumber)
{
    // Surrounding spaces are dropped and names match regardless of case, so " CLRED " gives
    // 0x0000FF.
    const QString t = text.trimmed();
    for (const Named &c : kNames) {
        if (t.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
            colorNumber = static_cast<int>(c.number);
            return true;
        }
    }
    bool ok = false;
    qlonglong v = 0;
    // "$" and "0x" (either case) introduce hexadecimal, and anything else is read as decimal;
    // empty or malformed text fails to parse and returns false.
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    // Both signed and unsigned 32-bit forms are accepted, so "-1" and "$FFFFFFFF" give the same
    // colour.
    if (!ok || v < -2147483648LL || v > 0xFFFFFFFFLL)
        return false;
    // The value wraps into int through unsigned: 4294967295 becomes -1.
    colorNumber = static_cast<int>(static_cast<unsigned>(v));
    return true;
}
