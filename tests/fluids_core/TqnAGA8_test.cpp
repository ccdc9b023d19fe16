// SPDX-License-Identifier: GPL-2.0-or-later
#include "fluids/core/Aga8Tables.h"
#include "fluids/core/TqnAGA8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr double R = TqnAGA8::kGasConstant;

// Test example of the NIST AGA8 reference code (usnistgov/AGA8, Detail_test_01.cpp and the
// TEST_DETAIL block of Detail.cpp), converted to the report's component order.
const TqnAGA8::Composition kReferenceMixture = {0.77824, 0.02,   0.06,    0.08,    0.03,    0.0001, 0.0025,
                                                0.004,   0.002,  0.005,   0.0015,  0.003,   0.0005, 0.00165,
                                                0.00215, 0.00088, 0.00024, 0.00015, 0.00009, 0.007, 0.001};
constexpr double kReferenceT = 400.0;                      // K
constexpr double kReferenceP = 50.0;                       // MPa (50000 kPa)
constexpr double kReferenceDensity = 12.80792403648801;    // mol/l = kmol/m3
constexpr double kReferenceZ = 1.173801364147326;
constexpr double kReferenceMolarMass = 20.54333051;

// "Gulf Coast" pipeline gas of the AGA8 report's examples, mole percent in screen order.
const TqnAGA8::Composition kGulfCoastPercent = {96.5222, 1.8186, 0.4596, 0.0977, 0.1007, 0.0473, 0.0324,
                                                0.0664,  0,      0,      0,      0,      0.5956, 0.2595,
                                                0,       0,      0,      0,      0,      0,      0};

TqnAGA8::Composition pure(int screenIndex)
{
    TqnAGA8::Composition x{};
    x[TqnAGA8::standardNumberOfScreen(screenIndex) - 1] = 1.0;
    return x;
}

double relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

} // namespace

// The equation itself, without the solver: Z at the reference density.
TEST(TqnAGA8Equation, ReproducesReferenceZAtGivenDensity)
{
    TqnAGA8 aga;
    ASSERT_TRUE(aga.setCompositionWithoutTable(kReferenceMixture));
    EXPECT_NEAR(aga.molarMass(), kReferenceMolarMass, 1e-12);
    // Only rounding separates us from the reference (summation order): 1e-13 relative.
    EXPECT_NEAR(aga.ZFromDensity(kReferenceT, kReferenceDensity), kReferenceZ, 1e-13 * kReferenceZ);
}

// The full solution from T and P. The solver stops once |P(D) - P| < 1e-6 P and the last step
// is below 1e-6 D. At this state dlnP/dlnD = D (dP/dD) / P = 12.81 * 6971.39 / 50000 = 1.786,
// so the pressure tolerance alone bounds the density error by 1e-6 / 1.786 = 5.6e-7 relative,
// and Z = P / (D R T) by dlnZ/dlnD = 0.786 times that, 4.4e-7. Brent's method is superlinear,
// so the actual errors are far smaller (about 2e-10); the test holds us to the guaranteed bound.
TEST(TqnAGA8Equation, ReproducesReferenceDensityAndZFromPressure)
{
    TqnAGA8 aga;
    ASSERT_TRUE(aga.setCompositionWithoutTable(kReferenceMixture));
    const double D = aga.DensityFromPressure(kReferenceT, kReferenceP);
    EXPECT_EQ(aga.status(), TqnAGA8::ssBracketed);
    EXPECT_LT(relative(D, kReferenceDensity), 5.6e-7);
    EXPECT_LT(relative(aga.ZFromDensity(kReferenceT, D), kReferenceZ), 4.4e-7);
    // The solution satisfies the stated pressure tolerance.
    EXPECT_LT(std::fabs(aga.ZFromDensity(kReferenceT, D) * D * R * kReferenceT - kReferenceP), 1e-6 * kReferenceP);
}

// Methane at 101.325 kPa: Z = 1 - s^2 with the summation factors s of ISO 6976:1995 (0.0490 at
// 0 degC, 0.0447 at 15 degC, 0.0436 at 20 degC), given to 4 decimals.
TEST(TqnAGA8Equation, PureMethaneAtReferenceConditions)
{
    struct Case
    {
        double kelvin;
        double z;
    };
    const Case cases[] = {{273.15, 0.9976}, {288.15, 0.9980}, {293.15, 0.9981}};
    TqnAGA8 aga;
    ASSERT_TRUE(aga.setCompositionWithoutTable(pure(0)));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kelvin);
        const double D = aga.DensityFromPressure(c.kelvin, 0.101325);
        EXPECT_NEAR(aga.ZFromDensity(c.kelvin, D), c.z, 1.5e-4);
    }
}

// Methane's second virial coefficient against published values, rounded (for example Dymond
// and Smith, "The Virial Coefficients of Pure Gases and Mixtures", 1980): about -105 cm3/mol
// at 200 K, -42 at 300 K, -16 at 400 K. The equation's own B must follow within 2 cm3/mol.
TEST(TqnAGA8Equation, MethaneSecondVirialCoefficient)
{
    struct Case
    {
        double kelvin;
        double b; // m3/kmol = l/mol
    };
    const Case cases[] = {{200.0, -0.105}, {300.0, -0.042}, {400.0, -0.016}};
    TqnAGA8 aga;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kelvin);
        aga.TemperatureTerms(c.kelvin);
        EXPECT_NEAR(aga.secondVirial(), c.b, 0.002);
        // At low pressure the solution follows Z = 1 + B P / (R T) to second order.
        const double P = 10 * TqnAGA8::kMPaPerPsi;
        const double D = aga.DensityFromPressure(c.kelvin, P);
        // (Third-virial terms make up the rest: about 1e-5 at 200 K.)
        EXPECT_NEAR(aga.ZFromDensity(c.kelvin, D), 1.0 + aga.secondVirial() * P / (R * c.kelvin), 2e-5);
    }
}

// Gases that are nearly ideal at 10 psi: Z within 1e-3 of 1.
TEST(TqnAGA8Equation, NearIdealGasesAtTenPsi)
{
    struct Case
    {
        const char *name;
        TqnAGA8::Composition fractions;
        int firstRow; // table rows from this one on
    };
    const Case cases[] = {
        {"helium", pure(15), 0},
        {"nitrogen from 0 degF", pure(13), 10},
        {"pipeline gas from 120 degF", TqnAGA8::compositionFromScreenPercent(kGulfCoastPercent), 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TqnAGA8 aga;
        ASSERT_TRUE(aga.SetComposition(c.fractions));
        for (int row = c.firstRow; row < TqnAGA8::kTableRows; ++row)
            EXPECT_NEAR(aga.zTable()[row][0], 1.0, 1e-3) << "row " << row;
    }
}

// Methane at 150 K and 3 MPa lies above its vapour pressure (about 1 MPa): the pressure falls
// on the way up from the gas-like start. The search says so and still ends on a root.
TEST(TqnAGA8Equation, TwoPhaseRegionIsReported)
{
    TqnAGA8 aga;
    const double T = 150.0, P = 3.0;
    const double D = aga.DensityFromPressure(T, P);
    EXPECT_EQ(aga.status(), TqnAGA8::ssPressureFell);
    EXPECT_LT(std::fabs(aga.ZFromDensity(T, D) * D * R * T - P), 1e-6 * P);
    EXPECT_LE(aga.bracketLow().pressure, P);
    EXPECT_GT(aga.bracketHigh().pressure, P);

    EXPECT_NE(aga.DensityFromPressure(300.0, 3.0), 0.0);
    EXPECT_EQ(aga.status(), TqnAGA8::ssBracketed); // a plain gas state
}

TEST(TqnAGA8Equation, InvalidStatesGiveNoDensity)
{
    TqnAGA8 aga;
    EXPECT_EQ(aga.DensityFromPressure(300.0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(aga.zAt(60.0, 0.0), 1.0);
    EXPECT_TRUE(std::isnan(aga.DensityFromPressure(0.0, 1.0)));
    EXPECT_EQ(aga.status(), TqnAGA8::ssInvalidInput);
    EXPECT_TRUE(std::isnan(aga.DensityFromPressure(300.0, std::nan(""))));
}

class TqnAGA8Table : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(aga.SetComposition(TqnAGA8::compositionFromScreenPercent(kGulfCoastPercent))); }
    TqnAGA8 aga;
};

// Row r is -200 + 20 r degF, column c is 250 c psi, except column 0 at 10 psi.
TEST_F(TqnAGA8Table, RowsAreTemperaturesColumnsArePressures)
{
    TqnAGA8 single;
    ASSERT_TRUE(single.setCompositionWithoutTable(TqnAGA8::compositionFromScreenPercent(kGulfCoastPercent)));
    const TqnAGA8::ZTable table = aga.zTable();
    for (int row : {0, 1, 13, 24, 48}) {
        for (int column : {1, 2, 7, 20}) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            EXPECT_DOUBLE_EQ(table[row][column], single.zAt(-200.0 + 20.0 * row, 250.0 * column));
        }
        EXPECT_DOUBLE_EQ(table[row][0], single.zAt(-200.0 + 20.0 * row, 10.0));
        EXPECT_NE(table[row][0], 1.0); // not at 0 psi, where Z is exactly 1
    }
    // The temperature and pressure axes are not swapped: Z falls with pressure at 60 degF and
    // rises with temperature at 1000 psi.
    EXPECT_LT(table[13][4], table[13][0]);
    EXPECT_LT(table[13][4], table[20][4]);
}

// Every entry of a pipeline gas is a converged, physical solution.
TEST_F(TqnAGA8Table, EveryEntryIsAConvergedSolution)
{
    for (int row = 0; row < TqnAGA8::kTableRows; ++row) {
        const double T = TqnAGA8::kelvinFromFahrenheit(TqnAGA8::tableTemperatureF(row));
        for (int column = 0; column < TqnAGA8::kTableColumns; ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            const double P = (column == 0 ? 10.0 : TqnAGA8::tablePressurePsi(column)) * TqnAGA8::kMPaPerPsi;
            const double D = aga.DensityFromPressure(T, P);
            ASSERT_NE(aga.status(), TqnAGA8::ssNoBracket);
            const double z = aga.zTable()[row][column];
            ASSERT_TRUE(std::isfinite(z));
            EXPECT_GT(z, 0.0);
            EXPECT_DOUBLE_EQ(z, aga.ZFromDensity(T, D));
            // Converged on the pressure, or (steep liquid-like states) the density is pinned down
            // to the minimum step of 1e-7 D.
            const double h = 1e-6 * D;
            const double slope = (aga.ZFromDensity(T, D + h) * (D + h) - aga.ZFromDensity(T, D - h) * (D - h)) * R * T / (2 * h);
            EXPECT_LT(std::fabs(z * D * R * T - P), std::max(1e-6 * P, std::fabs(slope) * 2e-7 * D));
        }
    }
}

TEST_F(TqnAGA8Table, PercentAndFractionsGiveTheSameTable)
{
    TqnAGA8::Composition fractions = TqnAGA8::compositionFromScreenPercent(kGulfCoastPercent);
    for (double &x : fractions)
        x /= 100.0; // fractions of 1, where the fixture gave the mixture x 100
    TqnAGA8 other;
    ASSERT_TRUE(other.SetComposition(fractions));
    for (int row = 0; row < TqnAGA8::kTableRows; ++row) {
        for (int column = 0; column < TqnAGA8::kTableColumns; ++column)
            EXPECT_NEAR(other.zTable()[row][column], aga.zTable()[row][column], 1e-12) << row << "," << column;
    }
}

TEST_F(TqnAGA8Table, RefusedCompositionKeepsThePreviousTable)
{
    const TqnAGA8::ZTable before = aga.zTable();
    const TqnAGA8::Composition beforeFractions = aga.fractions();
    struct Case
    {
        const char *name;
        TqnAGA8::Composition fractions;
    };
    TqnAGA8::Composition negative = pure(0);
    negative[3] = -0.1;
    TqnAGA8::Composition notANumber = pure(0);
    notANumber[5] = std::nan("");
    const Case cases[] = {{"sum 0", TqnAGA8::Composition{}}, {"negative", negative}, {"NaN", notANumber}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(aga.SetComposition(c.fractions));
        EXPECT_FALSE(aga.lastError().isEmpty());
        EXPECT_EQ(aga.zTable(), before);
        EXPECT_EQ(aga.fractions(), beforeFractions);
    }
    EXPECT_FALSE(aga.SetComposition(TqnAGA8::Composition{}));
    EXPECT_TRUE(aga.lastError().contains(QStringLiteral("sums to 0")));
}

// The screen order maps onto the report's numbering: a permutation, and the caption of each
// screen index names the same component as the report's table at the mapped number.
TEST(TqnAGA8Components, ScreenOrderMapsOntoTheReportNumbering)
{
    const QStringList &captions = TqnAGA8::screenCaptions();
    ASSERT_EQ(captions.size(), TqnAGA8::kComponentCount);
    EXPECT_EQ(captions.first(), QStringLiteral("Methane"));
    EXPECT_EQ(captions.last(), QStringLiteral("Carbon monoxide"));
    std::set<int> numbers;
    for (int s = 0; s < TqnAGA8::kComponentCount; ++s) {
        const int n = TqnAGA8::standardNumberOfScreen(s);
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 21);
        numbers.insert(n);
        EXPECT_EQ(captions[s], QString::fromLatin1(Aga8Tables::kComponents[n - 1].name)) << "screen index " << s;
    }
    EXPECT_EQ(numbers.size(), 21u);
    EXPECT_EQ(TqnAGA8::standardNumberOfScreen(-1), 0);
    EXPECT_EQ(TqnAGA8::standardNumberOfScreen(21), 0);

    TqnAGA8::Composition percent{};
    percent[12] = 50; // "Carbon dioxide"
    percent[19] = 25; // "Hydrogen"
    const TqnAGA8::Composition x = TqnAGA8::compositionFromScreenPercent(percent);
    EXPECT_DOUBLE_EQ(x[2], 0.5);  // report number 3
    EXPECT_DOUBLE_EQ(x[7], 0.25); // report number 8
}

// Pairs in which both components come after hydrogen (report numbers above 8) interact ideally.
TEST(TqnAGA8Components, HeavyPairsHaveUnitInteraction)
{
    for (int p = 0; p < Aga8Tables::kBinaryPairCount; ++p) {
        const Aga8Tables::BinaryData &d = Aga8Tables::kBinaryPairs[p];
        EXPECT_LT(d.i, d.j);
        EXPECT_LE(d.i, 7) << "pair " << d.i + 1 << "," << d.j + 1;
    }
}
