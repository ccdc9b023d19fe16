// SPDX-License-Identifier: GPL-2.0-or-later
#include "comms/SerialLink.h"

#include <QtGlobal>

#include <cerrno>

QString SerialLink::openFailureReason(bool accessRefused, const QString &systemText)
{
    QString reason = systemText.trimmed();
    if (reason.isEmpty() || reason == u"No error")
        reason = accessRefused ? qt_error_string(EACCES)
                               : QStringLiteral("The device could not be opened (no reason given by the system)");
#ifdef Q_OS_LINUX
    // Serial devices belong to the "dialout" group on Linux; a user outside it is refused
    // access. (A device that another program holds is refused too, with its own text: no
    // hint then.)
    if (accessRefused && reason == qt_error_string(EACCES))
        reason += QStringLiteral(" \u2014 is the user in the dialout group?");
#endif
    return reason;
}
