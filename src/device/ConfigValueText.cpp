// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/ConfigValueText.h"

#include "foundation/ValueFormat.h"

#include <QLocale>

#include <cmath>

QString ConfigValueText::fromFloat(double value) { return ValueFormat::general(value, 15); }

double ConfigValueText::toFloat(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    bool good = false;
    double v = QLocale::c().toDouble(t, &good);
    if (!good)
        v = QLocale().toDouble(t, &good);
    if (!good || !std::isfinite(v))
        v = 0, good = false;
    if (ok)
        *ok = good;
    return v;
}

int ConfigValueText::toInt(const QString &text, bool *ok)
{
    bool good = false;
    const int v = text.trimmed().toInt(&good, 10);
    if (ok)
        *ok = good;
    return good ? v : 0;
}
