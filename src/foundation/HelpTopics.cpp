// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/HelpTopics.h"

#include <QFileInfo>

QString HelpTopics::fileName(int context)
{
    return context == kIndex ? QStringLiteral("index.html") : QString::number(context) + QStringLiteral(".html");
}

QString HelpTopics::topicPath(const QString &helpFolder, int context)
{
    const QString topic = helpFolder + fileName(context);
    if (QFileInfo::exists(topic))
        return topic;
    const QString index = helpFolder + fileName(kIndex);
    return QFileInfo::exists(index) ? index : QString();
}
