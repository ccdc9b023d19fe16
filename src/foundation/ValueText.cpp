// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/ValueText.h"

#include "foundation/ValueFormat.h"

#include <cmath>

QString ValueText::fromDouble(double value) { return ValueFormat::general(value, kDigits); }

QString ValueText::fromSingle(float value)
{
    if (!std::isfinite(value))
        return fromDouble(static_cast<double>(value));
    // Nine significant digits always read back to the same float; fewer often do. The digits
    // found are written again in the 15-digit general format, which keeps a whole number below
    // 10^15 written out ("100", where one digit alone would give "1E+002").
    for (int digits = 1; digits <= 9; ++digits) {
        const QString shortest = ValueFormat::general(static_cast<double>(value), digits);
        double back = 0;
        if (toDouble(shortest, back) && static_cast<float>(back) == value)
            return fromDouble(back);
    }
    return fromDouble(static_cast<double>(value));
}

bool ValueText::sameSingle(const QString &a, const QString &b)
{
    double x = 0, y = 0;
    if (!toDouble(a, x) || !toDouble(b, y))
        return false;
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    return fx == fy || (std::isnan(fx) && std::isnan(fy));
}

bool ValueText::toDouble(const QString &text, double &value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Stored texts carry no thousands separators: "1,500" is the older form of 1.5, not 1500.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double v = c.toDouble(t, &ok);
    if (!ok && t.count(u',') == 1 && !t.contains(u'.'))
        v = c.toDouble(QString(t).replace(u',', u'.'), &ok);
    if (ok)
        value = v;
    return ok;
}

QString ValueText::forDisplay(const QString &text, const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    if (point == u"." && group == u",")
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'.')
            out += point;
        else if (c == u',')
            out += group;
        else
            out += c;
    }
    return out;
}
