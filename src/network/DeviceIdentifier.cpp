// SPDX-License-Identifier: GPL-2.0-or-later
#include "network/DeviceIdentifier.h"

#include "comms/TqnModbusPort.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/TqnPellorin.h"

namespace {
// Identity registers: the second set (model text containing "Nemo" at 1354) and the first.
constexpr quint16 kModelRegister2 = 1354, kTagRegister2 = 1266, kVersionRegister2 = 1250;
constexpr quint16 kModelRegister1 = 704, kTagRegister1 = 616, kVersionRegister1 = 600;
} // namespace

DeviceIdentifier::DeviceIdentifier(TqnModbusPort &port, TqnDeviceCfg &live, const TqnPellorin &context)
    : m_port(port)
    , m_live(live)
    , m_context(context)
{
}

void DeviceIdentifier::bindPort(TqnModbusPort &port, TqnDeviceCfg &live)
{
    port.setDeviceAddressSource([&live] { return static_cast<int>(live.DeviceAddress); });
    port.setRegisterTypeSource([&live](quint16 reg) -> std::optional<QString> {
        const QString code = live.GetDataTypeOf(reg);
        if (code.isEmpty())
            return std::nullopt;
        return code;
    });
}

bool DeviceIdentifier::Identify(int address)
{
    m_outcome = Outcome::NoAnswer;
    m_versionRead.clear();
    m_address = address;
    if (!m_port.IsOpen() && !m_port.Open())
        return false;
    m_live.DeviceAddress = static_cast<qint16>(address);
    m_live.ModelRegister = kModelRegister2;
    m_live.TagRegister = kTagRegister2;
    m_live.VersionRegister = kVersionRegister2;
    QString model;
    m_port.ReadString(kModelRegister2, model);
    if (!model.contains(QStringLiteral("Nemo"))) {
        m_live.ModelRegister = kModelRegister1;
        m_live.TagRegister = kTagRegister1;
        m_live.VersionRegister = kVersionRegister1;
    }
    QString tag;
    if (!m_port.ReadString(m_live.TagRegister, tag))
        return false;
    const bool ok = ReadIdentity();
    m_live.SetTag(tag);
    return ok;
}

bool DeviceIdentifier::ReadIdentity()
{
    m_live.DefinitionFile.clear();
    QString version;
    if (!m_port.ReadString(m_live.VersionRegister, version)) {
        m_outcome = Outcome::NoAnswer;
        return false;
    }
    m_versionRead = version;
    if (!m_context.IsSupportedVersion(version)) {
        m_outcome = Outcome::Unsupported;
        return true;
    }
    m_live.Version = version;
    QString model;
    if (!m_port.ReadString(m_live.ModelRegister, model)) {
        m_outcome = Outcome::NoAnswer;
        return false;
    }
    m_live.Model = model;
    // The model text comes from the device: only a plain name may pick the definition file.
    if (m_live.LoadDefinitionOf(m_context.DefinitionsFolder, model, version) <= 0) {
        m_outcome = Outcome::MissingDefinition;
        return false;
    }
    m_outcome = Outcome::Identified;
    return true;
}

QString DeviceIdentifier::describe() const
{
    switch (m_outcome) {
    case Outcome::Identified:
        return QStringLiteral("%1 %2 at address %3, tag \"%4\"").arg(m_live.Model, m_live.Version).arg(m_address).arg(m_live.TagName);
    case Outcome::NoAnswer:
        return QStringLiteral("no answer from address %1").arg(m_address);
    case Outcome::Unsupported:
        return QStringLiteral("firmware version \"%1\" at address %2 is not supported").arg(m_versionRead).arg(m_address);
    case Outcome::MissingDefinition:
        if (m_live.DefinitionFile.isEmpty())
            return m_live.lastError().trimmed();
        return QStringLiteral("device definition file (%1) not found").arg(m_live.DefinitionFile);
    }
    return {};
}
