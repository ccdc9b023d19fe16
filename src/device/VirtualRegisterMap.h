// SPDX-License-Identifier: GPL-2.0-or-later
// The device's virtual register maps: 64 integer virtual registers, each taking its value from
// the register its pointer "IARRAY_ptr_<k>" names, and 64 floating-point ones with the pointers
// "FARRAY_ptr_<k>" (k = 1 ... 64).
//
// A pointer holds a register number, read as an unsigned 16-bit value. The large models
// ("Nemorak II", "Nemorak 3") point anywhere; every other model maps only registers 0 to 115
// and takes a larger number as 0. The screens show a pointer as the display address of its
// target (30001, 40001, 70001 or 50001 + number, as the table types the target); a number the
// table does not list shows as the map's base (40001 integer, 70001 float) + number.
#pragma once

#include <QString>

class TqnDeviceDef;

class VirtualRegisterMap
{
public:
    enum class Kind { Integer, Float };
    static constexpr int kPointers = 64;
    /// Highest register number the models other than "Nemorak II" and "Nemorak 3" map.
    static constexpr int kSmallModelLastRegister = 115;

    /// "IARRAY_ptr_<k>" or "FARRAY_ptr_<k>".
    static QString pointerName(Kind kind, int k);
    /// Whether a register name is one of the 128 pointers (its map and k when it is).
    static bool isPointerName(const QString &name, Kind *kind = nullptr, int *k = nullptr);
    /// Display address base of a map's targets the table does not list: 40001 or 70001.
    static int base(Kind kind);

    /// The register number a stored pointer stands for under the model's rule.
    static int targetOf(int stored, const QString &model);
    /// As above from a table's value text (unreadable text counts as 0).
    static int targetOf(const QString &storedText, const QString &model);
    /// The display address of a target register number in `table`.
    static int addressOf(const TqnDeviceDef &table, Kind kind, int number);
    /// The text a map shows for a target: its display address, or "-1" for a pointer that
    /// holds -1 (65535 unsigned: no register) on a model that maps every register.
    static QString addressText(const TqnDeviceDef &table, Kind kind, int number);
    /// The target of a stored pointer as a map keeps it: targetOf(), with 65535 kept as -1.
    static int mapTarget(int stored, const QString &model);
    /// The register number of a display address: (address mod 10000) - 1.
    static int numberOfAddress(int address);

    /// The address "&Reset to default" puts in a row: 30001 for the integer map; 70351 for
    /// "Nemorak 3" and 70201 for the other models in the float map.
    static int defaultAddress(Kind kind, const QString &model);
    /// Whether a register of this type code may be mapped: type letter "I" or "W" for the
    /// integer map, "F" for the float map.
    static bool isCandidate(Kind kind, const QString &typeCode);
    /// Whether the model is one of the two that map every register.
    static bool mapsEveryRegister(const QString &model);
};
