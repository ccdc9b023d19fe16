// SPDX-License-Identifier: GPL-2.0-or-later
// One fluid of a fluid table: 66 bytes, packed, little-endian, exactly as the ".fdt" and ".ftf"
// files hold it:
//   0  int16    reserved (0 in new records, carried unchanged)
//   2  char[20] name, 8-bit (windows-1252), NUL-padded; a 20-character name has no terminator
//  22  float32  x 11: the values in file order (TFluidValue)
// The values are stored as entered; the table does not know their units.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>

/// The eleven values in the order the record stores them.
enum TFluidValue {
    fvPCrit = 0,    ///< critical pressure, register P_CRIT
    fvTCrit = 1,    ///< critical temperature, T_CRIT
    fvTRef = 2,     ///< reference temperature, T_REF
    fvSG = 3,       ///< specific gravity, G_FB
    fvMW = 4,       ///< molecular weight, M
    fvFk = 5,       ///< ratio of specific heats / 1.4, FK
    fvAntoineA = 6, ///< ATON_A
    fvAntoineB = 7, ///< ATON_B
    fvAntoineC = 8, ///< ATON_C
    fvViscA = 9,    ///< VISC_A
    fvViscB = 10    ///< VISC_B
};

struct TFluidRecord
{
    static constexpr int kSize = 66;
    static constexpr int kNameSize = 20;
    static constexpr int kNameOffset = 2;
    static constexpr int kValuesOffset = 22;
    static constexpr int kValueCount = 11;

    qint16 Reserved = 0;
    /// The name bytes as stored (NUL-padded).
    std::array<char, kNameSize> NameBytes{};
    std::array<float, kValueCount> Values{};

    /// The name up to its first NUL (all 20 characters when there is none).
    QString name() const;
    /// Stores the first 20 characters, NUL-padded (characters outside windows-1252 become "?").
    void setName(const QString &name);

    float value(TFluidValue field) const { return Values[field]; }
    void setValue(TFluidValue field, float v) { Values[field] = v; }

    /// The 66 bytes of the record.
    QByteArray toBytes() const;
    /// The record from 66 bytes at `data` (the caller checks the length).
    static TFluidRecord fromBytes(const char *data);

    /// Register of a value (P_CRIT ... VISC_B) and the register of the name (FLUID_NAME).
    static QString registerName(TFluidValue field);
    static QString nameRegister() { return QStringLiteral("FLUID_NAME"); }
};
