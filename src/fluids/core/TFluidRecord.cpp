// SPDX-License-Identifier: GPL-2.0-or-later
#include "fluids/core/TFluidRecord.h"

#include "foundation/PackedField.h"

#include <cstring>

QString TFluidRecord::name() const { return PackedField::text(NameBytes.data(), kNameSize); }

void TFluidRecord::setName(const QString &name)
{
    NameBytes.fill(0);
    PackedField::setText(NameBytes.data(), kNameSize, name.left(kNameSize));
}

QByteArray TFluidRecord::toBytes() const
{
    QByteArray out(kSize, '\0');
    PackedField::setI16(out, 0, Reserved);
    std::memcpy(out.data() + kNameOffset, NameBytes.data(), kNameSize);
    for (int i = 0; i < kValueCount; ++i)
        PackedField::setF32(out, kValuesOffset + 4 * i, Values[i]);
    return out;
}

TFluidRecord TFluidRecord::fromBytes(const char *data)
{
    TFluidRecord r;
    r.Reserved = qFromLittleEndian<qint16>(data);
    std::memcpy(r.NameBytes.data(), data + kNameOffset, kNameSize);
    for (int i = 0; i < kValueCount; ++i)
        r.Values[i] = PackedField::f32(data + kValuesOffset + 4 * i);
    return r;
}

QString TFluidRecord::registerName(TFluidValue field)
{
    static const char *const kNames[kValueCount] = {"P_CRIT", "T_CRIT", "T_REF",  "G_FB",   "M",     "FK",
                                                    "ATON_A", "ATON_B", "ATON_C", "VISC_A", "VISC_B"};
    return QString::fromLatin1(kNames[field]);
}
