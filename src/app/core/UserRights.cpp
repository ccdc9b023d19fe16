// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/UserRights.h"

QStringList UserRights::nodeNames()
{
    return {QStringLiteral("Network"),           QStringLiteral("Files"),
            QStringLiteral("Active Device"),     QStringLiteral("Configure Nemorak"),
            QStringLiteral("Check Health"),      QStringLiteral("Configuration Transfer"),
            QStringLiteral("Download Log"),      QStringLiteral("Monitor Operation"),
            QStringLiteral("Setpoint Change"),   QStringLiteral("Test Performance"),
            QStringLiteral("Tune PID"),          QStringLiteral("Tune Positioner"),
            QStringLiteral("Users")};
}
