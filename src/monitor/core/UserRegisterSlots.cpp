// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/core/UserRegisterSlots.h"

const QString UserRegisterSlots::kFileName = QStringLiteral("UserRegs.spf");

namespace {
QString key(int n, const char *field)
{
    return QStringLiteral("Register%1%2").arg(n).arg(QLatin1String(field));
}
} // namespace

UserRegisterSlots::Slot UserRegisterSlots::slot(int n) const
{
    return {list.value(key(n, "VarName")), list.value(key(n, "Type")), list.value(key(n, "Label"))};
}

void UserRegisterSlots::setSlot(int n, const Slot &slot)
{
    list.setValue(key(n, "VarName"), slot.varName);
    list.setValue(key(n, "Type"), slot.type);
    list.setValue(key(n, "Label"), slot.label);
}

QChar UserRegisterSlots::objectKind(const QString &type)
{
    const QString t = type.trimmed();
    if (t == u"I")
        return u'I';
    if (t == u"W" || t == u"P")
        return u'W';
    if (t == u"F")
        return u'F';
    return {};
}
