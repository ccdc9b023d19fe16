// SPDX-License-Identifier: GPL-2.0-or-later
#include "history/HistoryFigures.h"

#include "device/TqnDeviceDef.h"
#include "diagnostics/core/AnalysisSeries.h"
#include "diagnostics/core/FrictionAnalysis.h"
#include "diagnostics/core/StepResponseMetrics.h"
#include "foundation/TqnLog.h"
#include "foundation/TqnSignature.h"

#include <algorithm>
#include <cmath>

namespace {
// Keeps only finite values, so a figure that could not be computed (NaN or infinite) is left out
// of the list instead of being stored as a non-number.
void add(QList<HistoryEvent::Figure> &out, const QString &name, double value)
{
    if (std::isfinite(value))
        out.append({name, value});
}

struct Summary
{
    // Both start as NaN, so a list with no finite value gives a mean and max that add() then
    // drops.
    double mean = NAN;
    double max = NAN;
};

Summary summarise(const QList<double> &values)
{
    Summary s;
    double sum = 0;
    int n = 0;
    // Non-finite samples are skipped for both sum and max. For example {2, NaN, 5} gives sum 7
    // over n 2, so mean 3.5 and max 5.
    for (double v : values) {
        if (!std::isfinite(v))
            continue;
        sum += v;
        ++n;
        s.max = std::isfinite(s.max) ? std::max(s.max, v) : v;
    }
    if (n > 0)
        s.mean = sum / n;
    return s;
}
} // namespace

QList<HistoryEvent::Figure> HistoryFigures::signature(const TqnSignature &signature)
{
    QList<HistoryEvent::Figure> out;
    // A TestKind of 1 is read as step tests through the step metrics. Any other kind is read as a
    // ramp.
    if (signature.TestKind() == 1) {
        const QList<StepMetrics> steps = StepResponseMetrics::steps(signature);
        QList<double> dead, t63, t86, overshoot, settling;
        for (const StepMetrics &m : steps) {
            dead << m.deadTime;
            t63 << m.t63;
            t86 << m.t86;
            overshoot << m.overshoot;
            settling << m.settlingTime;
        }
        // The step count is added even when there are no steps, because 0 is finite. The per-step
        // means are then NaN and are skipped.
        add(out, QStringLiteral("steps"), steps.size());
        add(out, QStringLiteral("dead_time"), summarise(dead).mean);
        add(out, QStringLiteral("t63"), summarise(t63).mean);
        add(out, QStringLiteral("t86"), summarise(t86).mean);
        add(out, QStringLiteral("settling_time"), summarise(settling).mean);
        // Overshoot reports the worst step (the maximum), while the timing figures report the mean
        // over all steps.
        add(out, QStringLiteral("overshoot"), summarise(overshoot).max);
    } else {
        const RampMetrics ramp = StepResponseMetrics::ramp(signature);
        add(out, QStringLiteral("hysteresis"), ramp.hysteresis);
        const Summary bands = summarise(ramp.deadBands);
        add(out, QStringLiteral("dead_band"), bands.mean);
        add(out, QStringLiteral("dead_band_max"), bands.max);
        // the rising and the falling part of the ramp as the two thrust curves of the friction
        // analysis (a pair of one-way ramp files is analysed the same way on the friction screen)
        AnalysisSeries rising, falling;
        const auto &points = signature.Points();
        // Starts at 1 because each point is compared with the one before it. A point whose command
        // did not change goes into neither series. The others go to rising or falling by the sign
        // of that change, with the command as x and the thrust as y.
        for (size_t i = 1; i < points.size(); ++i) {
            const double delta = points[i].Values[TSignaturePoint::Cmd] - points[i - 1].Values[TSignaturePoint::Cmd];
            if (delta == 0)
                continue;
            (delta > 0 ? rising : falling).add(points[i].Values[TSignaturePoint::Cmd], points[i].Values[TSignaturePoint::Thrust]);
        }
        // Friction is computed only when each direction has at least two points. Otherwise both
        // friction figures are simply absent.
        if (rising.size() > 1 && falling.size() > 1) {
            AnalysisSeries friction;
            FrictionAnalysis::friction(rising, falling, 0, friction);
            QList<double> values;
            for (const QPointF &p : friction.points())
                values << p.y();
            const Summary f = summarise(values);
            add(out, QStringLiteral("friction_mean"), f.mean);
            add(out, QStringLiteral("friction_max"), f.max);
        }
    }
    const qint32 gains[] = {signature.GainBasic(), signature.GainStatic(), signature.GainError(), signature.NullOffset()};
    const char *names[] = {"GAIN_BASIC", "GAIN_STATIC", "GAIN_ERROR", "NULL_OFFSET"};
    // The four register figures are added together or not at all. If any of them is -1, none of
    // them is added.
    const bool held = std::none_of(std::begin(gains), std::end(gains), [](qint32 g) { return g == -1; });
    for (int i = 0; held && i < 4; ++i)
        add(out, QString::fromLatin1(names[i]), gains[i]);
    return out;
}

QStringList HistoryFigures::configurationRegisters()
{
    // Gives 37 names: the 2 pressures, ZERO_/MAX_/SPAN_ for each of the 9 channels (27), 3 Tpro
    // limits and 5 gains.
    QStringList names{QStringLiteral("SUPPLY_PRESS"), QStringLiteral("P_ATMOS")};
    for (const char *channel : {"dac1", "posn", "Ptop", "Pbot", "P1", "P2", "dac2", "cmd", "aux"}) {
        for (const char *prefix : {"ZERO_", "MAX_", "SPAN_"})
            names << QString::fromLatin1(prefix) + QString::fromLatin1(channel);
    }
    names << QStringLiteral("MIN_Tpro") << QStringLiteral("MAX_Tpro") << QStringLiteral("SPAN_Tpro");
    names << QStringLiteral("PROP_GAIN") << QStringLiteral("GAIN_BASIC") << QStringLiteral("GAIN_STATIC")
          << QStringLiteral("GAIN_ERROR") << QStringLiteral("NULL_OFFSET");
    return names;
}

QList<HistoryEvent::Figure> HistoryFigures::configuration(const TqnDeviceDef &table)
{
    QList<HistoryEvent::Figure> out;
    for (const QString &name : configurationRegisters()) {
        // Registers the table lacks are skipped. So are values that do not parse as a number after
        // trimming; " 12.5 " gives 12.5.
        if (!table.HasName(name))
            continue;
        bool ok = false;
        const double v = table.GetValue(table.IndexOfName(name)).trimmed().toDouble(&ok);
        if (ok)
            add(out, name, v);
    }
    return out;
}

QList<HistoryEvent::Figure> HistoryFigures::log(const TqnLog &log)
{
    // Always exactly one figure, the record count. It is not passed through add(), since a count
    // is always finite.
    return {{QStringLiteral("records"), static_cast<double>(log.Count())}};
}
