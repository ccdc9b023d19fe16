// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/ValueText.h"

#include "foundation/ValueFormat.h"

QString ValueText::fromDouble(double value) { return ValueFormat::general(value, kDigits); }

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
