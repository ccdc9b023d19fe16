// SPDX-License-Identifier: GPL-2.0-or-later
#include "history/HistoryAlertBands.h"

#include "foundation/TqnPellorin.h"

#include <cmath>

HistoryAlertBands::HistoryAlertBands()
{
    m_bands.insert(QStringLiteral("friction_mean"), 25.0);
    m_bands.insert(QStringLiteral("friction_max"), 25.0);
    m_bands.insert(QStringLiteral("dead_band"), 50.0);
    m_bands.insert(QStringLiteral("t86"), 30.0);
}

const QStringList &HistoryAlertBands::figures()
{
    static const QStringList names{QStringLiteral("friction_mean"), QStringLiteral("friction_max"), QStringLiteral("dead_band"),
                                   QStringLiteral("dead_time"),     QStringLiteral("t63"),          QStringLiteral("t86"),
                                   QStringLiteral("overshoot")};
    return names;
}

bool HistoryAlertBands::parse(const QString &text, double &percent)
{
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("off"), Qt::CaseInsensitive) == 0) {
        percent = 0;
        return true;
    }
    bool ok = false;
    const double v = t.toDouble(&ok); // QString::toDouble reads "." decimals whatever the locale
    if (!ok || !std::isfinite(v) || v < 0)
        return false;
    percent = v;
    return true;
}

HistoryAlertBands HistoryAlertBands::fromContext(const TqnPellorin &context, QStringList *errors)
{
    HistoryAlertBands bands;
    for (const QString &figure : figures()) {
        const QString key = QString::fromLatin1(kSettingPrefix) + figure;
        const QString value = context.setting(key);
        if (value.trimmed().isEmpty())
            continue;
        double percent = 0;
        if (parse(value, percent))
            bands.setBand(figure, percent);
        else if (errors)
            errors->append(QStringLiteral("the setting %1=%2 is not a percentage; the default is used").arg(key, value));
    }
    return bands;
}

std::optional<double> HistoryAlertBands::band(const QString &figure) const
{
    const auto it = m_bands.constFind(figure);
    if (it == m_bands.constEnd())
        return std::nullopt;
    return *it;
}

void HistoryAlertBands::setBand(const QString &figure, double percent)
{
    if (percent > 0 && std::isfinite(percent))
        m_bands.insert(figure, percent);
    else
        m_bands.remove(figure);
}
