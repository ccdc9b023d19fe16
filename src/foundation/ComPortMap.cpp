// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/ComPortMap.h"

#include "foundation/TqnPellorin.h"

#include <QRegularExpression>

QString ComPortMap::portName(int n) { return QStringLiteral("COM%1:").arg(n); }

int ComPortMap::portNumber(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^COM([0-9]{1,2}):?$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(name.trimmed());
    if (!m.hasMatch())
        return 0;
    const int n = m.captured(1).toInt();
    return n >= kFirstPort && n <= kLastPort ? n : 0;
}

QString ComPortMap::settingKey(int n) { return QStringLiteral("ComPort%1").arg(n); }

QString ComPortMap::defaultDevicePath(int n)
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(n);
#else
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
#endif
}

QString ComPortMap::mappedPath(const TqnPellorin &context, int n)
{
    return context.setting(settingKey(n)).trimmed();
}

QString ComPortMap::devicePath(const TqnPellorin &context, int n)
{
    const QString mapped = mappedPath(context, n);
    return mapped.isEmpty() ? defaultDevicePath(n) : mapped;
}

void ComPortMap::setMappedPath(TqnPellorin &context, int n, const QString &path)
{
    context.setSetting(settingKey(n), path.trimmed(), true);
}
