#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes the shipped fluid table templates (data/Templates/*.ftf) from public reference data.

Each record is 66 bytes, little-endian: int16 reserved (0), 20-byte NUL-padded name, then eleven
float32 in the order PCrit, TCrit, TRef, SG, MW, f(K)=K/1.4, AntoineA, AntoineB, AntoineC,
ViscA, ViscB. Two templates are written, one in US units (psia, degF) and one in SI units
(kPa absolute, degC); the Antoine and viscosity coefficients keep the form of their source in
both (see data/Templates/Fluid templates - sources and units.txt).

Before writing, every Antoine set is checked against the fluid's normal boiling point (the
vapour pressure there must come out at 760 mmHg within 3 %) and every viscosity pair against
one measured liquid viscosity (within a factor of 1.6); a transcription error stops the script.

Run: python3 tools/fluid_template.py  (from the repository root)
"""
import math
import struct
import sys

AIR_MW = 28.9647  # g/mol, dry air (Lemmon et al. 2000)

# name, MW g/mol, Tc K, Pc MPa, k = Cp/Cv (about 15 degC, 1 atm), liquid SG (60 degF, water = 1)
# or None for a gas (SG = MW / AIR_MW), Antoine (A, B, C) for ln P[mmHg] = A - B / (T[K] + C),
# viscosity (VISA, VISB) for log10 eta[cP] = VISA (1/T[K] - 1/VISB),
# check points: normal boiling point K, (T K, liquid viscosity cP).
FLUIDS = [
    # critical constants: NIST Chemistry WebBook (SRD 69); k: Crane TP-410 / Perry's;
    # Antoine and viscosity: Reid, Prausnitz & Sherwood, The Properties of Gases and Liquids,
    # 3rd ed. (1977), Appendix A.
    ("Water",            18.015, 647.096, 22.064,  1.33, 1.000, (18.3036, 3816.44, -46.13), (658.25, 283.16), 373.12, (293.15, 1.002)),
    ("Air",              28.9647, 132.53,  3.786,  1.40, None,  None,                        None,             None,   None),
    ("Nitrogen",         28.013, 126.19,  3.3958,  1.40, None,  (14.9542, 588.72, -6.60),   (90.30, 46.14),   77.36,  (77.36, 0.161)),
    ("Oxygen",           31.999, 154.58,  5.043,   1.40, None,  (15.4075, 734.55, -6.45),   (85.68, 51.50),   90.19,  (90.19, 0.195)),
    ("Carbon dioxide",   44.010, 304.13,  7.3773,  1.29, None,  (22.5898, 3103.39, -0.16),  (578.08, 185.24), None,   (250.0, 0.139)),
    ("Methane",          16.043, 190.56,  4.599,   1.31, None,  (15.2243, 897.84, -7.16),   (114.14, 57.60),  111.67, (111.67, 0.118)),
    ("Ethane",           30.069, 305.32,  4.872,   1.19, None,  (15.6637, 1511.42, -17.16), (156.60, 95.57),  184.57, (184.57, 0.170)),
    ("Propane",          44.096, 369.89,  4.2512,  1.13, None,  (15.7260, 1872.46, -25.16), (222.67, 133.41), 231.04, (231.04, 0.200)),
    ("n-Butane",         58.122, 425.13,  3.796,   1.09, None,  (15.6782, 2154.90, -34.42), (265.84, 160.20), 272.66, (273.15, 0.205)),
    ("Ammonia",          17.031, 405.40, 11.333,   1.31, None,  (16.9481, 2132.50, -32.98), (349.04, 169.63), 239.82, (239.82, 0.255)),
    ("Hydrogen",          2.016,  33.145, 1.2964,  1.41, None,  (13.6333, 164.90, 3.19),    (13.82, 5.39),    20.37,  (20.37, 0.0133)),
    ("Hydrogen sulfide", 34.081, 373.10,  9.000,   1.32, None,  (16.1040, 1768.69, -26.06), (342.79, 165.54), 212.85, None),
    ("Carbon monoxide",  28.010, 132.86,  3.494,   1.40, None,  (14.3686, 530.22, -13.15),  (94.06, 48.90),   81.64,  (81.64, 0.165)),
    ("Argon",            39.948, 150.687, 4.863,   1.67, None,  (15.2330, 700.51, -5.84),   (107.57, 58.76),  87.30,  (87.30, 0.260)),
    ("Ethylene",         28.053, 282.35,  5.0418,  1.24, None,  (15.5368, 1347.01, -18.15), (168.98, 93.94),  169.38, (169.38, 0.161)),
    ("Methanol",         32.042, 512.60,  8.104,   1.20, 0.796, (18.5875, 3626.55, -34.29), (555.30, 260.64), 337.85, (298.15, 0.544)),
]

# Natural gas: a mixture without one vapour pressure or liquid viscosity. Typical pipeline gas
# of gas gravity 0.60; pseudo-critical constants from Standing's correlation for natural gas
# (Tpc = 168 + 325 g - 12.5 g^2 degR, Ppc = 677 + 15 g - 37.5 g^2 psia).
NG_GRAVITY = 0.60
NG_TPC_R = 168 + 325 * NG_GRAVITY - 12.5 * NG_GRAVITY ** 2
NG_PPC_PSIA = 677 + 15 * NG_GRAVITY - 37.5 * NG_GRAVITY ** 2

PSI_PER_MPA = 145.037738
TREF_F = 60.0


def check(name, antoine, visc, tb, vpoint):
    errors = []
    if antoine and tb:
        a, b, c = antoine
        p = math.exp(a - b / (tb + c))
        if abs(p / 760.0 - 1) > 0.03:
            errors.append(f"{name}: Antoine gives {p:.1f} mmHg at its boiling point {tb} K")
    if visc and vpoint:
        va, vb = visc
        t, eta = vpoint
        calc = 10 ** (va * (1 / t - 1 / vb))
        if not (eta / 1.6 <= calc <= eta * 1.6):
            errors.append(f"{name}: viscosity pair gives {calc:.3f} cP at {t} K, measured {eta}")
    return errors


def k_to_f(t_k):
    return t_k * 9 / 5 - 459.67


def record(name, values):
    raw = name.encode("cp1252")[:20]
    return struct.pack("<h20s11f", 0, raw.ljust(20, b"\0"), *values)


def rows(si):
    out = []
    for (name, mw, tc, pc, k, sg_liquid, antoine, visc, _tb, _vp) in FLUIDS:
        sg = sg_liquid if sg_liquid is not None else mw / AIR_MW
        a, b, c = antoine if antoine else (0.0, 0.0, 0.0)
        va, vb = visc if visc else (0.0, 0.0)
        if si:
            pcrit, tcrit, tref = pc * 1000.0, tc - 273.15, (TREF_F - 32) * 5 / 9
        else:
            pcrit, tcrit, tref = pc * PSI_PER_MPA, k_to_f(tc), TREF_F
        out.append((name, [pcrit, tcrit, tref, sg, mw, k / 1.4, a, b, c, va, vb]))
    ng_mw = NG_GRAVITY * AIR_MW
    if si:
        ng = [NG_PPC_PSIA / PSI_PER_MPA * 1000.0, (NG_TPC_R * 5 / 9) - 273.15, (TREF_F - 32) * 5 / 9]
    else:
        ng = [NG_PPC_PSIA, NG_TPC_R - 459.67, TREF_F]
    out.append(("Natural gas", ng + [NG_GRAVITY, ng_mw, 1.27 / 1.4, 0, 0, 0, 0, 0]))
    return out


def main():
    errors = []
    for f in FLUIDS:
        errors += check(f[0], f[6], f[7], f[8], f[9])
    if errors:
        print("\n".join(errors), file=sys.stderr)
        return 1
    for si, path in ((False, "data/Templates/Common fluids US.ftf"), (True, "data/Templates/Common fluids SI.ftf")):
        with open(path, "wb") as fh:
            for name, values in rows(si):
                fh.write(record(name, values))
        print(f"{path}: {len(rows(si))} fluids")
    return 0


if __name__ == "__main__":
    sys.exit(main())
