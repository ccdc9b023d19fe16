// SPDX-License-Identifier: GPL-2.0-or-later
// How far a valve's figure may rise over its baseline before it counts as degraded: a band in
// percent of the baseline value per figure. Defaults: friction (mean and max) +25 %, dead band
// +50 %, T86 +30 %; a site sets its own with the settings `HistoryBand_<figure>=<percent>`
// ("." decimals; "off" or 0 takes the figure out of the ranking).
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class TqnPellorin;

class HistoryAlertBands
{
public:
    static constexpr const char *kSettingPrefix = "HistoryBand_";

    /// The default bands.
    HistoryAlertBands();

    /// The defaults overridden by the settings of `context`; a value that is not a number
    /// above 0 (or "off") keeps the default and is named in `errors`.
    static HistoryAlertBands fromContext(const TqnPellorin &context, QStringList *errors = nullptr);

    /// The band of `figure` in percent over the baseline; nullopt when the figure has none.
    std::optional<double> band(const QString &figure) const;
    /// Sets the band (a value <= 0 removes it).
    void setBand(const QString &figure, double percent);
    /// Parses a setting value into `percent`; "off" gives 0. False for anything else.
    static bool parse(const QString &text, double &percent);

    /// The figures the fleet table and the trends show, in their column order.
    static const QStringList &figures();

private:
    QMap<QString, double> m_bands;
};
