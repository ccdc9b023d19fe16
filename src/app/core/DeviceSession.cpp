// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/DeviceSession.h"

DeviceSession::~DeviceSession() = default;

QString OfflineDeviceSession::notInBuildMessage(const QString &what)
{
    return QStringLiteral("%1 are not part of this build.").arg(what);
}

static bool refuse(const QString &what, QString *error)
{
    if (error)
        *error = OfflineDeviceSession::notInBuildMessage(what);
    return false;
}

bool OfflineDeviceSession::openConfiguration(const QString &, QString *error)
{
    return refuse(QStringLiteral("Configuration tables"), error);
}

bool OfflineDeviceSession::newConfigurationFromTemplate(const QString &, QString *error)
{
    return refuse(QStringLiteral("Configuration templates"), error);
}

bool OfflineDeviceSession::importOlderConfiguration(const QString &, QString *error)
{
    return refuse(QStringLiteral("Older configuration files"), error);
}

bool OfflineDeviceSession::openFluidTable(const QString &, QString *error)
{
    return refuse(QStringLiteral("Fluid tables"), error);
}
