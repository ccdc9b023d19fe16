// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/ItemRegister.h"

#include "device/ConfigValueText.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "device/TqnInteger.h"
#include "device/TqnRegister.h"
#include "device/TqnSingle.h"
#include "device/TqnString.h"
#include "device/TqnWord.h"

#include <algorithm>
#include <cmath>

namespace {
/// The kind a type code gives; `fallback` for a code without a known type letter.
ItemRegister::Kind kindOf(const QString &typeCode, ItemRegister::Kind fallback)
{
    // Only the type letter decides the kind: "P" maps to Word, the same as "W".
    switch (TqnDeviceDef::TypeLetter(typeCode).unicode()) {
    case 'I':
        return ItemRegister::Kind::Integer;
    case 'W':
    case 'P':
        return ItemRegister::Kind::Word;
    case 'F':
        return ItemRegister::Kind::Single;
    case 'S':
        return ItemRegister::Kind::Text;
    default:
        return fallback;
    }
}

// Answers empty text when there is no table or the name is not in it.
QString typeCodeOf(const TqnDeviceDef *table, const QString &name)
{
    if (!table)
        return {};
    const int reg = table->FindRegister(name);
    return reg < 0 ? QString() : table->GetDataTypeOf(reg);
}
} // namespace

ItemRegister::ItemRegister(const QString &name, Kind fallback) : m_name(name), m_kind(fallback)
{
    // The definition in use is asked first; the configuration in memory is asked only when that
    // gives no code.
    QString code = typeCodeOf(TqnRegister::definitionInUse(), name);
    if (code.isEmpty())
        code = typeCodeOf(ConfigInMemory, name);
    // A missing code, or one with an unknown letter, leaves the kind the screen declared.
    m_kind = kindOf(code, fallback);
    switch (m_kind) {
    case Kind::Integer:
        // m_kind chooses the subclass here, and number(), setNumber() and setText() rely on it for
        // their static casts.
        m_object = std::make_unique<TqnInteger>(nullptr, 0, TqnRegister::kDirect, name);
        break;
    case Kind::Word:
        m_object = std::make_unique<TqnWord>(nullptr, 0, TqnRegister::kDirect, name);
        break;
    case Kind::Single:
        m_object = std::make_unique<TqnSingle>(nullptr, 0, TqnRegister::kDirect, name);
        break;
    case Kind::Text:
        m_object = std::make_unique<TqnString>(nullptr, 0, TqnRegister::kDirect, name);
        break;
    }
}

ItemRegister::~ItemRegister() = default;

// Casts by kind and reads Value; a text register gives 0.
double ItemRegister::number() const
{
    switch (m_kind) {
    case Kind::Integer:
        return static_cast<TqnInteger *>(m_object.get())->Value;
    case Kind::Word:
        return static_cast<TqnWord *>(m_object.get())->Value;
    case Kind::Single:
        return static_cast<TqnSingle *>(m_object.get())->Value;
    case Kind::Text:
        break;
    }
    return 0;
}

QString ItemRegister::text() const { return m_object->AsText(); }

void ItemRegister::setNumber(double value)
{
    // NaN or infinity becomes 0 before any clamping or rounding.
    if (!std::isfinite(value))
        value = 0;
    switch (m_kind) {
    case Kind::Integer:
        // Clamped to the qint32 range before rounding, so 3e9 stores 2147483647. Halves round away
        // from zero, so -1.5 stores -2.
        static_cast<TqnInteger *>(m_object.get())->SetValue(static_cast<qint32>(std::lround(std::clamp(value, -2147483648.0, 2147483647.0))));
        break;
    case Kind::Word:
        // For example, -3 stores 0, 70000 stores 65535 and 2.5 stores 3.
        static_cast<TqnWord *>(m_object.get())->SetValue(static_cast<quint16>(std::lround(std::clamp(value, 0.0, 65535.0))));
        break;
    case Kind::Single:
        static_cast<TqnSingle *>(m_object.get())->SetValue(value);
        break;
    case Kind::Text:
        // A text register takes the number's table form from ConfigValueText::fromFloat.
        static_cast<TqnString *>(m_object.get())->SetValue(ConfigValueText::fromFloat(value));
        break;
    }
}

void ItemRegister::setText(const QString &text)
{
    switch (m_kind) {
    case Kind::Integer:
    case Kind::Word:
        // Numeric text is parsed and then passes through setNumber's clamping and rounding.
        setNumber(ConfigValueText::toInt(text));
        break;
    case Kind::Single:
        setNumber(ConfigValueText::toFloat(text));
        break;
    case Kind::Text:
        static_cast<TqnString *>(m_object.get())->SetValue(text);
        break;
    }
}

QString ItemRegister::valueText() const { return m_object->AsText(); }

void ItemRegister::loadFrom(const TqnDeviceDef *table)
{
    // When there is no table or the register is missing, empty text goes through setText.
    const int reg = table ? table->FindRegister(m_name) : -1;
    setText(reg < 0 ? QString() : table->GetValueOf(reg));
}

bool ItemRegister::storeTo(TqnDeviceDef *table) const
{
    const int reg = table ? table->FindRegister(m_name) : -1;
    if (reg < 0)
        return false;
    // The comparison uses the table's own data type for the register.
    const QString text = valueText();
    // the same value in another writing ("25.2999992370605" for a typed 25.3) stays as it is
    if (ConfigValueText::sameValue(table->GetDataTypeOf(reg), table->GetValueOf(reg), text))
        return false;
    // Only a different value is written, so the answer says whether the table changed.
    table->SetValueOf(reg, text);
    return true;
}

bool ItemRegister::read() { return m_object->Read(); }

bool ItemRegister::write() { return m_object->Write(); }
