// SPDX-License-Identifier: GPL-2.0-or-later
// Gas compressibility factor Z by the detail characterization method of AGA Report No. 8 (1994).
//
// The device corrects gas flow with Z, but does not compute it: it interpolates in a table of
// 49 temperatures (-200 to 760 degF by 20) x 21 pressures (0 to 5000 psi by 250) that we compute
// from the gas composition and download. The first column is computed at 10 psi, not at 0 psi.
//
// Units inside: T in kelvin, P in MPa, molar density D in kmol/m3, R = 0.00831451 MPa.m3/(kmol.K).
// Components are held in the report's order (0 methane, 1 nitrogen, ... 20 argon); the screen
// and the device registers use their own order, mapped by standardIndexOfScreen().
//
// The density at (T, P) is found as the report's reference calculation does: a bracketing
// search from an ideal-gas/virial estimate, then Brent's method (no derivatives needed).
#pragma once

#include <QString>
#include <QStringList>

#include <array>

class TqnAGA8
{
public:
    static constexpr int kComponentCount = 21;
    static constexpr int kTableRows = 49;    ///< temperatures -200 .. 760 degF, step 20
    static constexpr int kTableColumns = 21; ///< pressures 0 .. 5000 psi, step 250
    static constexpr double kGasConstant = 0.00831451; ///< R, MPa.m3/(kmol.K)
    static constexpr double kMPaPerPsi = 0.006894757;
    static constexpr double kFirstColumnPsi = 10.0; ///< used in place of 0 psi in column 0

    using Composition = std::array<double, kComponentCount>;
    using ZTable = std::array<std::array<double, kTableColumns>, kTableRows>;

    /// Outcome of the density search (Bracket, DensityFromPressure).
    enum SearchStatus {
        ssBracketed = 0,    ///< the root lies between the two bracketing densities
        ssPressureFell = 1, ///< bracketed, but the pressure fell on the way: the state lies inside
                            ///< the two-phase region, where the equation does not describe the fluid;
                            ///< the next root at a higher density is taken
        ssDensityLimit = 2, ///< bracketed after a trial passed the density limit
        ssNoBracket = 3,    ///< no bracket within 200 steps; the last trial density is the answer
        ssInvalidInput = 4  ///< T not above 0 K or not finite, or P not finite
    };

    /// Pure methane, characterized; the Z table is not built until SetComposition.
    TqnAGA8();

    /// Takes 21 mole fractions (report order, any positive scale: they are normalised), then
    /// characterizes the mixture and builds the Z table. Answers false, keeping the previous
    /// composition and table, when a value is negative or not finite or the values sum to 0;
    /// lastError() then says why.
    bool SetComposition(const Composition &fractions);
    /// As SetComposition, but leaves the Z table alone (for single values).
    bool setCompositionWithoutTable(const Composition &fractions);
    /// Normalises the held fractions to sum 1 and computes the mixture parameters. Answers false
    /// (and changes nothing) when they sum to 0.
    bool Characterize();
    /// Second-virial and equation terms for temperature T (K); remembers T.
    void TemperatureTerms(double T);
    /// Z at temperature T (K) and molar density D (kmol/m3).
    double ZFromDensity(double T, double D);
    /// Brackets the density root of P(T, D) = P (MPa). Answers the status and leaves the two
    /// bracketing densities and pressures in bracketLow/High(); with ssNoBracket the last trial
    /// density is density().
    SearchStatus Bracket(double T, double P);
    /// Density (kmol/m3) at T (K) and P (MPa) by Brent's method from the bracket. Converged when
    /// |P(D) - P| < 1e-6 P and the last step < 1e-6 D, or when the bracket has shrunk below the
    /// minimum step of 1e-7 D (steep liquid-like states); after 150 iterations the last density is
    /// answered. 0 for P <= 0; NaN with ssInvalidInput for an invalid T or P.
    double DensityFromPressure(double T, double P);
    /// Fills the Z table for the current composition (1029 solutions).
    void BuildZTable();

    /// Z at a temperature in degF and a pressure in psi (exactly there; 0 psi gives Z = 1).
    double zAt(double temperatureF, double pressurePsi);

    const Composition &fractions() const { return m_fractions; } ///< normalised, report order
    const ZTable &zTable() const { return m_zTable; }
    double molarMass() const { return m_molarMass; } ///< kg/kmol
    double sizeCubed() const { return m_k3; }        ///< K^3, m3/kmol
    double energyParameter() const { return m_u; }   ///< U, K
    double secondVirial() const { return m_b; }      ///< B(T) at the last temperature, m3/kmol
    SearchStatus status() const { return m_status; }
    double density() const { return m_density; } ///< last solution of the density search
    struct BracketPoint
    {
        double density;
        double pressure;
    };
    BracketPoint bracketLow() const { return {m_rho1, m_p1}; }
    BracketPoint bracketHigh() const { return {m_rho2, m_p2}; }
    int lastIterations() const { return m_iterations; } ///< Brent iterations of the last solution
    QString lastError() const { return m_lastError; }

    static double tableTemperatureF(int row) { return -200.0 + 20.0 * row; }
    static double tablePressurePsi(int column) { return 250.0 * column; }
    static double kelvinFromFahrenheit(double f) { return (f + 459.67) * 5.0 / 9.0; }

    /// Screen / register order: index 0 "Methane" ... 20 "Carbon monoxide".
    static const QStringList &screenCaptions();
    /// Report component number (1..21) of a screen index (0..20).
    static int standardNumberOfScreen(int screenIndex);
    /// Mole percent in screen order -> mole fractions in report order (each value x 0.01).
    static Composition compositionFromScreenPercent(const Composition &percent);

private:
    void ensureTemperature(double T)
    {
        if (T != m_temperature)
            TemperatureTerms(T);
    }
    double pressureAt(double T, double D) { return ZFromDensity(T, D) * D * kGasConstant * T; }

    Composition m_fractions{};

    // Mixture parameters (Characterize).
    double m_molarMass = 0;
    double m_k3 = 0; ///< K^3
    double m_u = 0;  ///< U
    double m_g = 0;
    double m_q = 0;
    double m_f = 0;
    std::array<double, 18> m_virialSums{};  ///< sum_ij xi xj an Eij^un (KiKj)^1.5 B*nij, n = 1..18
    std::array<double, 58> m_mixtureTerms{}; ///< C*n for n = 13..58 (0 below)

    // Temperature terms (TemperatureTerms).
    double m_temperature = -1; ///< last temperature used, K; -1 = none yet
    std::array<double, 18> m_virialTerms{};   ///< the 18 terms of B(T)
    std::array<double, 58> m_equationTerms{}; ///< C*n T^-un (0 for n < 13)
    double m_b = 0;                           ///< B(T)
    double m_linearSum = 0;                   ///< sum of the terms n = 13..18
    struct Group
    {
        int b;
        int c;
        int k;
        double coefficient; ///< sum of C*n T^-un over the terms with this (bn, cn, kn)
    };
    std::array<Group, 58> m_groups{};
    int m_groupCount = 0;

    // Density search.
    SearchStatus m_status = ssBracketed;
    double m_rho1 = 0, m_p1 = 0, m_rho2 = 0, m_p2 = 0;
    double m_density = 0;
    int m_iterations = 0;

    ZTable m_zTable{};
    QString m_lastError;
};
