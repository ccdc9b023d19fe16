// SPDX-License-Identifier: GPL-2.0-or-later
#include "fluids/core/TqnAGA8.h"

#include "fluids/core/Aga8Tables.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Aga8Tables;

namespace {

constexpr int kN = kComponentCount;
constexpr int kFirstDensityTerm = 12; // n = 13: the terms n = 13..58 carry the density dependence
constexpr int kMaxDensityPower = 9;   // largest bn
constexpr int kMaxExpPower = 4;       // largest kn

// Density search limits of the reference calculation.
constexpr int kMaxBracketSteps = 200;
constexpr int kMaxBrentIterations = 150;
constexpr double kPressureTolerance = 1e-6; // |P(D) - P| < 1e-6 P
constexpr double kDensityTolerance = 1e-6;  // last step < 1e-6 D
constexpr double kMinimumStep = 1e-7;       // steps below 1e-7 D are raised to it

// Everything that depends only on the report's tables, computed once: the pair sums of the
// mixing rules and, per virial term n = 1..18 and pair, an Eij^un (KiKj)^1.5 B*nij.
struct PairData
{
    double size25[kN];         // Ki^2.5
    double energy25[kN];       // Ei^2.5
    double size5[kN][kN];      // (Kij^5 - 1)(Ki Kj)^2.5, i < j
    double energy5[kN][kN];    // (Uij^5 - 1)(Ei Ej)^2.5, i < j
    double orientation[kN][kN]; // (G*ij - 1)(Gi + Gj), i < j
    double virial[kVirialTermCount][kN][kN]; // symmetric
    int groupOfTerm[kTermCount];             // for n >= 13: index of its (bn, cn, kn) group
    int groupCount;
    int groupB[kTermCount];
    int groupC[kTermCount];
    int groupK[kTermCount];

    PairData()
    {
        double estar[kN][kN], u[kN][kN], k[kN][kN], gstar[kN][kN];
        for (int i = 0; i < kN; ++i) {
            for (int j = 0; j < kN; ++j)
                estar[i][j] = u[i][j] = k[i][j] = gstar[i][j] = 1.0;
        }
        for (int p = 0; p < kBinaryPairCount; ++p) {
            const BinaryData &d = kBinaryPairs[p];
            estar[d.i][d.j] = estar[d.j][d.i] = d.energy;
            u[d.i][d.j] = u[d.j][d.i] = d.conformal;
            k[d.i][d.j] = k[d.j][d.i] = d.size;
            gstar[d.i][d.j] = gstar[d.j][d.i] = d.orientation;
        }
        for (int i = 0; i < kN; ++i) {
            size25[i] = std::pow(kComponents[i].size, 2.5);
            energy25[i] = std::pow(kComponents[i].energy, 2.5);
        }
        for (int i = 0; i < kN; ++i) {
            const ComponentData &ci = kComponents[i];
            for (int j = 0; j < kN; ++j) {
                const ComponentData &cj = kComponents[j];
                size5[i][j] = (std::pow(k[i][j], 5) - 1.0) * size25[i] * size25[j];
                energy5[i][j] = (std::pow(u[i][j], 5) - 1.0) * energy25[i] * energy25[j];
                orientation[i][j] = (gstar[i][j] - 1.0) * (ci.orientation + cj.orientation);

                const double eij = estar[i][j] * std::sqrt(ci.energy * cj.energy);
                const double gij = gstar[i][j] * (ci.orientation + cj.orientation) / 2.0;
                const double kij15 = std::pow(ci.size * cj.size, 1.5);
                for (int n = 0; n < kVirialTermCount; ++n) {
                    const EquationConstant &e = kEquation[n];
                    double b = e.a * std::pow(eij, e.u) * kij15;
                    if (e.g)
                        b *= gij;
                    if (e.q)
                        b *= ci.quadrupole * cj.quadrupole;
                    if (e.f)
                        b *= std::sqrt(ci.highTemperature) * std::sqrt(cj.highTemperature);
                    if (e.s)
                        b *= ci.dipole * cj.dipole;
                    if (e.w)
                        b *= ci.association * cj.association;
                    virial[n][i][j] = b;
                }
            }
        }
        groupCount = 0;
        for (int n = 0; n < kTermCount; ++n) {
            groupOfTerm[n] = -1;
            if (n < kFirstDensityTerm)
                continue;
            const EquationConstant &e = kEquation[n];
            int g = 0;
            while (g < groupCount && !(groupB[g] == e.b && groupC[g] == e.c && groupK[g] == e.k))
                ++g;
            if (g == groupCount) {
                groupB[g] = e.b;
                groupC[g] = e.c;
                groupK[g] = e.k;
                ++groupCount;
            }
            groupOfTerm[n] = g;
        }
    }
};

const PairData &pairData()
{
    static const PairData data;
    return data;
}

bool sameSign(double a, double b) { return (a > 0) == (b > 0); }

} // namespace

TqnAGA8::TqnAGA8()
{
    m_fractions.fill(0.0);
    m_fractions[0] = 1.0;
    Characterize();
}

bool TqnAGA8::SetComposition(const Composition &fractions)
{
    if (!setCompositionWithoutTable(fractions))
        return false;
    BuildZTable();
    return true;
}

bool TqnAGA8::setCompositionWithoutTable(const Composition &fractions)
{
    double sum = 0;
    for (int i = 0; i < kN; ++i) {
        if (!std::isfinite(fractions[i]) || fractions[i] < 0) {
            m_lastError = QStringLiteral("The amount of %1 must be a number of 0 or more.")
                              .arg(QString::fromLatin1(kComponents[i].name));
            return false;
        }
        sum += fractions[i];
    }
    if (!(sum > 0) || !std::isfinite(sum)) {
        m_lastError = QStringLiteral("The gas composition sums to 0; at least one component must be present.");
        return false;
    }
    m_fractions = fractions;
    Characterize();
    m_lastError.clear();
    return true;
}

bool TqnAGA8::Characterize()
{
    double sum = 0;
    for (double x : m_fractions)
        sum += x;
    if (!(sum > 0) || !std::isfinite(sum)) {
        m_lastError = QStringLiteral("The gas composition sums to 0; at least one component must be present.");
        return false;
    }
    for (double &x : m_fractions)
        x /= sum;

    const PairData &pd = pairData();
    int present[kN];
    int count = 0;
    for (int i = 0; i < kN; ++i) {
        if (m_fractions[i] != 0)
            present[count++] = i;
    }

    double size25 = 0, energy25 = 0;
    m_molarMass = m_g = m_q = m_f = 0;
    for (int a = 0; a < count; ++a) {
        const int i = present[a];
        const double x = m_fractions[i];
        const ComponentData &c = kComponents[i];
        m_molarMass += x * c.molarMass;
        size25 += x * pd.size25[i];
        energy25 += x * pd.energy25[i];
        m_g += x * c.orientation;
        m_q += x * c.quadrupole;
        m_f += x * x * c.highTemperature;
    }
    double k5 = size25 * size25;
    double u5 = energy25 * energy25;
    for (int a = 0; a < count; ++a) {
        const int i = present[a];
        for (int b = a + 1; b < count; ++b) {
            const int j = present[b];
            const double xx = m_fractions[i] * m_fractions[j];
            k5 += 2.0 * xx * pd.size5[i][j];
            u5 += 2.0 * xx * pd.energy5[i][j];
            m_g += xx * pd.orientation[i][j];
        }
    }
    m_k3 = std::pow(k5, 0.6);
    m_u = std::pow(u5, 0.2);

    for (int n = 0; n < kVirialTermCount; ++n) {
        double s = 0;
        for (int a = 0; a < count; ++a) {
            const int i = present[a];
            const double xi = m_fractions[i];
            s += xi * xi * pd.virial[n][i][i];
            for (int b = a + 1; b < count; ++b) {
                const int j = present[b];
                s += 2.0 * xi * m_fractions[j] * pd.virial[n][i][j];
            }
        }
        m_virialSums[n] = s;
    }

    m_mixtureTerms.fill(0.0);
    for (int n = kFirstDensityTerm; n < kTermCount; ++n) {
        const EquationConstant &e = kEquation[n];
        double c = e.a * std::pow(m_u, e.u);
        if (e.g)
            c *= m_g;
        if (e.q)
            c *= m_q * m_q;
        if (e.f)
            c *= m_f;
        m_mixtureTerms[n] = c;
    }

    m_temperature = -1; // the temperature terms belong to the old mixture
    return true;
}

void TqnAGA8::TemperatureTerms(double T)
{
    const PairData &pd = pairData();
    m_b = 0;
    for (int n = 0; n < kVirialTermCount; ++n) {
        m_virialTerms[n] = m_virialSums[n] * std::pow(T, -kEquation[n].u);
        m_b += m_virialTerms[n];
    }
    m_linearSum = 0;
    m_groupCount = pd.groupCount;
    for (int g = 0; g < m_groupCount; ++g)
        m_groups[g] = Group{pd.groupB[g], pd.groupC[g], pd.groupK[g], 0.0};
    for (int n = 0; n < kTermCount; ++n) {
        if (n < kFirstDensityTerm) {
            m_equationTerms[n] = 0;
            continue;
        }
        const double term = m_mixtureTerms[n] * std::pow(T, -kEquation[n].u);
        m_equationTerms[n] = term;
        if (n < kVirialTermCount)
            m_linearSum += term;
        m_groups[pd.groupOfTerm[n]].coefficient += term;
    }
    m_temperature = T;
}

// Z = 1 + B D - Dr sum(n=13..18) C*n T^-un + sum(n=13..58) C*n T^-un (bn - cn kn Dr^kn) Dr^bn exp(-cn Dr^kn)
// with Dr = K^3 D. Terms sharing (bn, cn, kn) were summed by TemperatureTerms, so one evaluation
// costs the powers of Dr, four exponentials and one multiply-add per group.
double TqnAGA8::ZFromDensity(double T, double D)
{
    ensureTemperature(T);
    const double dr = m_k3 * D;
    double power[kMaxDensityPower + 1];
    power[0] = 1.0;
    for (int i = 1; i <= kMaxDensityPower; ++i)
        power[i] = power[i - 1] * dr;
    double decay[kMaxExpPower + 1];
    decay[0] = 1.0;
    for (int k = 1; k <= kMaxExpPower; ++k)
        decay[k] = std::exp(-power[k]);

    double z = 1.0 + m_b * D - dr * m_linearSum;
    for (int g = 0; g < m_groupCount; ++g) {
        const Group &grp = m_groups[g];
        if (grp.c)
            z += grp.coefficient * (grp.b - grp.c * grp.k * power[grp.k]) * power[grp.b] * decay[grp.k];
        else
            z += grp.coefficient * grp.b * power[grp.b];
    }
    return z;
}

TqnAGA8::SearchStatus TqnAGA8::Bracket(double T, double P)
{
    ensureTemperature(T);
    m_status = ssBracketed;
    const double idealVolume = kGasConstant * T / P;
    double limit = 1.0 / m_k3;
    if (T > 1.2593 * m_u)
        limit *= 20.0;

    double rho1 = 0, p1 = 0;
    double rho2 = std::fabs(m_b) < 0.167 * idealVolume ? 0.95 / (idealVolume + m_b) : 1.15 / idealVolume;
    double step = rho2 / 20.0;
    bool limitPassed = false;
    for (int it = 1;; ++it) {
        if (it > kMaxBracketSteps) {
            m_status = ssNoBracket;
            m_density = rho2;
            m_rho1 = rho1;
            m_p1 = p1;
            m_rho2 = rho2;
            m_p2 = std::numeric_limits<double>::quiet_NaN();
            return m_status;
        }
        if (!limitPassed && rho2 > limit) {
            // Past the density limit: restart once from the last point with a modest step.
            limitPassed = true;
            if (m_status == ssBracketed)
                m_status = ssDensityLimit;
            step = (1.0 / idealVolume) / 20.0 + 0.01 * (limit - rho1);
            rho2 = rho1 + step;
            continue;
        }
        const double p2 = pressureAt(T, rho2);
        if (p2 > P) {
            m_rho1 = rho1;
            m_p1 = p1;
            m_rho2 = rho2;
            m_p2 = p2;
            return m_status;
        }
        if (p2 > p1) {
            step *= 2.0;
        } else {
            // Inside the equation's two-phase loop: keep the step and go on to a denser root.
            m_status = ssPressureFell;
        }
        rho1 = rho2;
        p1 = p2;
        rho2 = rho1 + step;
    }
}

double TqnAGA8::DensityFromPressure(double T, double P)
{
    m_iterations = 0;
    if (!std::isfinite(T) || !(T > 0) || !std::isfinite(P)) {
        m_status = ssInvalidInput;
        m_density = std::numeric_limits<double>::quiet_NaN();
        return m_density;
    }
    if (P <= 0) {
        m_status = ssBracketed;
        m_density = 0;
        return m_density;
    }
    if (Bracket(T, P) == ssNoBracket)
        return m_density;

    // Brent's method on f(D) = P(T, D) - P. b is the best estimate, c the point that keeps the
    // root bracketed with b, a the previous b.
    double a = m_rho1, fa = m_p1 - P;
    double b = m_rho2, fb = m_p2 - P;
    double c = a, fc = fa;
    double d = b - a, e = d;
    double lastStep = b - a;
    for (; m_iterations < kMaxBrentIterations; ++m_iterations) {
        if (sameSign(fb, fc)) {
            c = a;
            fc = fa;
            d = e = b - a;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double minStep = kMinimumStep * std::fabs(b);
        const double half = 0.5 * (c - b);
        if ((std::fabs(fb) < kPressureTolerance * P && std::fabs(lastStep) < kDensityTolerance * std::fabs(b))
            || fb == 0 || std::fabs(half) <= minStep)
            break;

        if (std::fabs(e) >= minStep && std::fabs(fa) > std::fabs(fb)) {
            // Inverse quadratic interpolation, or the secant when only two points differ.
            const double s = fb / fa;
            double p, q;
            if (a == c) {
                p = 2.0 * half * s;
                q = 1.0 - s;
            } else {
                const double qa = fa / fc;
                const double r = fb / fc;
                p = s * (2.0 * half * qa * (qa - r) - (b - a) * (r - 1.0));
                q = (qa - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0)
                q = -q;
            else
                p = -p;
            if (2.0 * p < std::min(3.0 * half * q - std::fabs(minStep * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = half; // interpolation would leave the bracket or converge too slowly: bisect
                e = d;
            }
        } else {
            d = half;
            e = d;
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > minStep ? d : (half > 0 ? minStep : -minStep);
        lastStep = b - a;
        fb = pressureAt(T, b) - P;
    }
    m_density = b;
    return m_density;
}

void TqnAGA8::BuildZTable()
{
    for (int row = 0; row < kTableRows; ++row) {
        const double T = kelvinFromFahrenheit(tableTemperatureF(row));
        TemperatureTerms(T);
        for (int column = 0; column < kTableColumns; ++column) {
            const double psi = column == 0 ? kFirstColumnPsi : tablePressurePsi(column);
            const double D = DensityFromPressure(T, psi * kMPaPerPsi);
            m_zTable[row][column] = ZFromDensity(T, D);
        }
    }
}

double TqnAGA8::zAt(double temperatureF, double pressurePsi)
{
    const double T = kelvinFromFahrenheit(temperatureF);
    const double D = DensityFromPressure(T, pressurePsi * kMPaPerPsi);
    if (m_status == ssInvalidInput)
        return D;
    return ZFromDensity(T, D);
}

const QStringList &TqnAGA8::screenCaptions()
{
    static const QStringList captions = {
        QStringLiteral("Methane"),    QStringLiteral("Ethane"),           QStringLiteral("Propane"),
        QStringLiteral("Isobutane"),  QStringLiteral("n-Butane"),         QStringLiteral("Isopentane"),
        QStringLiteral("n-Pentane"),  QStringLiteral("n-Hexane"),         QStringLiteral("n-Heptane"),
        QStringLiteral("n-Octane"),   QStringLiteral("n-Nonane"),         QStringLiteral("n-Decane"),
        QStringLiteral("Carbon dioxide"), QStringLiteral("Nitrogen"),     QStringLiteral("Hydrogen sulfide"),
        QStringLiteral("Helium"),     QStringLiteral("Water"),            QStringLiteral("Oxygen"),
        QStringLiteral("Argon"),      QStringLiteral("Hydrogen"),         QStringLiteral("Carbon monoxide"),
    };
    return captions;
}

int TqnAGA8::standardNumberOfScreen(int screenIndex)
{
    static constexpr int kStandardNumber[kComponentCount] = {1,  4,  5,  11, 12, 13, 14, 15, 16, 17, 18,
                                                             19, 3,  2,  7,  20, 6,  10, 21, 8,  9};
    if (screenIndex < 0 || screenIndex >= kComponentCount)
        return 0;
    return kStandardNumber[screenIndex];
}

TqnAGA8::Composition TqnAGA8::compositionFromScreenPercent(const Composition &percent)
{
    Composition fractions{};
    for (int s = 0; s < kComponentCount; ++s)
        fractions[standardNumberOfScreen(s) - 1] = percent[s] * 0.01;
    return fractions;
}
