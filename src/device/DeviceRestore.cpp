// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/DeviceRestore.h"

#include "device/TqnRegister.h"
#include "foundation/Globals.h"
#include "foundation/TqnNotificationLog.h"

namespace {
QStringList &failureList()
{
    static QStringList list;
    return list;
}
} // namespace

bool DeviceRestore::write(TqnRegister *reg, const QString &action)
{
    if (!reg)
        return true;
    if (reg->Write())
        return true;
    failed(QStringLiteral("%1 (was %2)").arg(reg->Name, reg->AsText()), action);
    return false;
}

void DeviceRestore::failed(const QString &what, const QString &action)
{
    failureList().append(what);
    if (NotificationLog)
        NotificationLog->AddEntry(QStringLiteral("Could not restore %1 on the device after %2; set it again when the "
                                                 "device answers")
                                      .arg(what, action));
}

QStringList DeviceRestore::failures() { return failureList(); }

void DeviceRestore::clear() { failureList().clear(); }
