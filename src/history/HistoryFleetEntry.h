// SPDX-License-Identifier: GPL-2.0-or-later
// What the fleet view answers: per valve its latest signature figures against its baseline
// (the first signature with figures, or the one a user marked), each figure's change in percent
// of the baseline and its alert band, and the valve's rank by the worst figure; per valve and
// figure the trend with its baseline and band. Also the filter the fleet table is read with.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <limits>
#include <optional>

struct HistoryFleetFigure
{
    QString name;
    std::optional<double> latest;
    std::optional<double> baseline;
    /// (latest - baseline) / |baseline| in percent; NaN when either is missing or the baseline is 0.
    double changePercent = std::numeric_limits<double>::quiet_NaN();
    /// The alert band in percent over the baseline; nullopt when the figure has none.
    std::optional<double> band;
    /// changePercent / band: above 1 the figure is beyond its band; NaN without a band or a change.
    double severity = std::numeric_limits<double>::quiet_NaN();
    bool beyond = false;
};

struct HistoryFleetRow
{
    qint64 valveId = 0;
    QString tag;
    QString serial;
    QString model;
    QString firmware;
    /// The latest signature (with or without figures); invalid time when the valve has none.
    QDateTime lastSignature;
    /// The latest signature with figures: the "latest figures".
    qint64 latestEventId = 0;
    QDateTime latestTime;
    qint64 baselineEventId = 0;
    QDateTime baselineTime;
    bool baselineMarked = false;
    /// In HistoryAlertBands::figures() order.
    QList<HistoryFleetFigure> figures;
    /// The figure with the largest severity; empty when none has one.
    QString worstFigure;
    double worstSeverity = std::numeric_limits<double>::quiet_NaN();
    /// Some figure is beyond its band.
    bool beyond = false;
    /// 1 = the valve that got worse the most; 0 when it cannot be compared with a baseline.
    int rank = 0;

    const HistoryFleetFigure *figure(const QString &name) const
    {
        for (const HistoryFleetFigure &f : figures)
            if (f.name == name)
                return &f;
        return nullptr;
    }
};

struct HistoryFleetFilter
{
    QString model;        ///< exact model name; empty: every model
    QString tagPattern;   ///< wildcards * and ?, case ignored; empty: every tag
    /// Only valves whose last signature is at least this many days old (or that have none).
    int minAgeDays = -1;
    /// Only valves whose last signature is at most this many days old.
    int maxAgeDays = -1;
    /// The time ages are counted from; now when invalid.
    QDateTime now;
};

struct HistoryValveTrendPoint
{
    qint64 eventId = 0;
    QDateTime time;
    double value = 0;
    double changePercent = std::numeric_limits<double>::quiet_NaN();
    bool beyond = false;
};

struct HistoryValveTrend
{
    QString figure;
    QList<HistoryValveTrendPoint> points;
    qint64 baselineEventId = 0;
    bool baselineMarked = false;
    std::optional<double> baseline;
    std::optional<double> band;
    /// baseline * (1 + band / 100): a point above it stands out.
    std::optional<double> limit;
};
