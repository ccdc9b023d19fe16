// SPDX-License-Identifier: GPL-2.0-or-later
// Data of the AGA8 detail characterization method (AGA Report No. 8, 1994), numbered as the
// report numbers its 21 components (0-based here: 0 methane ... 20 argon). The values live in
// the generated Aga8Tables.cpp (tools/aga8_tables.py); TqnAGA8 derives everything else from them.
#pragma once

namespace Aga8Tables {

constexpr int kComponentCount = 21;
constexpr int kTermCount = 58;       ///< equation-of-state terms n = 1..58
constexpr int kVirialTermCount = 18; ///< terms n = 1..18 make up the second virial coefficient

/// Component characterization parameters.
struct ComponentData
{
    const char *name;
    double molarMass;       ///< M, kg/kmol
    double energy;          ///< Ei, K
    double size;            ///< Ki, (m3/kmol)^(1/3)
    double orientation;     ///< Gi
    double quadrupole;      ///< Qi
    double highTemperature; ///< Fi
    double dipole;          ///< Si
    double association;     ///< Wi
};

/// Binary interaction parameters of one pair i < j; pairs not listed have all four equal to 1.
struct BinaryData
{
    int i;
    int j;
    double energy;      ///< E*ij
    double conformal;   ///< Uij
    double size;        ///< Kij
    double orientation; ///< G*ij
};

/// Equation-of-state constants of term n.
struct EquationConstant
{
    double a;
    int b;
    int c;
    int k;
    double u;
    int g;
    int q;
    int f;
    int s;
    int w;
};

extern const ComponentData kComponents[kComponentCount];
extern const BinaryData kBinaryPairs[];
extern const int kBinaryPairCount;
extern const EquationConstant kEquation[kTermCount];

} // namespace Aga8Tables
