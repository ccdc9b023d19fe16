// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/core/StepResponseMetrics.h"

#include "foundation/TqnSignature.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
using P = TSignaturePoint;
// Marks a figure that cannot be measured. number() prints it as an empty cell.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Sample
{
    double t, cmd, pos;
};

// Copies time, command and position of each point, in file order.
QList<Sample> samplesOf(const TqnSignature &signature)
{
    QList<Sample> out;
    for (const TSignaturePoint &p : signature.Points())
        out.append({p.Values[P::Time], p.Values[P::Cmd], p.Values[P::Pos]});
    return out;
}

/// Time of the first crossing of `level` of the normalised response in [begin, end), from t0.
double firstCrossing(const QList<Sample> &s, int begin, int end, double y0, double span, double level, double t0)
{
    // prevR is not read on the first sample: a crossing there returns the sample's own time
    // directly. For example, prevR 0.5 at t = 1 and r 0.8 at t = 2 with level 0.632 give f = 0.44,
    // so the crossing is at 1.44 minus t0. The result is NaN if the level is never reached.
    double prevR = 0;
    double prevT = t0;
    for (int i = begin; i < end; ++i) {
        const double r = (s[i].pos - y0) / span;
        if (r >= level) {
            // The check r == prevR avoids dividing by zero.
            if (i == begin || r == prevR)
                return s[i].t - t0;
            const double f = (level - prevR) / (r - prevR);
            return prevT + f * (s[i].t - prevT) - t0;
        }
        prevR = r;
        prevT = s[i].t;
    }
    return kNaN;
}

QString number(double v)
{
    if (std::isnan(v))
        return QString();
    // Six significant digits. QString::number does not use the user's locale.
    return QString::number(v, 'g', 6);
}

/// Position at command `c` on a curve (samples in order of command), linear between samples: the
/// first pair of neighbours that encloses `c`, found by bisection.
double positionAt(const QList<QPair<double, double>> &curve, double c)
{
    // Outside the curve's command range there is no value. The caller skips the NaN this returns.
    if (curve.size() < 2 || c < curve.first().first || c > curve.last().first)
        return kNaN;
    // the first sample at or beyond c; the pair that ends there encloses c
    auto it = std::lower_bound(curve.cbegin(), curve.cend(), c, [](const auto &p, double v) { return p.first < v; });
    qsizetype i = it - curve.cbegin();
    // When c equals the first command, lower_bound returns 0, so the first pair is used.
    if (i == 0)
        i = 1;
    const auto &a = curve[i - 1];
    const auto &b = curve[i];
    // Two samples at the same command take the later position rather than divide by zero.
    if (b.first == a.first)
        return b.second;
    return a.second + (c - a.first) / (b.first - a.first) * (b.second - a.second);
}

/// Least-squares slope of position over time of the samples [begin, end).
double slope(const QList<Sample> &s, int begin, int end)
{
    // Two passes, centred on the means. The slope is 0 for fewer than two samples or when all
    // times are equal.
    const int n = end - begin;
    if (n < 2)
        return 0;
    double st = 0, sy = 0;
    for (int i = begin; i < end; ++i) {
        st += s[i].t;
        sy += s[i].pos;
    }
    const double mt = st / n, my = sy / n;
    double stt = 0, sty = 0;
    for (int i = begin; i < end; ++i) {
        stt += (s[i].t - mt) * (s[i].t - mt);
        sty += (s[i].t - mt) * (s[i].pos - my);
    }
    return stt > 0 ? sty / stt : 0;
}

RampMetrics rampOf(const QList<Sample> &s);
} // namespace

QList<StepMetrics> StepResponseMetrics::steps(const TqnSignature &signature)
{
    const QList<Sample> s = samplesOf(signature);
    QList<int> starts;
    // A step starts at i >= 1, so the sample before it always exists for y0 and fromCommand.
    for (int i = 1; i < s.size(); ++i)
        if (std::fabs(s[i].cmd - s[i - 1].cmd) > kStepThreshold)
            starts.append(i);
    QList<StepMetrics> out;
    for (int k = 0; k < starts.size(); ++k) {
        const int begin = starts[k];
        const int end = k + 1 < starts.size() ? starts[k + 1] : static_cast<int>(s.size());
        StepMetrics m;
        m.step = k + 1;
        m.startTime = s[begin].t;
        m.fromCommand = s[begin - 1].cmd;
        m.toCommand = s[begin].cmd;
        m.size = m.toCommand - m.fromCommand;
        const double y0 = s[begin - 1].pos;
        // The start of the step's last tenth. For example, a step from t = 10 to a last sample at
        // t = 20 gives 19.
        const double tail = s[end - 1].t - (s[end - 1].t - m.startTime) / 10.0;
        double sum = 0;
        int n = 0;
        double lowest = s[end - 1].pos, highest = lowest;
        // Walks back from the last sample while fewer than kTailSamples are taken or the sample is
        // still in the last tenth, never past begin. Since begin < end, n is at least 1 and yf is
        // defined.
        for (int i = end - 1; i >= begin && (n < kTailSamples || s[i].t >= tail); --i, ++n) {
            sum += s[i].pos;
            lowest = std::min(lowest, s[i].pos);
            highest = std::max(highest, s[i].pos);
        }
        const double yf = sum / n;
        const double span = yf - y0;
        // No net movement: the time figures are NaN. settled keeps its default true, so the table
        // shows empty cells rather than "not settled".
        if (std::fabs(span) < 1e-9) {
            m.deadTime = m.t63 = m.t86 = m.overshoot = m.settlingTime = kNaN;
            out.append(m);
            continue;
        }
        const int tailBegin = end - n;
        // The tail's fitted slope times its duration gives the position change it still makes.
        const double drift = slope(s, tailBegin, end) * (s[end - 1].t - s[tailBegin].t);
        m.deadTime = firstCrossing(s, begin, end, y0, span, kDeadTimeFraction, m.startTime);
        m.t63 = firstCrossing(s, begin, end, y0, span, kT63Fraction, m.startTime);
        m.t86 = firstCrossing(s, begin, end, y0, span, kT86Fraction, m.startTime);
        // The last sample outside the band; the response enters the band between it and the next.
        int last = -1;
        for (int i = begin; i < end; ++i)
            if (std::fabs((s[i].pos - y0) / span - 1.0) > kSettlingBand)
                last = i;
        // For example, with a span of 10, the band is 0.2: the last sample must be inside it, the
        // tail must spread at most 0.2, and the tail must drift at most 0.025. last < end - 1 also
        // guarantees that last + 1 exists below.
        m.settled = last < end - 1 && highest - lowest <= kSettlingBand * std::fabs(span)
                    && std::fabs(drift) <= kSettledDrift * std::fabs(span);
        if (!m.settled) {
            // the final value is not reached yet: no overshoot beyond it, no settling
            m.overshoot = m.settlingTime = kNaN;
            out.append(m);
            continue;
        }
        // Starting at 1 keeps the overshoot from going negative. Normalising by the signed span
        // handles falling steps too. For example, y0 20, yf 30 and a highest position of 31 give
        // peak 1.1, which is 10 %.
        double peak = 1.0;
        for (int i = begin; i < end; ++i)
            peak = std::max(peak, (s[i].pos - y0) / span);
        m.overshoot = (peak - 1.0) * 100.0;
        if (last < 0) {
            // The response never left the band after the step.
            m.settlingTime = 0;
        } else {
            const double r0 = (s[last].pos - y0) / span - 1.0;
            const double r1 = (s[last + 1].pos - y0) / span - 1.0;
            // Interpolates to the band edge on the side where the last outside sample lay. For
            // example, r0 0.05 and r1 0.01 with edge 0.02 give f = 0.75.
            const double edge = r0 > 0 ? kSettlingBand : -kSettlingBand;
            const double f = r1 == r0 ? 1.0 : (edge - r0) / (r1 - r0);
            m.settlingTime = s[last].t + f * (s[last + 1].t - s[last].t) - m.startTime;
        }
        out.append(m);
    }
    return out;
}

RampMetrics StepResponseMetrics::ramp(const TqnSignature &signature) { return rampOf(samplesOf(signature)); }

int StepResponseMetrics::rampDirection(const TqnSignature &signature)
{
    // Fewer than two points give no direction.
    if (signature.Count() < 2)
        return 0;
    const double change = signature.Points().back().Values[P::Cmd] - signature.Points().front().Values[P::Cmd];
    // The command must move by more than kStepThreshold. For example, 20 to 20.4 gives 0, and 20
    // to 21 gives +1.
    return change > kStepThreshold ? 1 : change < -kStepThreshold ? -1 : 0;
}

RampMetrics StepResponseMetrics::rampPair(const TqnSignature &first, const TqnSignature &second)
{
    const int a = rampDirection(first);
    const int b = rampDirection(second);
    // Not a pair: NaN hysteresis, no dead bands, no curves.
    if (a == 0 || b != -a || first.Tag() != second.Tag())
        return RampMetrics{{}, kNaN, false, false};
    // the rising run, then the falling one: the command reverses where they meet
    const QList<Sample> rising = samplesOf(a > 0 ? first : second);
    const QList<Sample> falling = samplesOf(a > 0 ? second : first);
    // Joining the runs puts a single reversal at their seam, which rampOf then measures.
    return rampOf(rising + falling);
}

namespace {
RampMetrics rampOf(const QList<Sample> &s)
{
    RampMetrics m;
    QList<QPair<double, double>> opening, closing;
    int direction = 0; // +1 rising, -1 falling
    for (int i = 1; i < s.size(); ++i) {
        const double dc = s[i].cmd - s[i - 1].cmd;
        // Flat samples are skipped and keep the previous direction, so a pause is not a reversal.
        const int now = dc > 0 ? 1 : dc < 0 ? -1 : 0;
        if (now == 0)
            continue;
        if (direction != 0 && now != direction) {
            // Reversal at sample i - 1: the command travel until the position follows.
            const double c0 = s[i - 1].cmd;
            const double y0 = s[i - 1].pos;
            double band = kNaN;
            // Scans forward for the first position movement of kDeadBandThreshold in the new
            // direction. The band is the command travel from the reversal point up to that sample.
            for (int j = i; j < s.size(); ++j) {
                const double moved = (s[j].pos - y0) * now;
                if (moved >= StepResponseMetrics::kDeadBandThreshold) {
                    band = std::fabs(s[j].cmd - c0);
                    break;
                }
                // The command turns back before the position follows, so the band stays NaN.
                if ((s[j].cmd - s[j - 1].cmd) * now < 0)
                    break; // reversed again before the position followed
            }
            m.deadBands.append(band);
        }
        direction = now;
        auto &curve = now > 0 ? opening : closing;
        curve.append({s[i - 1].cmd, s[i - 1].pos});
        // Both end samples of each moving segment go to the curve of its direction. Samples shared
        // by neighbouring segments appear twice.
        curve.append({s[i].cmd, s[i].pos});
    }
    auto byCommand = [](QList<QPair<double, double>> &curve) {
        // A stable sort keeps file order among equal commands.
        std::stable_sort(curve.begin(), curve.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    };
    byCommand(opening);
    byCommand(closing);
    m.hasOpening = opening.size() > 1;
    m.hasClosing = closing.size() > 1;
    m.hysteresis = kNaN;
    if (m.hasOpening && m.hasClosing) {
        // The common command range. When the two curves do not overlap, hysteresis stays NaN.
        const double lo = std::max(opening.first().first, closing.first().first);
        const double hi = std::min(opening.last().first, closing.last().first);
        if (lo <= hi) {
            double worst = 0;
            QList<double> commands;
            // The comparison runs at every sample command of either curve inside the common range,
            // and keeps the largest absolute position difference.
            for (const auto *curve : {&opening, &closing})
                for (const auto &p : *curve)
                    if (p.first >= lo && p.first <= hi)
                        commands.append(p.first);
            for (double c : commands) {
                const double d = std::fabs(positionAt(opening, c) - positionAt(closing, c));
                if (!std::isnan(d))
                    worst = std::max(worst, d);
            }
            // Stays 0 when every difference was NaN.
            m.hysteresis = worst;
        }
    }
    return m;
}
} // namespace

QStringList StepResponseMetrics::stepHeading()
{
    // Ten columns, in the order stepRow writes them.
    return {QStringLiteral("Step"), QStringLiteral("Start (s)"), QStringLiteral("From (%)"),
            QStringLiteral("To (%)"), QStringLiteral("Size (%)"), QStringLiteral("Dead time (s)"),
            QStringLiteral("T63 (s)"), QStringLiteral("T86 (s)"), QStringLiteral("Overshoot (%)"),
            QStringLiteral("Settling (s)")};
}

QStringList StepResponseMetrics::stepRow(const StepMetrics &m)
{
    // a response that moved but has not settled: say so rather than leave the figures empty
    const bool unsettled = !m.settled && !std::isnan(m.t63);
    const QString overshoot = unsettled ? notSettled() : number(m.overshoot);
    const QString settling = unsettled ? notSettled() : number(m.settlingTime);
    return {QString::number(m.step), number(m.startTime), number(m.fromCommand), number(m.toCommand),
            number(m.size), number(m.deadTime), number(m.t63), number(m.t86), overshoot, settling};
}

QString StepResponseMetrics::notSettled() { return QStringLiteral("not settled"); }

QList<QStringList> StepResponseMetrics::rampRows(const RampMetrics &m)
{
    QList<QStringList> rows;
    // a ramp that runs one way has neither figure: no table rather than an empty one
    if (std::isnan(m.hysteresis) && m.deadBands.isEmpty())
        return rows;
    rows.append({QStringLiteral("Figure"), QStringLiteral("Value (%)")});
    rows.append({QStringLiteral("Hysteresis"), number(m.hysteresis)});
    for (int i = 0; i < m.deadBands.size(); ++i)
        rows.append({QStringLiteral("Dead band %1").arg(i + 1), number(m.deadBands[i])});
    return rows;
}

QList<QStringList> StepResponseMetrics::table(const TqnSignature &signature, const TqnSignature *partner)
{
    // Kind 1 gives the step table; any other kind gives the ramp figures.
    if (signature.TestKind() == 1) {
        QList<QStringList> rows{stepHeading()};
        for (const StepMetrics &m : steps(signature))
            rows.append(stepRow(m));
        return rows;
    }
    RampMetrics m = ramp(signature);
    // The partner is used only when this ramp has no figure and the partner is not a step test.
    // rampPair may still find no pair, which leaves no rows.
    if (std::isnan(m.hysteresis) && m.deadBands.isEmpty() && partner && partner->TestKind() != 1)
        m = rampPair(signature, *partner);
    return rampRows(m);
}
