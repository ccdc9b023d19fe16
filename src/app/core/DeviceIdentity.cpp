// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/DeviceIdentity.h"

#include <QStringList>

bool DeviceIdentity::sameDevice(const DeviceIdentity &other) const
{
    if (isEmpty() || other.isEmpty())
        return false;
    if (port != other.port || address != other.address || model != other.model)
        return false;
    return serial.isEmpty() || other.serial.isEmpty() || serial == other.serial;
}

QString DeviceIdentity::describe() const
{
    QStringList details;
    if (!model.isEmpty())
        details << model;
    if (!serial.isEmpty())
        details << QStringLiteral("serial %1").arg(serial);
    if (address >= 0)
        details << (port.isEmpty() ? QStringLiteral("address %1").arg(address)
                                   : QStringLiteral("address %1 on %2").arg(address).arg(port));
    const QString name = tag.isEmpty() ? QStringLiteral("a device") : tag;
    return details.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, details.join(QStringLiteral(", ")));
}
