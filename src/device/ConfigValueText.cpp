// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/ConfigValueText.h"

#include "device/TqnDeviceDef.h"
#include "foundation/ValueText.h"

#include <QLocale>

#include <cmath>

QString ConfigValueText::fromFloat(double value) { return ValueText::fromSingle(static_cast<float>(value)); }

bool ConfigValueText::sameValue(const QString &typeCode, const QString &a, const QString &b)
{
    switch (TqnDeviceDef::TypeLetter(typeCode).unicode()) {
    case 'F':
        if (ValueText::sameSingle(a, b))
            return true;
        break;
    case 'I':
    case 'W':
    case 'P': {
        bool okA = false, okB = false;
        const qlonglong x = a.trimmed().toLongLong(&okA, 10);
        const qlonglong y = b.trimmed().toLongLong(&okB, 10);
        if (okA && okB)
            return x == y;
        break;
    }
    default:
        break;
    }
    return a.trimmed() == b.trimmed();
}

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
